// The terminal session: painting the screen model, reading and decoding keys, resizing.
// Kept as one file past the usual size: the session's set-up, painting and input share the terminal's
// state. The terminal's terminfo description gives the sequences of the frames the renderer builds
// and of the keys read here.
#include "platform/ncurses_terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <utility>
#include <variant>
#include <vector>

#include "console/code_page.h"
#include "console/utf8.h"
#include "platform/charset_glyphs.h"
#include "platform/color_map.h"
#include "platform/cursor_color.h"
#include "platform/frame_renderer.h"
#include "platform/glyph_table.h"
#include "platform/key_decoder.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_codes.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo_entry.h"
#include "platform/terminfo_keys.h"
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
// The most bytes taken from the terminal in one read.
constexpr std::size_t kReadSize = 256;

// The most keys typed before the set-up that are kept.
constexpr std::size_t kTypedAheadLimit = 128;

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
    bool descriptionLoaded = false;
    int rows = 0;  // the window's size
    int columns = 0;
    std::unique_ptr<FrameRenderer> renderer;
    std::string frame;  // the bytes of the frame being built, written at once
    std::string bell;
    KeyDecoder decoder;
    // The terminal's character set (see terminal_charset.h).
    TerminalCharset charset;
    // The cursor's colour while an entry waits, where the terminal can set it.
    CursorColor cursorColor;
    std::optional<int> cursorColorSent;  // the palette colour the cursor has; empty: the terminal's own
    ColorMode colorMode = ColorMode::none;
    // The sequences of the terminal's keys, and the bytes read from it and not yet decoded.
    KeySequences keySequences;
    bool keysPrepared = false;
    std::string input;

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
        if (descriptionLoaded) unloadTerminalDescription();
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
        if (paused()) {
            if (!noticeShown) {
                renderer->renderNotice(
                    kTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(columns, 0))), frame);
                noticeShown = true;
            }
            writeFrame();
            return;
        }
        noticeShown = false;
        if (hasModel) renderer->render(model, cursor, std::min(ScreenBuffer::kRows, rows), rows, frame);
        showCursorColor(cursor.shape != CursorShape::hidden && cursor.row <= rows);
        writeFrame();
    }

    // Takes the window's size from the terminal, where it tells one.
    void takeWindowSize() {
        winsize size{};
        if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
        rows = size.ws_row;
        columns = size.ws_col;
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
    bool paused() const { return rows < kMinimumRows || columns < kMinimumColumns; }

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

    // Reads what the terminal has for `waitMs` milliseconds at most (-1: until it has something);
    // returns whether anything came.
    bool readTerminal(int waitMs) {
        if (waitMs >= 0) {
            pollfd fd = {inputFd, POLLIN, 0};
            if (poll(&fd, 1, waitMs) <= 0 || (fd.revents & POLLIN) == 0) return false;
        }
        char bytes[kReadSize];
        const ssize_t got = read(inputFd, bytes, sizeof bytes);
        if (got <= 0) return false;
        input.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    // The next unit of input: a key sequence's code, else a character (or, for a set other than
    // UTF-8, a byte). Waits for the rest of a sequence or character begun no longer than an Esc's
    // wait; with `inputWaiting` (the terminal said so) it reads the terminal without asking it again.
    bool readUnit(CursesInput& unit, bool inputWaiting) {
        if (input.empty() && !readTerminal(inputWaiting ? -1 : 0)) return false;
        for (;;) {
            const KeySequences::Match match = keySequences.match(input);
            if (match.kind == KeySequences::Match::Kind::key) {
                input.erase(0, match.length);
                unit = {CursesInput::Kind::keyCode, static_cast<std::uint32_t>(match.code)};
                return true;
            }
            // A sequence cut short is its bytes as they are.
            if (match.kind == KeySequences::Match::Kind::none || !readTerminal(kEscapeDelayMs)) break;
        }
        if (!charset.utf8) {
            unit = {CursesInput::Kind::byte, static_cast<unsigned char>(input.front())};
            input.erase(0, 1);
            return true;
        }
        Utf8Character read = firstUtf8Character(input);
        while (read.kind == Utf8Character::Kind::incomplete && readTerminal(kEscapeDelayMs))
            read = firstUtf8Character(input);
        if (read.kind != Utf8Character::Kind::character) {
            // Bytes that are no character stand for a character no key has.
            unit = {CursesInput::Kind::character, 0xFFFD};
            input.erase(0, read.kind == Utf8Character::Kind::invalid ? 1 : input.size());
            return true;
        }
        unit = {CursesInput::Kind::character, static_cast<std::uint32_t>(read.character)};
        input.erase(0, read.length);
        return true;
    }

    // The key table and the decoder, made before the first key is read rather than before the
    // first frame: the screen shows sooner, and keys typed meanwhile wait in the terminal.
    void prepareKeys() {
        if (keysPrepared) return;
        keysPrepared = true;
        std::size_t predefinedCount = 0;
        const std::vector<Capability> capabilities = keyCapabilities(predefinedCount);
        TerminalKeys table = terminalKeys(capabilities, predefinedCount);
        keySequences = std::move(table.sequences);
        // UTF-8 characters for a UTF-8 terminal, single bytes for any other set, which the key
        // decoder takes in that set.
        KeyDecoder fresh(std::move(table.modifiedKeyCodes));
        if (!charset.utf8) fresh.useCharset(CharsetDecoder(charset.name));
        decoder = std::move(fresh);
    }

    // Decodes what the terminal has without waiting, up to the first complete key; returns whether
    // anything at all was read. With `inputWaiting` (the terminal said so), the first read goes
    // straight to the terminal instead of asking it again.
    bool readAvailable(bool inputWaiting = false) {
        prepareKeys();
        bool readSomething = false;
        for (;;) {
            CursesInput unit;
            const bool got = readUnit(unit, inputWaiting);
            inputWaiting = false;
            if (!got) {
                deliver(decoder.idle());
                return readSomething;
            }
            readSomething = true;
            deliver(decoder.feed(unit));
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
    impl->input = takeTypedAhead(impl->inputFd);

    impl->signals = std::make_unique<TerminalSignals>(impl->inputFd, impl->outputFd, impl->saved);
    if (!impl->signals->active()) {
        impl->signals.reset();
        return {nullptr, "kofferix: cannot catch the terminal's signals"};
    }
    sigaction(SIGTSTP, nullptr, &impl->oldStop);

    // The character set the keys are read and the glyphs written in.
    CharsetChoice choice = chooseTerminalCharset(impl->inputFd, impl->outputFd);
    if (!choice.error.empty()) return {nullptr, choice.error};
    impl->charset = std::move(choice.charset);

    if (!loadTerminalDescription(term, impl->outputFd))
        return {nullptr, std::string("kofferix: unknown terminal type \"") + term + "\""};
    impl->descriptionLoaded = true;
    TerminalCodes codes = TerminalCodes::ofCurrentTerminal();
    if (codes.cursorAddress.empty()) {
        // Without cursor addressing every frame would land wherever the last one ended.
        return {nullptr, std::string("kofferix: the terminal type \"") + term + "\" cannot place the cursor"};
    }
    // The glyphs in the terminal's set; its line-drawing characters only where it can switch to them.
    GlyphTable glyphs = glyphTableFor(impl->charset.name,
                                      stringCapabilityOf("smacs").empty() ? "" : stringCapabilityOf("acsc"));

    // The size the description gives, until the terminal tells its own.
    impl->rows = numberCapabilityOf("lines");
    impl->columns = numberCapabilityOf("cols");
    impl->takeWindowSize();

    const ColorMode colorMode =
        codes.foreground.empty() ? ColorMode::none : colorModeFor(codes.colors, codes.pairs);
    impl->bell = codes.bell;
    impl->colorMode = colorMode;
    impl->cursorColor = CursorColor(stringCapabilityOf("Cs"), stringCapabilityOf("Cr"));
    std::string crashReset =
        codes.resetAttributes + codes.showCursor + codes.exitFullScreen + impl->cursorColor.reset();
    if (!codes.setCursorStyle.empty())
        crashReset +=
            codes.resetCursorStyle.empty() ? expand(codes.setCursorStyle, 0) : codes.resetCursorStyle;
    impl->signals->setCrashReset(crashReset);
    impl->renderer = std::make_unique<FrameRenderer>(std::move(codes), std::move(glyphs), colorMode);
    // The full-screen set-up goes out with the first frame, in the same write.
    impl->frame = impl->renderer->start();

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
        if (t.keys.empty() && (!t.input.empty() || inputReported)) {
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
    if (!t.hungUp) tcflush(t.inputFd, TCIFLUSH);
    t.input.clear();
    t.keys.clear();
    t.decoder.reset();
    t.pendingBreaks = 0;
}

}  // namespace kofferix
