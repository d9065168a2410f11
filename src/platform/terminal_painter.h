// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen_buffer.h"
#include "platform/window_size.h"
#include "terminal/color_map.h"
#include "terminal/color_report.h"
#include "terminal/cursor_color.h"
#include "terminal/frame_renderer.h"

// The screen side of the terminal session: the last model shown, the frames built from it by the
// renderer, the cursor's colour, the bell, and the notice of a window too small for the screen.
// Every frame goes out in one write.
namespace kofferix {

class TerminalPainter {
public:
    // Paints on `outputFd` with `renderer`; `bell` rings the terminal's bell.
    TerminalPainter(int outputFd, std::unique_ptr<FrameRenderer> renderer, std::string bell,
                    CursorColor cursorColor, ColorMode colorMode);

    // The full-screen set-up, sent with the first frame.
    void start();

    // Sends `query` (kBackgroundQuery, or nothing) with the first frame, which does not wait for the
    // answer: until it comes black is drawn as such, and where it says black, in the terminal's own
    // background from then on.
    void askForBackground(std::string query) { m_backgroundQuery = std::move(query); }
    // Takes the terminal's report of one of its colours.
    void takeColorReport(const ColorReport& report);

    // Takes the screen and cursor to show from now on.
    void setModel(const ScreenBuffer& screen, const CursorState& cursor);

    // Shows the model in a window of `window`'s size, or the notice while it is too small; sends
    // only what changed.
    void paint(const WindowSize& window);
    // Builds what `paint` sends, to go out with the next write.
    void compose(const WindowSize& window);

    // Forgets what the terminal shows, so that the next frame draws it afresh.
    void forget();

    // The bell goes out with the next frame, or before the next wait for a key.
    void ringBell() { m_frame += m_bell; }

    // Writes what has been built so far (a bell) to the terminal.
    void writeFrame();

    // Gives the terminal its own cursor colour, attributes and screen back, `after` following in the
    // same write. A `start` takes the terminal again, and its first frame draws the screen whole.
    void finish(std::string_view after = {});

private:
    void showCursorColor(bool visible);

    int m_outputFd;
    std::unique_ptr<FrameRenderer> m_renderer;
    std::string m_frame;  // the bytes of the frame being built, written at once
    std::string m_bell;
    std::string m_backgroundQuery;      // sent once, with the first frame
    bool m_awaitingBackground = false;  // the query went out and no answer has come
    // The cursor's colour while an entry waits, where the terminal can set it.
    CursorColor m_cursorColor;
    std::optional<int> m_cursorColorSent;  // the palette colour the cursor has; empty: the terminal's own
    ColorMode m_colorMode;
    ScreenBuffer m_model;
    CursorState m_cursor;
    bool m_hasModel = false;
    bool m_noticeShown = false;
};

}  // namespace kofferix
