// The curses session: painting the screen model, reading and decoding keys, resizing.
// Kept as one file past the usual size: the session's set-up, painting and input share the one
// curses screen and its state, which no other file may touch.
#include "platform/ncurses_terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <variant>
#include <vector>

#include "console/code_page.h"
#include "platform/charset_glyphs.h"
#include "platform/color_map.h"
#include "platform/curses_api.h"
#include "platform/cursor_color.h"
#include "platform/glyph_table.h"
#include "platform/key_decoder.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_signals.h"
#include "platform/write_all.h"

namespace kofferix {
namespace {

// The input wait keeps its deadline on the steady clock, which never jumps with the wall clock.
using SteadyClock = std::chrono::steady_clock;

constexpr int kEscapeDelayMs = 25;
constexpr int kMinimumRows = 24;
constexpr int kMinimumColumns = ScreenBuffer::kColumns;
// Wake-ups that report input but yield none before the terminal counts as gone (end of input).
constexpr int kEmptyWakeupLimit = 16;
// Key codes for modified keys the terminal description lacks; curses keeps codes below 65536.
constexpr int kFirstOwnKeyCode = 0x6000;

// Cursor styles for terminals that can set them: steady underline and steady block.
constexpr int kUnderlineStyle = 4;
constexpr int kBlockStyle = 2;

// The string capability `name`, or the empty text when the terminal has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    // The library marks a capability that is not a string with the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* notAString = reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
    if (value == nullptr || value == notAString) return {};
    return value;
}

// The terminal speaks UTF-8: characters are read and glyphs written in it, whatever locale named it.
void useUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr) return;
}

// Binds the common cursor-key sequences the terminal description leaves out, and returns the key
// codes curses gives the modified keys: from the terminal description where it names them, else
// bound here to the xterm sequences that most terminals send.
std::vector<std::pair<int, std::uint8_t>> bindModifiedKeys() {
    for (const auto& [sequence, code] : commonKeySequences())
        if (key_defined(sequence) == 0) define_key(sequence, code);
    std::vector<std::pair<int, std::uint8_t>> codes;
    int ownCode = kFirstOwnKeyCode;
    for (const ModifiedKey& key : modifiedKeys()) {
        int code = 0;
        const std::string sequence = capability(key.capability);
        if (!sequence.empty()) code = key_defined(sequence.c_str());
        if (code <= 0) {
            code = key_defined(key.xtermSequence);
            if (code == 0 && define_key(key.xtermSequence, ownCode) == OK) code = ownCode++;
        }
        if (code > 0) codes.emplace_back(code, key.scanCode);
    }
    return codes;
}

}  // namespace

struct NcursesTerminal::Impl {
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    termios saved{};
    std::unique_ptr<TerminalSignals> signals;
    struct sigaction oldStop {};
    SCREEN* screen = nullptr;
    ColorMode colorMode = ColorMode::none;
    KeyDecoder decoder;
    // The terminal's character set and the bytes of every glyph in it (see terminal_charset.h).
    TerminalCharset charset;
    GlyphTable glyphs;
    bool localeHasCharset = false;  // the C library's locale is of that set, one byte a character
    // The cursor's colour while an entry waits, where the terminal can set it.
    CursorColor cursorColor;
    std::optional<int> cursorColorSent;  // the palette colour the cursor has; empty: the terminal's own

    std::deque<Key> keys;  // decoded and not yet read
    int pendingBreaks = 0;
    bool hungUp = false;
    int emptyWakeups = 0;

    ScreenBuffer model;
    CursorState cursor;
    bool hasModel = false;
    ScreenBuffer shown;  // what the curses screen holds, valid when shownValid
    bool shownValid = false;
    bool noticeShown = false;

    int visibility = -1;
    std::string underlineShape;
    std::string blockShape;
    std::string shapeReset;
    CursorShape shapeSent = CursorShape::hidden;
    std::string numericKeypad;  // sent once, after the first frame has taken the library's set-up out

    ~Impl() {
        if (screen != nullptr) {
            endwin();
            if (shapeSent != CursorShape::hidden) writeDirect(shapeReset);
            if (cursorColorSent) writeDirect(cursorColor.reset());
            delscreen(screen);
        }
        tcsetattr(inputFd, TCSANOW, &saved);
        if (signals != nullptr) sigaction(SIGTSTP, &oldStop, nullptr);
    }

    // Writes `bytes` straight to the terminal, after what curses has already sent.
    void writeDirect(std::string_view bytes) const { static_cast<void>(writeAll(::write, outputFd, bytes)); }

    void setVisibility(int wanted) {
        if (wanted == visibility) return;
        curs_set(wanted);
        visibility = wanted;
    }

    void putCell(int row, int column, const Cell& cell) {
        const CellStyle style = cellStyleOf(cell.attr, colorMode);
        attr_t attrs = A_NORMAL;
        if (style.bold) attrs |= A_BOLD;
        if (style.blink) attrs |= A_BLINK;
        if (style.reverse) attrs |= A_REVERSE;
        if (!charset.utf8) {
            // A set other than UTF-8: the glyph table's byte, in the line-drawing set where it says so.
            // The library encodes a byte past ASCII only through a locale of the set; without one the
            // cell shows its ASCII look-alike.
            const GlyphBytes& glyph = glyphs[cell.code];
            const auto byte = static_cast<unsigned char>(glyph.bytes.front());
            if (byte >= 0x80 && localeHasCharset) {
                const wchar_t text[2] = {static_cast<wchar_t>(glyphOf(cell.code)), L'\0'};
                cchar_t wide{};
                setcchar(&wide, text, attrs, style.pair, nullptr);
                mvwadd_wch(stdscr, row - 1, column - 1, &wide);
                return;
            }
            chtype character =
                (byte >= 0x80 ? static_cast<unsigned char>(asciiLookAlikeOf(cell.code)) : byte) | attrs |
                static_cast<chtype>(COLOR_PAIR(style.pair));
            if (glyph.lineDrawing) character |= A_ALTCHARSET;
            mvwaddch(stdscr, row - 1, column - 1, character);
            return;
        }
        const wchar_t text[2] = {static_cast<wchar_t>(glyphOf(cell.code)), L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, attrs, style.pair, nullptr);
        mvwadd_wch(stdscr, row - 1, column - 1, &wide);
    }

    // Shows the cursor in its shape once the frame is out: a style sequence where the terminal has
    // one, else the library's "very visible" cursor for the block.
    void showCursor() {
        if (!underlineShape.empty()) {
            if (cursor.shape != shapeSent)
                writeDirect(cursor.shape == CursorShape::halfBlock ? blockShape : underlineShape);
            shapeSent = cursor.shape;
            setVisibility(1);
        } else {
            setVisibility(cursor.shape == CursorShape::halfBlock ? 2 : 1);
        }
    }

    // Shows the cursor in the colour of the text typed at it while it is `visible`, and in the terminal's
    // own colour otherwise; sends only a change.
    void showCursorColor(bool visible) {
        if (!cursorColor.available()) return;
        std::optional<int> wanted;
        if (visible && colorMode != ColorMode::none) wanted = cursor.attr & 0x0F;
        if (wanted == cursorColorSent) return;
        writeDirect(wanted ? cursorColor.set(*wanted) : cursorColor.reset());
        cursorColorSent = wanted;
    }

    // Ends a frame: the library's output goes out, then what is written straight behind it.
    void update() {
        doupdate();
        if (!numericKeypad.empty()) {
            writeDirect(numericKeypad);
            numericKeypad.clear();
        }
    }

    void paint() {
        if (hungUp) return;
        if (LINES < kMinimumRows || COLS < kMinimumColumns) {
            if (!noticeShown) {
                werase(stdscr);
                mvwaddnstr(stdscr, 0, 0, kTooSmallNotice.data(),
                           std::min(COLS, static_cast<int>(kTooSmallNotice.size())));
                noticeShown = true;
                shownValid = false;
            }
            setVisibility(0);
            wnoutrefresh(stdscr);
            update();
            return;
        }
        if (noticeShown) {
            werase(stdscr);
            noticeShown = false;
            shownValid = false;
        }
        const bool hide = cursor.shape == CursorShape::hidden || cursor.row > LINES;
        if (hide) setVisibility(0);
        if (hasModel) {
            const int rows = std::min(ScreenBuffer::kRows, LINES);
            for (int row = 1; row <= rows; ++row)
                for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
                    const Cell& cell = model.at(row, column);
                    if (!shownValid || !(shown.at(row, column) == cell)) putCell(row, column, cell);
                }
            shown = model;
            shownValid = true;
        }
        if (!hide) wmove(stdscr, cursor.row - 1, std::clamp(cursor.column, 1, ScreenBuffer::kColumns) - 1);
        wnoutrefresh(stdscr);
        update();
        if (!hide) showCursor();
        showCursorColor(!hide);
    }

    // Whether the window size differs from the one curses works with; takes the new size if so.
    bool takeWindowSize() {
        winsize size{};
        if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
        if (size.ws_row == LINES && size.ws_col == COLS) return false;
        resize_term(size.ws_row, size.ws_col);  // unlike resizeterm, queues no KEY_RESIZE of its own
        return true;
    }

    void resize() {
        takeWindowSize();
        wclear(stdscr);  // the terminal may have reflowed its contents: draw everything afresh
        shownValid = false;
        noticeShown = false;
        paint();
    }

    void takeSignals() {
        if (signals == nullptr) return;
        bool resized = false;
        for (const SignalEvent event : signals->take()) {
            switch (event) {
                case SignalEvent::interrupt:
                    ++pendingBreaks;
                    break;
                case SignalEvent::hangUp:
                    hungUp = true;
                    break;
                case SignalEvent::resize:
                    resized = true;
                    break;
            }
        }
        if (resized && !hungUp) resize();
    }

    // Whether the window is too small for the screen: its notice stands, and the program is paused.
    bool paused() const { return LINES < kMinimumRows || COLS < kMinimumColumns; }

    // While paused no key is acted on: each is dropped with a bell, and none waits to act unseen.
    void dropKeysWhilePaused() {
        if (!paused() || hungUp) return;
        for (std::size_t i = 0; i < keys.size(); ++i)
            ::beep();
        keys.clear();
    }

    void deliver(std::vector<Decoded> results) {
        bool refused = false;
        for (Decoded& result : results) {
            if (Key* key = std::get_if<Key>(&result))
                keys.push_back(std::move(*key));
            else
                refused = true;
        }
        if (refused && !hungUp) ::beep();
        dropKeysWhilePaused();
    }

    // The next unit of input curses has without waiting: a character (or, for a set other than UTF-8,
    // a byte), a key code, or ERR.
    int readUnit(wint_t& unit, CursesInput::Kind& kind) {
        if (charset.utf8) {
            const int status = wget_wch(stdscr, &unit);
            kind = status == KEY_CODE_YES ? CursesInput::Kind::keyCode : CursesInput::Kind::character;
            return status;
        }
        const int code = wgetch(stdscr);
        if (code == ERR) return ERR;
        unit = static_cast<wint_t>(code);
        kind = code >= KEY_MIN ? CursesInput::Kind::keyCode : CursesInput::Kind::byte;
        return code >= KEY_MIN ? KEY_CODE_YES : OK;
    }

    // Decodes what curses can read without waiting, up to the first complete key; returns whether
    // anything at all was read.
    bool readAvailable() {
        bool readSomething = false;
        for (;;) {
            wint_t character = 0;
            auto kind = CursesInput::Kind::character;
            const int status = readUnit(character, kind);
            if (status == ERR) {
                deliver(decoder.idle());
                return readSomething;
            }
            readSomething = true;
            if (status == KEY_CODE_YES && character == KEY_RESIZE) {
                if (takeWindowSize()) resize();
                continue;
            }
            deliver(decoder.feed({kind, static_cast<std::uint32_t>(character)}));
            if (!keys.empty() && decoder.ground()) return true;
        }
    }

    // Milliseconds left until `deadline` for poll: -1 for no deadline, at least 0 otherwise.
    static int pollTimeout(const std::optional<SteadyClock::time_point>& deadline) {
        if (!deadline) return -1;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - SteadyClock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
    }
};

NcursesTerminal::NcursesTerminal(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

NcursesTerminal::~NcursesTerminal() = default;

NcursesTerminal::Opened NcursesTerminal::open() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
        return {nullptr, "kofferix: standard input and output must be a terminal"};
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return {nullptr, "kofferix: the terminal type is not set (TERM)"};

    auto impl = std::make_unique<Impl>();
    if (tcgetattr(impl->inputFd, &impl->saved) != 0)
        return {nullptr, "kofferix: cannot read the terminal's settings"};

    // Our handlers go in first: curses then leaves SIGINT, SIGTERM and SIGWINCH to us.
    impl->signals = std::make_unique<TerminalSignals>(impl->inputFd, impl->outputFd, impl->saved);
    if (!impl->signals->active()) {
        impl->signals.reset();
        return {nullptr, "kofferix: cannot catch the terminal's signals"};
    }
    sigaction(SIGTSTP, nullptr, &impl->oldStop);

    // The character set: chosen before curses starts, which reads and writes in it from then on.
    CharsetChoice choice = chooseTerminalCharset(impl->inputFd, impl->outputFd);
    if (!choice.error.empty()) return {nullptr, choice.error};
    impl->charset = std::move(choice.charset);
    if (impl->charset.utf8) {
        useUtf8Characters();
    } else if (impl->charset.name == nl_langinfo(CODESET) && MB_CUR_MAX == 1) {
        impl->localeHasCharset = true;  // the library can write the set's own characters
    } else {
        std::setlocale(LC_CTYPE, "C");  // single bytes in and out; the glyph table decides them
    }

    use_env(FALSE);  // the size comes from the terminal itself, never from LINES and COLUMNS
    use_tioctl(TRUE);
    impl->screen = newterm(nullptr, stdout, stdin);
    if (impl->screen == nullptr)
        return {nullptr, std::string("kofferix: unknown terminal type \"") + term + "\""};
    set_term(impl->screen);
    if (capability("cup").empty()) {
        // Without cursor addressing every frame would land wherever the last one ended.
        return {nullptr, std::string("kofferix: the terminal type \"") + term + "\" cannot place the cursor"};
    }
    // The glyphs in the terminal's set; its line-drawing characters only where it can switch to them.
    impl->glyphs = glyphTableFor(impl->charset.name, capability("smacs").empty() ? "" : capability("acsc"));
    if (!impl->charset.utf8) {
        use_legacy_coding(2);  // every byte the table gives is written as it is
    }

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // The keypad stays numeric: in application mode its digits, point and Enter would arrive as
    // escape sequences, which no entry takes.
    if (capability("smkx").find("\033=") != std::string::npos) impl->numericKeypad = "\033>";
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(kEscapeDelayMs);
    impl->setVisibility(0);

    if (has_colors()) {
        start_color();
        impl->colorMode = colorModeFor(COLORS, COLOR_PAIRS);
        if (impl->colorMode == ColorMode::sixteen) {
            use_default_colors();  // pair 0 stays the terminal's own colours; see kLightGreyOnBlackPair
        } else {
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);  // pair 0 is light grey on black
        }
        for (int pair = 1; pair < pairCountOf(impl->colorMode); ++pair) {
            const PairColors colors = colorsOfPair(static_cast<short>(pair));
            init_pair(static_cast<short>(pair), colors.foreground, colors.background);
        }
    }
    {
        KeyDecoder decoder(bindModifiedKeys());
        if (!impl->charset.utf8) decoder.useCharset(CharsetDecoder(impl->charset.name));
        impl->decoder = std::move(decoder);
    }
    impl->cursorColor = CursorColor(capability("Cs"), capability("Cr"));

    const std::string setStyle = capability("Ss");
    if (!setStyle.empty()) {
        impl->underlineShape = tiparm(setStyle.c_str(), kUnderlineStyle);
        impl->blockShape = tiparm(setStyle.c_str(), kBlockStyle);
        impl->shapeReset = capability("Se");
        if (impl->shapeReset.empty()) impl->shapeReset = tiparm(setStyle.c_str(), 0);
    }
    impl->signals->setCrashReset(capability("sgr0") + capability("cnorm") + capability("rmkx") +
                                 capability("rmcup") + impl->shapeReset + impl->cursorColor.reset());

    return {std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(impl))), {}};
}

void NcursesTerminal::present(const ScreenBuffer& screen, const CursorState& cursor) {
    Impl& t = *m_impl;
    t.model = screen;
    t.cursor = cursor;
    t.hasModel = true;
    t.takeSignals();  // a resize waiting here repaints the new frame whole
    t.paint();
}

std::optional<Key> NcursesTerminal::readInput(std::optional<std::chrono::milliseconds> wait) {
    Impl& t = *m_impl;
    std::optional<SteadyClock::time_point> deadline;
    if (wait) deadline = SteadyClock::now() + std::max(*wait, std::chrono::milliseconds{0});
    bool inputReported = false;
    for (;;) {
        t.takeSignals();
        if (t.hungUp) return Key::terminalLost();
        t.dropKeysWhilePaused();
        if (t.pendingBreaks > 0 && !t.paused()) {  // a break waits until the screen can be seen
            --t.pendingBreaks;
            return Key::ctrlBreak();
        }
        if (t.keys.empty()) {
            const bool readSomething = t.readAvailable();
            if (readSomething) {
                t.emptyWakeups = 0;
            } else if (inputReported && ++t.emptyWakeups >= kEmptyWakeupLimit) {
                t.hungUp = true;  // the terminal says input is there, yet none ever comes: end of input
                continue;
            }
        }
        if (!t.keys.empty()) {
            Key key = std::move(t.keys.front());
            t.keys.pop_front();
            return key;
        }

        const int timeout = Impl::pollTimeout(deadline);
        if (deadline && timeout == 0 && SteadyClock::now() >= *deadline) return std::nullopt;
        pollfd fds[2] = {{t.inputFd, POLLIN, 0}, {t.signals->wakeFd(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno != EINTR && errno != EAGAIN) t.hungUp = true;
            continue;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) t.hungUp = true;
        inputReported = (fds[0].revents & POLLIN) != 0;
    }
}

void NcursesTerminal::beep() {
    if (!m_impl->hungUp) ::beep();
}

EndWatch NcursesTerminal::endWatch() const {
    return {m_impl->signals.get(), m_impl->inputFd};
}

void NcursesTerminal::discardInput() {
    Impl& t = *m_impl;
    t.takeSignals();
    if (!t.hungUp) flushinp();
    t.keys.clear();
    t.decoder.reset();
    t.pendingBreaks = 0;
}

}  // namespace kofferix
