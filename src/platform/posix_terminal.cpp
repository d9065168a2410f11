// SPDX-License-Identifier: MIT
// The terminal session: the terminal's modes and signals, the window's size, and the painter and
// the input that paint the screen model and read its keys. The terminal's terminfo description gives
// the sequences of the frames the renderer builds and of the keys the input reads.
#include "platform/posix_terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/foreground.h"
#include "platform/iconv_charset.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_input.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_painter.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo_loader.h"
#include "platform/window_size.h"
#include "terminal/color_map.h"
#include "terminal/cursor_color.h"
#include "terminal/frame_renderer.h"
#include "terminal/glyph_table.h"
#include "terminal/terminal_codes.h"
#include "terminal/terminal_family.h"
#include "terminal/terminfo_entry.h"

namespace kofferix {
namespace {

// The input wait keeps its deadline on the steady clock, which never jumps with the wall clock.
using SteadyClock = std::chrono::steady_clock;

// Wake-ups that report input but yield none before the terminal counts as gone (end of input).
constexpr int kEmptyWakeupLimit = 16;

// Milliseconds left until `deadline` for poll: -1 for no deadline, at least 0 otherwise.
int pollTimeout(const std::optional<SteadyClock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// Whether the terminal on `fd` has hung up or is closed: then nothing is written to it any more.
bool hungUp(int fd) {
    pollfd watch = {fd, 0, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

struct PosixTerminal::Impl {
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    termios saved{};
    bool modesTaken = false;
    std::unique_ptr<TerminalSignals> signals;
    bool signalsWaiting = true;  // the signal pipe may hold something to take
    WindowSize window;
    std::unique_ptr<TerminalPainter> painter;
    std::unique_ptr<TerminalInput> input;
    // What leaves the terminal to the shell without a screen of its own to leave: the cursor on the
    // last line, cleared (a terminal with one leaves that screen and shows the shell's as it was).
    bool ownScreen = false;
    std::string cursorAddress;
    std::string clearLine;
    std::string crashReset;  // what a fatal signal sends, without the last line

    int pendingInterrupts = 0;
    bool ending = false;  // told to end, or the terminal is gone: every read says the terminal is lost
    bool gone = false;    // the terminal takes nothing any more
    bool away = false;    // the terminal is given back for a stop, or waits to be the program's again
    std::optional<SteadyClock::time_point> awaySince;
    std::function<void(std::chrono::milliseconds)> backListener;
    bool lastPending = false;  // the program's last screen waits to go out with the reset
    int emptyWakeups = 0;

    ~Impl() {
        // Nothing is given back while the shell has the terminal, nor to a terminal that is gone.
        const bool there = !away && !gone && !hungUp(outputFd);
        if (there && painter != nullptr) {
            // The program's own last screen goes out with the reset; any other end leaves the
            // shell a clear line.
            if (lastPending) painter->compose(window);
            painter->finish(lastPending ? std::string() : lineForTheShell());
        }
        if (there && modesTaken) tcsetattr(inputFd, TCSANOW, &saved);
    }

    bool drawing() const { return !ending && !gone && !away && painter != nullptr; }

    void ringBell() {
        if (drawing()) painter->ringBell();
    }

    void paint() {
        lastPending = false;
        if (drawing()) painter->paint(window);
    }

    // The cursor on the window's last line, which is cleared, where the terminal has no screen of its
    // own to leave.
    std::string lineForTheShell() const {
        if (ownScreen) return {};
        return expand(cursorAddress, std::max(window.rows, 1) - 1, 0) + clearLine;
    }

    void updateCrashReset() {
        if (signals != nullptr) signals->setCrashReset(crashReset + lineForTheShell());
    }

    void resize() {
        window.takeFrom(outputFd);
        updateCrashReset();
        if (painter != nullptr) painter->forget();
        paint();
    }

    // Gives the terminal back as at the end and stops the process; returns once it goes on.
    void stopForJob() {
        if (!away && !gone) {
            painter->finish(lineForTheShell());
            if (modesTaken) tcsetattr(inputFd, TCSANOW, &saved);
            signals->setHolding(false);
            away = true;
            awaySince = SteadyClock::now();
        }
        signals->stopProcess();
    }

    // Takes the terminal again after the process went on (modes, full-screen set-up) and draws the
    // whole screen, where the program's job is in the foreground; else it waits to be brought there.
    void takeBack() {
        if (ending || gone) return;
        if (!inForeground(inputFd)) {
            // Nothing is touched until the shell brings the job to the foreground; the shell has
            // its own settings back meanwhile.
            away = true;
            signals->setHolding(false);
            return;
        }
        const termios modes = programModes(saved);
        modesTaken = tcsetattr(inputFd, TCSANOW, &modes) == 0;
        signals->setHolding(true);
        window.takeFrom(outputFd);
        updateCrashReset();
        away = false;
        painter->start();
        painter->forget();
        paint();
        if (awaySince) {
            const auto awayFor =
                std::chrono::ceil<std::chrono::milliseconds>(SteadyClock::now() - *awaySince);
            awaySince.reset();
            if (backListener) backListener(awayFor);
        }
    }

    // Acts on `events`; returns whether the process was told to stop. With `resumed` set, a
    // resumption is noted in it.
    bool note(const std::vector<SignalEvent>& events, bool& resized, bool& resumed) {
        bool stop = false;
        for (const SignalEvent event : events) {
            switch (event) {
                case SignalEvent::interrupt:
                    ++pendingInterrupts;
                    break;
                case SignalEvent::terminate:
                case SignalEvent::hangUp:
                    ending = true;
                    break;
                case SignalEvent::resize:
                    resized = true;
                    break;
                case SignalEvent::stop:
                    stop = true;
                    break;
                case SignalEvent::resume:
                    resumed = true;
                    break;
            }
        }
        return stop;
    }

    void takeSignals() {
        if (signals == nullptr || !(signalsWaiting || signals->eventsWaiting())) return;
        signalsWaiting = false;
        bool resized = false;
        bool resumed = false;
        bool stop = note(signals->take(), resized, resumed);
        while (stop && !ending) {
            stopForJob();
            // The process's own resumption is among what came meanwhile: the screen is drawn once.
            resumed = true;
            stop = note(signals->take(), resized, resumed);
        }
        if (ending) return;
        if (resumed) {
            takeBack();  // draws the whole screen in the window as it is now
        } else if (resized && !away) {
            resize();
        }
    }

    // While paused no key is acted on: each is dropped with a bell, and none waits to act unseen.
    void dropKeysWhilePaused() {
        if (!window.tooSmall() || ending) return;
        std::deque<Key>& keys = input->keys();
        for (std::size_t i = 0; i < keys.size(); ++i)
            ringBell();
        keys.clear();
    }

    bool readAvailable(bool inputWaiting) {
        return input->readAvailable(inputWaiting, [this](bool refused) {
            if (refused) ringBell();
            dropKeysWhilePaused();
        });
    }
};

PosixTerminal::PosixTerminal(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

PosixTerminal::~PosixTerminal() = default;

PosixTerminal::Opened PosixTerminal::open(const NamedCharset& namedCharset) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
        return {nullptr, "kofferix: standard input and output must be a terminal"};
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return {nullptr, "kofferix: the terminal type is not set (TERM)"};

    auto impl = std::make_unique<Impl>();
    // A job started in the background waits until it is brought to the foreground: the settings
    // to give back are the shell's from then, not those of the line editor it may read with meanwhile.
    if (!waitForForeground(impl->inputFd))
        return {nullptr,
                "kofferix: the terminal belongs to another job, and nothing can bring this one to it"};
    if (tcgetattr(impl->inputFd, &impl->saved) != 0)
        return {nullptr, "kofferix: cannot read the terminal's settings"};
    // The input mode is taken over first, so that keys typed from now on are neither echoed nor
    // turned into other keys; those typed before are kept, to be read first.
    const termios modes = programModes(impl->saved);
    impl->modesTaken = tcsetattr(impl->inputFd, TCSANOW, &modes) == 0;
    std::string typedAhead = takeTypedAhead(impl->inputFd);

    impl->signals = std::make_unique<TerminalSignals>(impl->inputFd, impl->outputFd, impl->saved);
    if (!impl->signals->active()) {
        impl->signals.reset();
        return {nullptr, "kofferix: cannot catch the terminal's signals"};
    }

    // The character set the keys are read and the glyphs written in.
    CharsetChoice choice = chooseTerminalCharset(impl->inputFd, impl->outputFd, namedCharset);
    if (!choice.error.empty()) return {nullptr, choice.error};
    const TerminalCharset charset = std::move(choice.charset);

    const std::optional<TerminfoEntry> entry = loadTerminfoEntry(term);
    if (!entry) return {nullptr, std::string("kofferix: unknown terminal type \"") + term + "\""};
    TerminalCodes codes = TerminalCodes::from(*entry);
    if (codes.cursorAddress.empty()) {
        // Without cursor addressing every frame would land wherever the last one ended.
        return {nullptr, std::string("kofferix: the terminal type \"") + term + "\" cannot place the cursor"};
    }
    // The glyphs in the terminal's set; its line-drawing characters only where it can switch to them.
    GlyphTable glyphs =
        glyphTableFor(charset.name, entry->string("smacs").empty() ? "" : entry->string("acsc"));

    // The size the description gives, or the one the LINES and COLUMNS variables give, until the
    // terminal tells its own.
    impl->window = {entry->number("lines").value_or(0), entry->number("cols").value_or(0)};
    impl->window.takeFromVariables(std::getenv("LINES"), std::getenv("COLUMNS"));
    impl->window.takeFrom(impl->outputFd);

    const ColorMode colorMode = codes.foreground.empty() ? ColorMode::none : colorModeFor(codes.colors);
    CursorColor cursorColor(entry->string("Cs"), entry->string("Cr"));
    // A fatal signal sends what the end sends, whatever the frames had set.
    std::string crashReset = codes.resetAttributes;
    if (!codes.exitLineDrawing.empty() &&
        codes.resetAttributes.find(codes.exitLineDrawing) == std::string::npos)
        crashReset += codes.exitLineDrawing;
    crashReset += codes.showCursor + cursorColor.reset();
    if (!codes.setCursorStyle.empty())
        crashReset +=
            codes.resetCursorStyle.empty() ? expand(codes.setCursorStyle, 0) : codes.resetCursorStyle;
    crashReset += codes.disablePaste + codes.exitFullScreen;
    impl->crashReset = std::move(crashReset);
    impl->ownScreen = !codes.exitFullScreen.empty();
    impl->cursorAddress = codes.cursorAddress;
    impl->clearLine = codes.clearToLineEnd;
    impl->updateCrashReset();
    std::string bell = codes.bell;
    std::string backgroundQuery = backgroundQueryFor(term, codes, colorMode);
    auto renderer = std::make_unique<FrameRenderer>(std::move(codes), std::move(glyphs), colorMode);
    if (!cursorColor.available() && cursorInDefaultForeground(term)) renderer->drawCursorInCell();
    impl->painter = std::make_unique<TerminalPainter>(impl->outputFd, std::move(renderer), std::move(bell),
                                                      std::move(cursorColor), colorMode);
    impl->painter->askForBackground(std::move(backgroundQuery));
    // The full-screen set-up goes out with the first frame, in the same write.
    impl->painter->start();
    // The key table is built from the entry's key capabilities before the first key is read.
    std::vector<Capability> keys;
    for (TerminfoEntry::String& key : entry->keyCapabilities())
        keys.push_back({std::move(key.name), std::move(key.value)});
    impl->input = std::make_unique<TerminalInput>(impl->inputFd, charset, std::move(typedAhead),
                                                  std::move(keys), entry->predefinedKeyCount());
    impl->input->onColorReport(
        [painter = impl->painter.get()](const ColorReport& report) { painter->takeColorReport(report); });

    return {std::unique_ptr<PosixTerminal>(new PosixTerminal(std::move(impl))), {}};
}

void PosixTerminal::present(const ScreenBuffer& screen, const CursorState& cursor) {
    Impl& t = *m_impl;
    t.painter->setModel(screen, cursor);
    t.takeSignals();  // a resize or a resumption waiting here draws the new frame whole
    t.paint();
}

void PosixTerminal::presentLast(const ScreenBuffer& screen, const CursorState& cursor) {
    Impl& t = *m_impl;
    t.painter->setModel(screen, cursor);
    t.lastPending = true;
}

std::optional<Key> PosixTerminal::readInput(std::optional<std::chrono::milliseconds> wait) {
    Impl& t = *m_impl;
    std::optional<SteadyClock::time_point> deadline;
    if (wait) deadline = SteadyClock::now() + std::max(*wait, std::chrono::milliseconds{0});
    bool inputReported = false;
    for (;;) {
        t.takeSignals();
        if (t.ending) return Key::terminalLost();
        int timeout = -1;
        // While the terminal is given back nothing is read or written, and no wait runs out: the
        // time away does not count.
        if (!t.away) {
            t.dropKeysWhilePaused();
            // An interrupt waits until the screen can be seen.
            if (t.pendingInterrupts > 0 && !t.window.tooSmall()) {
                --t.pendingInterrupts;
                return Key::interrupt();
            }
            std::deque<Key>& keys = t.input->keys();
            if (keys.empty() && (t.input->hasUndecodedBytes() || inputReported)) {
                const bool readSomething = t.readAvailable(inputReported);
                if (readSomething) {
                    t.emptyWakeups = 0;
                } else if (inputReported && ++t.emptyWakeups >= kEmptyWakeupLimit) {
                    // The terminal says input is there, yet none ever comes: end of input.
                    t.ending = true;
                    t.gone = true;
                    continue;
                }
            }
            if (!keys.empty()) {
                Key key = std::move(keys.front());
                keys.pop_front();
                return key;
            }

            if (t.lastPending) t.paint();  // the program reads on after its last screen after all
            t.painter->writeFrame();       // a bell rung since the last frame
            timeout = pollTimeout(deadline);
            if (deadline && timeout == 0 && SteadyClock::now() >= *deadline) return std::nullopt;
        }
        pollfd fds[2] = {{t.away ? -1 : t.inputFd, POLLIN, 0}, {t.signals->wakeFd(), POLLIN, 0}};
        inputReported = false;
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno != EINTR && errno != EAGAIN) t.ending = t.gone = true;
            continue;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) t.ending = t.gone = true;
        if (fds[1].revents != 0) t.signalsWaiting = true;
        inputReported = (fds[0].revents & POLLIN) != 0;
    }
}

void PosixTerminal::beep() {
    m_impl->ringBell();
}

EndWatch PosixTerminal::endWatch() const {
    EndWatch watch{m_impl->signals.get(), m_impl->inputFd};
    Impl* session = m_impl.get();
    watch.signalsCame = [session] { session->takeSignals(); };
    return watch;
}

void PosixTerminal::discardInput() {
    Impl& t = *m_impl;
    t.takeSignals();
    if (!t.gone && !t.away) tcflush(t.inputFd, TCIFLUSH);
    t.input->clear();
    t.pendingInterrupts = 0;
}

bool PosixTerminal::standardErrorLost() const {
    const Impl& t = *m_impl;
    if (!t.gone && !hungUp(t.outputFd)) return false;
    struct stat error {};
    struct stat terminal {};
    return fstat(STDERR_FILENO, &error) == 0 && fstat(t.outputFd, &terminal) == 0 && S_ISCHR(error.st_mode) &&
           S_ISCHR(terminal.st_mode) && error.st_rdev == terminal.st_rdev;
}

void PosixTerminal::whenBack(std::function<void(std::chrono::milliseconds)> listener) {
    m_impl->backListener = std::move(listener);
}

}  // namespace kofferix
