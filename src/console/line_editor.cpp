// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/failure.h"

namespace kofferix {

namespace {

constexpr std::size_t kMaxLength = static_cast<std::size_t>(kMaxLineLength);
constexpr std::size_t kTabStop = 8;
constexpr float kBreakPauseSeconds = 0.25f;

// What a key asks of the editor.
enum class Action {
    type,          // the key's character goes into the line
    enter,         // Enter
    backspace,     // Backspace
    erase,         // Del
    left,          // Left, Ctrl-]
    right,         // Right, Ctrl-backslash
    home,          // Home, Ctrl-K
    end,           // End, Ctrl-N
    wordLeft,      // Ctrl-Left, Ctrl-B
    wordRight,     // Ctrl-Right, Ctrl-F
    eraseToEnd,    // Ctrl-End, Ctrl-E
    clear,         // Esc, Ctrl-U
    tab,           // Tab
    toggleInsert,  // Ins, Ctrl-R
    breakKey,      // Ctrl-C, Ctrl-Break
    paste,         // text pasted: its characters are typed
    switchOff,     // Ctrl-J: only ends insert mode
    ignore,        // F1 to F12
    refuse,        // everything else: a bell
};

// clang-format off
// The action of every one-byte key below 32; codes 32 to 255 are typed.
constexpr std::array<Action, 32> kByteActions{
    Action::refuse,    Action::type,      Action::wordLeft,   Action::breakKey,      // 0x00-0x03
    Action::type,      Action::eraseToEnd, Action::wordRight, Action::refuse,        // 0x04-0x07
    Action::backspace, Action::tab,       Action::switchOff,  Action::home,          // 0x08-0x0b
    Action::refuse,    Action::enter,     Action::end,        Action::type,          // 0x0c-0x0f
    Action::type,      Action::type,      Action::toggleInsert, Action::type,        // 0x10-0x13
    Action::refuse,    Action::clear,     Action::type,       Action::type,          // 0x14-0x17
    Action::type,      Action::type,      Action::type,       Action::clear,         // 0x18-0x1b
    Action::right,     Action::left,      Action::refuse,     Action::refuse,        // 0x1c-0x1f
};

// The extended keys the editor acts on or ignores, by scan code; every other one is refused.
struct ExtendedKey {
    int scanCode;
    Action action;
};
constexpr std::array<ExtendedKey, 21> kExtendedActions{{
    {59, Action::ignore},       {60, Action::ignore},    {61, Action::ignore},     // F1-F3
    {62, Action::ignore},       {63, Action::ignore},    {64, Action::ignore},     // F4-F6
    {65, Action::ignore},       {66, Action::ignore},    {67, Action::ignore},     // F7-F9
    {68, Action::ignore},       {133, Action::ignore},   {134, Action::ignore},    // F10-F12
    {71, Action::home},         {75, Action::left},      {77, Action::right},      // Home, Left, Right
    {79, Action::end},          {82, Action::toggleInsert}, {83, Action::erase},   // End, Ins, Del
    {115, Action::wordLeft},    {116, Action::wordRight}, {117, Action::eraseToEnd}, // Ctrl-Left/Right/End
}};
// clang-format on

Action extendedAction(int scanCode) {
    for (const auto& key : kExtendedActions) {
        if (key.scanCode == scanCode) return key.action;
    }
    return Action::refuse;
}

Action actionOf(const Key& key) {
    if (key.isBreak() || key.isInterrupt()) return Action::breakKey;
    if (key.isPaste()) return Action::paste;
    if (key.text.size() == 1) {
        const auto code = static_cast<unsigned char>(key.text[0]);
        return code >= 32 ? Action::type : kByteActions[code];
    }
    if (key.text.size() == 2 && key.text[0] == '\0')
        return extendedAction(static_cast<unsigned char>(key.text[1]));
    return Action::refuse;
}

// The movement keys end insert mode before they act; the keys that edit in place keep it.
bool endsInsertMode(Action action) {
    switch (action) {
        case Action::enter:
        case Action::left:
        case Action::right:
        case Action::home:
        case Action::end:
        case Action::wordLeft:
        case Action::wordRight:
        case Action::eraseToEnd:
        case Action::clear:
        case Action::breakKey:
        case Action::switchOff:
            return true;
        default:
            return false;
    }
}

bool isWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A cursor position on the screen; column 81 is the pending-wrap state.
struct Spot {
    int row;
    int column;
};

// Shows the cursor while the editor waits and hides it however the edit ends.
class VisibleCursor {
public:
    explicit VisibleCursor(Console& console) : m_console(console) {}
    ~VisibleCursor() { m_console.setCursorShape(CursorShape::hidden); }
    VisibleCursor(const VisibleCursor&) = delete;
    VisibleCursor& operator=(const VisibleCursor&) = delete;

    // The next key, with the cursor shown in the shape of the mode while waiting for it.
    Key waitKey(bool insertMode) {
        m_console.setCursorShape(insertMode ? CursorShape::halfBlock : CursorShape::underline);
        Key key = m_console.waitKeyOrBreak();
        m_console.setCursorShape(CursorShape::hidden);
        return key;
    }

private:
    Console& m_console;
};

// One edit: the line, the edit position, the mode, and where each position of the line stands on
// the screen since the last echo.
class LineEditor {
public:
    explicit LineEditor(Console& console)
        : m_console(console), m_start{console.cursorRow(), console.cursorColumn()}, m_spots{m_start} {}

    std::string run();

private:
    void apply(Action action, const Key& key);
    bool typeChar(char c);
    void echo();
    void placeCursor();
    void shiftForScroll();
    [[noreturn]] void breakOff();

    Console& m_console;
    std::string m_line;
    std::size_t m_position = 0;
    bool m_insertMode = false;
    Spot m_start;
    std::size_t m_shown = 0;    // characters on the screen since the last echo
    std::vector<Spot> m_spots;  // the cursor for each edit position, 0 to the line's length
};

std::string LineEditor::run() {
    VisibleCursor cursor{m_console};
    for (;;) {
        const Key key = cursor.waitKey(m_insertMode);
        const Action action = actionOf(key);
        if (endsInsertMode(action)) m_insertMode = false;
        if (action == Action::enter) break;
        if (action == Action::breakKey) breakOff();
        if (action == Action::refuse) {
            m_console.beep();
            continue;
        }
        apply(action, key);
        echo();
        placeCursor();
    }
    // The line ends from where the cursor stands, which is the edit position.
    m_console.lineEnd();
    return m_line;
}

void LineEditor::apply(Action action, const Key& key) {
    switch (action) {
        case Action::type:
            if (!typeChar(key.text[0])) m_console.beep();
            break;
        case Action::paste: {
            // Typed character by character; control codes (line ends, tabs) are no characters of a
            // value. What the line cannot hold is refused with one bell.
            bool refused = false;
            for (const char c : key.text) {
                if (static_cast<unsigned char>(c) >= 32 && !typeChar(c)) refused = true;
            }
            if (refused) m_console.beep();
            break;
        }
        case Action::backspace:
            if (m_position > 0) {
                --m_position;
                m_line.erase(m_position, 1);
            } else if (!m_line.empty()) {
                m_line.erase(0, 1);
            }
            break;
        case Action::erase:
            if (m_position < m_line.size()) m_line.erase(m_position, 1);
            break;
        case Action::left:
            if (m_position > 0) --m_position;
            break;
        case Action::right:
            if (m_position < m_line.size()) {
                ++m_position;
            } else if (!typeChar(' ')) {
                m_console.beep();
            }
            break;
        case Action::home:
            m_position = 0;
            break;
        case Action::end:
            m_position = m_line.size();
            break;
        case Action::wordLeft:
            while (m_position > 0 && !isWordChar(m_line[m_position - 1]))
                --m_position;
            while (m_position > 0 && isWordChar(m_line[m_position - 1]))
                --m_position;
            break;
        case Action::wordRight:
            while (m_position < m_line.size() && isWordChar(m_line[m_position]))
                ++m_position;
            while (m_position < m_line.size() && !isWordChar(m_line[m_position]))
                ++m_position;
            break;
        case Action::eraseToEnd:
            m_line.resize(m_position);
            break;
        case Action::clear:
            m_line.clear();
            m_position = 0;
            break;
        case Action::tab: {
            // Blanks typed one by one up to the next multiple of 8; those past the limit are refused.
            const std::size_t blanks = kTabStop - m_position % kTabStop;
            for (std::size_t i = 0; i < blanks; ++i) {
                if (!typeChar(' ')) {
                    m_console.beep();
                    break;
                }
            }
            break;
        }
        case Action::toggleInsert:
            m_insertMode = !m_insertMode;
            break;
        default:  // Ctrl-J and the function keys
            break;
    }
}

// Types one character at the edit position; false when the line is full and would grow.
bool LineEditor::typeChar(char c) {
    if (!m_insertMode && m_position < m_line.size()) {
        m_line[m_position] = c;
    } else {
        if (m_line.size() >= kMaxLength) return false;
        m_line.insert(m_position, 1, c);
    }
    ++m_position;
    return true;
}

// Writes the line again from the start position, with blanks over what it no longer holds, and
// notes where each edit position landed. Writing past row 24 scrolls the text window, which moves
// the start and every position already written up with it.
void LineEditor::echo() {
    const std::size_t length = m_line.size();
    const std::size_t cells = std::max(length, m_shown);
    m_spots.assign(length + 1, m_start);
    m_console.placeCursor(m_start.row, m_start.column);
    for (std::size_t i = 0; i < cells; ++i) {
        if (m_console.cursorColumn() == Console::kPendingWrap &&
            m_console.cursorRow() >= Console::kLastTextRow)
            shiftForScroll();
        m_console.writeChar(static_cast<std::uint8_t>(i < length ? m_line[i] : ' '));
        if (i < length) {
            m_spots[i] = {m_console.cursorRow(), m_console.cursorColumn() - 1};
            m_spots[i + 1] = {m_console.cursorRow(), m_console.cursorColumn()};
        }
    }
    m_shown = length;
}

void LineEditor::shiftForScroll() {
    auto up = [](Spot& spot) {
        if (spot.row <= Console::kLastTextRow && spot.row > 1) --spot.row;
    };
    up(m_start);
    for (Spot& spot : m_spots)
        up(spot);
}

void LineEditor::placeCursor() {
    const Spot& spot = m_spots[m_position];
    m_console.placeCursor(spot.row, spot.column);
}

// Ctrl-C or Ctrl-Break: the program ends after one more key, with every file closed.
void LineEditor::breakOff() {
    m_position = m_line.size();
    placeCursor();
    m_console.discardKeys();
    m_console.screenChannel().write("*Break*");
    m_console.closeAllFilesQuietly();
    m_console.lineEnd();
    m_console.screenChannel().write("Hit any key to return to system");
    try {
        m_console.pauseSeconds(kBreakPauseSeconds);
        m_console.discardKeys();
        m_console.waitKeyOrBreak();
    } catch (const ProgramExit&) {
        // The terminal went away while the program was ending anyway: it still ends as a break does.
    }
    m_console.lineEnd();
    throw ProgramExit{0, {}};
}

}  // namespace

std::string readLine(Console& console) {
    LineEditor editor{console};
    return editor.run();
}

}  // namespace kofferix
