#include "console/line_editor.h"

#include "console/console.h"
#include "console/failure.h"

namespace kofferix {

std::string readLine(Console& console) {
    // A plain editor until the full one lands: printable keys, Backspace and Enter.
    std::string line;
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    for (;;) {
        console.setCursorShape(CursorShape::underline);
        Key key = console.waitKeyOrBreak();
        console.setCursorShape(CursorShape::hidden);
        if (key.isBreak || key.text == "\x03") {
            console.closeAllFilesQuietly();
            throw ProgramExit{0, {}};
        }
        if (key.text == "\r") break;
        if (key.text == "\b") {
            if (!line.empty()) line.pop_back();
        } else if (key.text.size() == 1 && static_cast<unsigned char>(key.text[0]) >= 32) {
            line += key.text;
        }
        console.placeCursor(row, column);
        console.printText(line + " ");
        console.placeCursor(row, column + static_cast<int>(line.size()));
    }
    console.lineEnd();
    return line;
}

}  // namespace kofferix
