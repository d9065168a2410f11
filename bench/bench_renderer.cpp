// SPDX-License-Identifier: MIT
// The frame renderer on the program's own screens: its set-up for a terminal type and the frames of
// the start (the about box on a terminal whose contents are not known, alone and with the menu over
// it), on
// xterm-256color, linux and screen-256color. The screens come from a whole run of the program on the
// headless terminal; the renderer works from the terminal type's terminfo entry. Both are part of
// the time from the start to the first frame, whose goal is 2 ms for the whole process.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

#include "platform/iconv_charset.h"
#include "platform/terminfo_loader.h"
#include "support/test_app.h"
#include "terminal/color_map.h"
#include "terminal/frame_renderer.h"
#include "terminal/glyph_table.h"
#include "terminal/terminal_codes.h"

namespace kofferix {
namespace {

constexpr std::array<const char*, 3> kTerminals{"xterm-256color", "linux", "screen-256color"};

// The about box and the menu after it, as the program draws them.
struct StartScreens {
    ScreenBuffer about;
    ScreenBuffer menu;
};

std::optional<StartScreens> startScreens() {
    testing::TestApp t;
    t.terminal.type("e");
    t.run();
    const auto& frames = t.terminal.frames();
    if (frames.size() < 2) return std::nullopt;
    return StartScreens{frames[frames.size() - 2], frames.back()};
}

// The codes, colours and glyphs of one terminal type, from its terminfo entry.
struct TerminalType {
    TerminalCodes codes;
    ColorMode mode = ColorMode::none;
    GlyphTable glyphs;
};

std::optional<TerminalType> terminalType(const char* term) {
    const std::optional<TerminfoEntry> entry = loadTerminfoEntry(term);
    if (!entry) return std::nullopt;
    TerminalType type;
    type.codes = TerminalCodes::from(*entry);
    type.mode = type.codes.foreground.empty() ? ColorMode::none : colorModeFor(type.codes.colors);
    type.glyphs = glyphTableFor("UTF-8", entry->string("acsc"));
    return type;
}

void rendererStart(benchmark::State& state) {
    const char* term = kTerminals[static_cast<std::size_t>(state.range(0))];
    const auto screens = startScreens();
    const auto type = terminalType(term);
    if (!screens || !type) {
        state.SkipWithError("the screens or the terminal type are not there");
        return;
    }
    const bool menuToo = state.range(1) != 0;
    const CursorState hidden;
    std::size_t bytes = 0;
    for (auto _ : state) {
        FrameRenderer renderer(type->codes, type->glyphs, type->mode);
        std::string out = renderer.start();
        renderer.render(screens->about, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        if (menuToo) renderer.render(screens->menu, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(term);
}
// Arguments: the terminal type, and whether the menu follows the about box.
BENCHMARK(rendererStart)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

void rendererSetUp(benchmark::State& state) {
    const auto type = terminalType(kTerminals[0]);
    if (!type) {
        state.SkipWithError("the terminal type is not there");
        return;
    }
    for (auto _ : state) {
        FrameRenderer renderer(type->codes, type->glyphs, type->mode);
        benchmark::DoNotOptimize(renderer);
    }
}
BENCHMARK(rendererSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kofferix
