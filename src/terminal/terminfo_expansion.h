// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Terminfo's parameter language: a parameterised string of an entry ("\033[%i%p1%d;%p2%dH") with its
// parameters filled in, byte for byte as the terminfo library expands it, quirks included (a %c of 0
// sends 0200, a string with no %p takes its parameters from the stack in the old termcap way, the
// expansion ends at a byte 0 as the library's text does). Pure: no library, no terminal.
namespace kofferix {

// One parameter: a number, or a text for the few capabilities that take one (the cursor's colour).
using TerminfoParameter = std::variant<int, std::string_view>;

// The static variables (A to Z) of one terminal's expansions: what one expansion stores with %P,
// the next reads with %g; they start at 0. The dynamic ones (a to z) start at 0 in every expansion.
struct TerminfoVariables {
    std::array<int, 26> values{};
};

// `format` with `parameters` filled in (at most nine are read; those left out are 0). As in the
// library, the format decides each parameter's kind: one pushed right before a %s or %l is a text
// (empty where a number was given), every other one a number (0 where a text was given).
std::string expandTerminfo(std::string_view format, std::span<const TerminfoParameter> parameters,
                           TerminfoVariables& variables);

inline std::string expandTerminfo(std::string_view format,
                                  std::initializer_list<TerminfoParameter> parameters,
                                  TerminfoVariables& variables) {
    return expandTerminfo(format, std::span<const TerminfoParameter>(parameters.begin(), parameters.size()),
                          variables);
}

// Which of the nine parameters `format` takes as texts, as the terminfo library decides it: bit 0
// for the first.
unsigned textParameters(std::string_view format);

// Whether expanding `format` may give other bytes for the same parameters another time: it stores or
// reads a static variable.
bool usesStaticVariables(std::string_view format);

}  // namespace kofferix
