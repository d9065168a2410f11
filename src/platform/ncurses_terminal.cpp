// The terminal session: painting the screen model, reading and decoding keys, resizing.
// Kept as one file past the usual size: the session's set-up, painting and input share the one
// curses screen and its state, which no other file may touch. Curses reads and decodes the keys;
// its own output goes nowhere, as the frames are built by the renderer and written here.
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
#include "platform/frame_renderer.h"
#include "platform/glyph_table.h"
#include "platform/key_decoder.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_codes.h"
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

// The most keys typed before the set-up that are kept: what curses can take back into its queue.
constexpr std::size_t kTypedAheadLimit = 128;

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

// The terminal's modes while the program runs: every key as it is typed, nothing echoed, no signal
// keys, carriage return and line feed as they are, in and out.
termios programModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// The keys typed before the terminal was taken over, as the program reads them: the cooked
// terminal turned each Enter into a line feed, which is an Enter again here.
std::string takeTypedAhead(int inputFd) {
    int queued = 0;
    if (ioctl(inputFd, FIONREAD, &queued) != 0 || queued <= 0) return {};
    std::string keys(std::min(static_cast<std::size_t>(queued), kTypedAheadLimit), '\0');
    const ssize_t got = read(inputFd, keys.data(), keys.size());
    keys.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::replace(keys.begin(), keys.end(), '\n', '\r');
    return keys;
}

struct NcursesTerminal::Impl {
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    termios saved{};
    bool modesTaken = false;
    std::unique_ptr<TerminalSignals> signals;
    bool signalsWaiting = true;  // the signal pipe may hold something to take
    struct sigaction oldStop {};
    SCREEN* screen = nullptr;
    std::FILE* cursesOutput = nullptr;  // where curses writes: nowhere
    std::unique_ptr<FrameRenderer> renderer;
    std::string frame;  // the bytes of the frame being built, written at once
    std::string bell;
    KeyDecoder decoder;
    // The terminal's character set and the bytes of every glyph in it (see terminal_charset.h).
    TerminalCharset charset;
    GlyphTable glyphs;
    // The cursor's colour while an entry waits, where the terminal can set it.
    CursorColor cursorColor;
    std::optional<int> cursorColorSent;  // the palette colour the cursor has; empty: the terminal's own
    ColorMode colorMode = ColorMode::none;
    // Whether curses may hold input it has read but not yet given out, so that it is asked before
    // waiting on the terminal; bytes that can begin a key sequence make it read ahead.
    bool cursesMayHoldInput = true;
    std::array<bool, 128> beginsSequence{};

    std::deque<Key> keys;  // decoded and not yet read
    int pendingBreaks = 0;
    bool hungUp = false;
    int emptyWakeups = 0;

    ScreenBuffer model;
    CursorState cursor;
    bool hasModel = false;
    bool noticeShown = false;

    ~Impl() {
        if (renderer != nullptr && !hungUp) {
            if (cursorColorSent) frame += cursorColor.reset();
            renderer->finish(frame);
            writeFrame();
        }
        if (screen != nullptr) {
            endwin();
            delscreen(screen);
        }
        if (cursesOutput != nullptr) std::fclose(cursesOutput);
        if (modesTaken) tcsetattr(inputFd, TCSANOW, &saved);
        if (signals != nullptr) sigaction(SIGTSTP, &oldStop, nullptr);
    }

    // Writes the frame built so far to the terminal in one go.
    void writeFrame() {
        if (!frame.empty()) static_cast<void>(writeAll(::write, outputFd, frame));
        frame.clear();
    }

    // Shows the cursor in the colour of the text typed at it while it is `visible`, and in the
    // terminal's own colour otherwise; sends only a change, with the frame.
    void showCursorColor(bool visible) {
        if (!cursorColor.available()) return;
        std::optional<int> wanted;
        if (visible && colorMode != ColorMode::none) wanted = cursor.attr & 0x0F;
        if (wanted == cursorColorSent) return;
        frame += wanted ? cursorColor.set(*wanted) : cursorColor.reset();
        cursorColorSent = wanted;
    }

    // The bell goes out with the next frame, or before the next wait for a key.
    void ringBell() {
        if (!hungUp) frame += bell;
    }

    void paint() {
        if (hungUp || renderer == nullptr) return;
        if (LINES < kMinimumRows || COLS < kMinimumColumns) {
            if (!noticeShown) {
                renderer->renderNotice(kTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(COLS, 0))),
                                       frame);
                noticeShown = true;
            }
            writeFrame();
            return;
        }
        noticeShown = false;
        if (hasModel) renderer->render(model, cursor, std::min(ScreenBuffer::kRows, LINES), LINES, frame);
        showCursorColor(cursor.shape != CursorShape::hidden && cursor.row <= LINES);
        writeFrame();
    }

    // Whether the window size differs from the one curses works with; takes the new size if so.
    bool takeWindowSize() {
        winsize size{};
        if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
        if (size.ws_row == LINES && size.ws_col == COLS) return false;
        resize_term(size.ws_row, size.ws_col);  // unlike resizeterm, queues no KEY_RESIZE of its own
        wnoutrefresh(stdscr);                   // nothing for curses to draw before the next key
        return true;
    }

    void resize() {
        takeWindowSize();
        if (renderer != nullptr) renderer->forget();  // the terminal may have reflowed: draw afresh
        noticeShown = false;
        paint();
    }

    void takeSignals() {
        if (signals == nullptr || !signalsWaiting) return;
        signalsWaiting = false;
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
            ringBell();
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
        if (refused) ringBell();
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
    // anything at all was read. With `inputWaiting` (the terminal said so), the first read goes
    // straight to the terminal instead of asking it again.
    bool readAvailable(bool inputWaiting = false) {
        bool readSomething = false;
        for (;;) {
            wint_t character = 0;
            auto kind = CursesInput::Kind::character;
            if (inputWaiting) wtimeout(stdscr, -1);
            const int status = readUnit(character, kind);
            if (inputWaiting) nodelay(stdscr, TRUE);
            inputWaiting = false;
            if (status == ERR) {
                cursesMayHoldInput = false;
                deliver(decoder.idle());
                return readSomething;
            }
            readSomething = true;
            cursesMayHoldInput =
                status == KEY_CODE_YES || character >= beginsSequence.size() || beginsSequence[character];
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
    // The input mode is taken over first, so that keys typed from now on are neither echoed nor
    // turned into other keys; those typed before are kept, to be read first.
    const termios modes = programModes(impl->saved);
    impl->modesTaken = tcsetattr(impl->inputFd, TCSANOW, &modes) == 0;
    const std::string typedAhead = takeTypedAhead(impl->inputFd);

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
    // Curses only reads: UTF-8 characters for a UTF-8 terminal, single bytes for any other set,
    // which the key decoder takes in that set. The renderer writes the glyph table's bytes.
    if (impl->charset.utf8) {
        useUtf8Characters();
    } else if (impl->charset.name != nl_langinfo(CODESET) || MB_CUR_MAX != 1) {
        std::setlocale(LC_CTYPE, "C");
    }

    use_env(FALSE);  // the size comes from the terminal itself, never from LINES and COLUMNS
    use_tioctl(TRUE);
    // Curses decodes the keys; what it would write (its set-up, the keypad's application mode, in
    // which the keypad's digits, point and Enter would arrive as escape sequences) goes nowhere.
    impl->cursesOutput = std::fopen("/dev/null", "we");
    if (impl->cursesOutput == nullptr) return {nullptr, "kofferix: cannot open /dev/null"};
    impl->screen = newterm(nullptr, impl->cursesOutput, stdin);
    if (impl->screen == nullptr)
        return {nullptr, std::string("kofferix: unknown terminal type \"") + term + "\""};
    set_term(impl->screen);
    TerminalCodes codes = TerminalCodes::ofCurrentTerminal();
    if (codes.cursorAddress.empty()) {
        // Without cursor addressing every frame would land wherever the last one ended.
        return {nullptr, std::string("kofferix: the terminal type \"") + term + "\" cannot place the cursor"};
    }
    // The glyphs in the terminal's set; its line-drawing characters only where it can switch to them.
    impl->glyphs = glyphTableFor(impl->charset.name, capability("smacs").empty() ? "" : capability("acsc"));

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // All eight bits of every byte typed: curses would judge that from its output's modes, and its
    // output is not the terminal.
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    impl->takeWindowSize();
    wnoutrefresh(stdscr);  // nothing for curses to draw when it reads a key
    for (auto key = typedAhead.rbegin(); key != typedAhead.rend(); ++key)
        ungetch(static_cast<unsigned char>(*key));  // taken back in reverse: the first comes out first
    for (int byte = 0; byte < static_cast<int>(impl->beginsSequence.size()); ++byte) {
        const char text[2] = {static_cast<char>(byte), '\0'};
        impl->beginsSequence[static_cast<std::size_t>(byte)] = byte == 0 || key_defined(text) != 0;
    }
    {
        KeyDecoder decoder(bindModifiedKeys());
        if (!impl->charset.utf8) decoder.useCharset(CharsetDecoder(impl->charset.name));
        impl->decoder = std::move(decoder);
    }

    const ColorMode colorMode =
        codes.foreground.empty() ? ColorMode::none : colorModeFor(codes.colors, codes.pairs);
    impl->bell = codes.bell;
    impl->colorMode = colorMode;
    impl->cursorColor = CursorColor(capability("Cs"), capability("Cr"));
    std::string crashReset =
        codes.resetAttributes + codes.showCursor + codes.exitFullScreen + impl->cursorColor.reset();
    if (!codes.setCursorStyle.empty())
        crashReset +=
            codes.resetCursorStyle.empty() ? expand(codes.setCursorStyle, 0) : codes.resetCursorStyle;
    impl->signals->setCrashReset(crashReset);
    impl->renderer = std::make_unique<FrameRenderer>(std::move(codes), impl->glyphs, colorMode);
    impl->frame = impl->renderer->start();
    impl->writeFrame();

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
        if (t.keys.empty() && (t.cursesMayHoldInput || inputReported)) {
            const bool readSomething = t.readAvailable(inputReported);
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

        t.writeFrame();  // a bell rung since the last frame
        const int timeout = Impl::pollTimeout(deadline);
        if (deadline && timeout == 0 && SteadyClock::now() >= *deadline) return std::nullopt;
        pollfd fds[2] = {{t.inputFd, POLLIN, 0}, {t.signals->wakeFd(), POLLIN, 0}};
        inputReported = false;
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno != EINTR && errno != EAGAIN) t.hungUp = true;
            continue;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) t.hungUp = true;
        if (fds[1].revents != 0) t.signalsWaiting = true;
        inputReported = (fds[0].revents & POLLIN) != 0;
    }
}

void NcursesTerminal::beep() {
    m_impl->ringBell();
}

EndWatch NcursesTerminal::endWatch() const {
    return {m_impl->signals.get(), m_impl->inputFd};
}

void NcursesTerminal::discardInput() {
    Impl& t = *m_impl;
    t.takeSignals();
    if (!t.hungUp) flushinp();
    t.cursesMayHoldInput = false;
    t.keys.clear();
    t.decoder.reset();
    t.pendingBreaks = 0;
}

}  // namespace kofferix
