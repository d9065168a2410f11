// SPDX-License-Identifier: MIT
#include "terminal/terminal_family.h"

#include <array>

#include "terminal/color_report.h"

namespace kofferix {
namespace {

// The families the query is known to be answered in, by the names of their types: the family's
// own name, or the name followed by a variant ("xterm-256color", "screen.xterm-256color").
constexpr std::array<std::string_view, 4> kAnsweringFamilies = {"xterm", "rxvt-unicode", "screen", "tmux"};

bool ofFamily(std::string_view term, std::string_view family) {
    if (!term.starts_with(family)) return false;
    return term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.';
}

}  // namespace

bool answersColorQueries(std::string_view term) {
    for (const std::string_view family : kAnsweringFamilies)
        if (ofFamily(term, family)) return true;
    return false;
}

std::string backgroundQueryFor(std::string_view term, const TerminalCodes& codes, ColorMode mode) {
    const bool erases = !codes.clearToLineEnd.empty() || !codes.clearToScreenEnd.empty();
    if (mode == ColorMode::none || codes.backColorErase || !erases || !answersColorQueries(term)) return {};
    return std::string(kBackgroundQuery);
}

bool cursorInDefaultForeground(std::string_view term) {
    return ofFamily(term, "rxvt-unicode");
}

}  // namespace kofferix
