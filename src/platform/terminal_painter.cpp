// SPDX-License-Identifier: MIT
#include "platform/terminal_painter.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/write_all.h"

namespace kofferix {

TerminalPainter::TerminalPainter(int outputFd, std::unique_ptr<FrameRenderer> renderer, std::string bell,
                                 CursorColor cursorColor, ColorMode colorMode)
    : m_outputFd(outputFd),
      m_renderer(std::move(renderer)),
      m_bell(std::move(bell)),
      m_cursorColor(std::move(cursorColor)),
      m_colorMode(colorMode) {}

// Replaces whatever was pending in `m_frame` and writes nothing itself. The query is cleared once
// added, so a later start does not send it again.
void TerminalPainter::start() {
    m_frame = m_renderer->start();
    if (!m_backgroundQuery.empty()) {
        m_frame += m_backgroundQuery;
        m_backgroundQuery.clear();
        m_awaitingBackground = true;
    }
}

void TerminalPainter::takeColorReport(const ColorReport& report) {
    if (report.slot != 11 || !m_awaitingBackground) return;  // no answer to the program's query
    // Only the first answer counts; later reports find the flag down and are ignored.
    m_awaitingBackground = false;
    if (report.black()) m_renderer->useDefaultForBlack();
}

void TerminalPainter::setModel(const ScreenBuffer& screen, const CursorState& cursor) {
    m_model = screen;
    m_cursor = cursor;
    m_hasModel = true;
}

void TerminalPainter::writeFrame() {
    // The frame is cleared even when the write fails, so its bytes are not sent again with the
    // next one.
    if (!m_frame.empty()) static_cast<void>(writeAll(::write, m_outputFd, m_frame));
    m_frame.clear();
}

// Shows the cursor in the colour of the text typed at it while it is `visible`, and in the
// terminal's own colour otherwise; sends only a change, with the frame.
void TerminalPainter::showCursorColor(bool visible) {
    if (!m_cursorColor.available()) return;
    std::optional<int> wanted;
    // The low four bits are the text colour: attribute 0x1E gives 14.
    if (visible && m_colorMode != ColorMode::none) wanted = m_cursor.attr & 0x0F;
    if (wanted == m_cursorColorSent) return;
    m_frame += wanted ? m_cursorColor.set(*wanted) : m_cursorColor.reset();
    m_cursorColorSent = wanted;
}

void TerminalPainter::paint(const WindowSize& window) {
    compose(window);
    writeFrame();
}

void TerminalPainter::compose(const WindowSize& window) {
    if (window.tooSmall()) {
        // The notice is drawn once and not repeated until the window has been large enough or
        // `forget` was called.
        if (!m_noticeShown) {
            m_renderer->renderNotice(
                kTooSmallWindowNotice.substr(0, static_cast<std::size_t>(std::max(window.columns, 0))),
                m_frame);
            m_noticeShown = true;
        }
        return;
    }
    // Lets the notice appear again the next time the window shrinks too far.
    m_noticeShown = false;
    if (m_hasModel)
        m_renderer->render(m_model, m_cursor, std::min(ScreenBuffer::kRows, window.rows), window.rows,
                           m_frame);
    // A cursor below the window, such as row 25 of 24, counts as not visible and gets the
    // terminal's own colour.
    showCursorColor(m_cursor.shape != CursorShape::hidden && m_cursor.row <= window.rows);
}

void TerminalPainter::forget() {
    m_renderer->forget();  // the terminal may have reflowed: draw afresh
    m_noticeShown = false;
}

void TerminalPainter::finish(std::string_view after) {
    // The order matters: what was still pending goes first, then the colour reset and the
    // renderer's closing bytes, and `after` last, once the terminal has its own screen back.
    if (m_cursorColorSent) m_frame += m_cursorColor.reset();
    m_cursorColorSent.reset();
    m_renderer->finish(m_frame);
    m_frame += after;
    writeFrame();
    m_noticeShown = false;
}

}  // namespace kofferix
