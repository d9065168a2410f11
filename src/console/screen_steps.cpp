// SPDX-License-Identifier: MIT
#include "console/screen_steps.h"

#include "console/textconv.h"

namespace kofferix {

namespace {
// Draws the shared pieces of the screens straight on the console, or as steps handed to a
// StepRunner. Both timed notices go through the same sequence: place the message, wait, then blank
// the row. Each drawing function ends by setting the colours back to 7 on 0, and the blanking
// relies on this, since it sets no colours itself.
constexpr int kNoticeRow = 23;
constexpr int kRowWidth = 80;
}  // namespace

void showText(Console& console, int row, int column, int foreground, int background, std::string_view text) {
    console.locate(row, column);
    console.setColor(foreground, background);
    console.printLine(text);
    console.setColor(7, 0);
}

void titleBanner(Console& console, StepRunner& steps) {
    const Region region = Region::frames;
    steps.step(region, [&] { console.clearScreen(); });
    steps.step(region, [&] {
        console.locate(1, 13);
        console.setColor(1, 7);
    });
    steps.step(region, [&] { console.printLine(" <<<   KOFFERIX - The Trip Packing-List Program   >>> "); });
    steps.step(region, [&] { console.setColor(7, 0); });
}

void placeNotice(Console& console, std::string_view message) {
    // Centred at roundToInteger(40 - length / 2); a column below 1 starts the message at column 1.
    const double centre = 40.0 - static_cast<double>(message.size()) / 2.0;
    // A 20-byte message gives 40 - 10 = column 30. One of more than 65616 bytes would fall below
    // -32768, so it skips roundToInteger and takes column 0, which leads to the cut below.
    int column = centre < -32768.0 ? 0 : roundToInteger(centre);
    std::string shown{message};
    if (column < 1) {
        column = 1;
        shown = leftPart(shown, kRowWidth);
    }
    console.beep();
    console.locate(kNoticeRow, column);
    console.setColor(15, 4);
    console.printLine(shown);
    console.setColor(7, 0);
}

std::string fitFromEnd(std::string_view text, std::size_t width) {
    constexpr std::string_view kCut = "...";
    if (text.size() <= width) return std::string(text);
    if (width <= kCut.size()) return std::string(kCut.substr(0, width));
    // With "packing.dat" and width 8, three columns go to the dots and the last five bytes stay:
    // "...g.dat".
    return std::string(kCut) + std::string(text.substr(text.size() - (width - kCut.size())));
}

namespace {
void blankNoticeRow(Console& console, StepRunner& steps) {
    steps.step([&] {
        console.locate(kNoticeRow, 1);
        console.printText(std::string(kRowWidth, ' '));
    });
}
}  // namespace

void showNotice(Console& console, StepRunner& steps, std::string_view message) {
    steps.step([&] { placeNotice(console, message); });
    steps.step([&] { console.pauseSeconds(1.5F); });
    blankNoticeRow(console, steps);
}

void showStandingNotice(Console& console, StepRunner& steps, std::string_view message,
                        std::chrono::milliseconds limit) {
    steps.step([&] { placeNotice(console, message); });
    // The discard follows the drawing, so keys typed while the notice was being placed cannot end
    // the wait either.
    steps.step([&] {
        console.discardKeys();
        static_cast<void>(console.waitKeyFor(limit));
    });
    blankNoticeRow(console, steps);
}

}  // namespace kofferix
