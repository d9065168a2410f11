// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "platform/target_wait.h"
#include "platform/terminal_charset.h"
#include "platform/window_size.h"

namespace kofferix {

// The terminal on standard input and output, driven through termios, poll and signals: paints the
// console model with the sequences of the terminal's terminfo description, every cell as the glyph of
// its code-page-437 byte in the terminal's character set, and turns the keys it reads into key texts.
// Opening it takes the terminal over; destroying it gives the terminal back exactly as it was.
class PosixTerminal : public Terminal {
public:
    // What `open` gives: the terminal, or, when there is none to be had, the reason.
    struct Opened {
        std::unique_ptr<PosixTerminal> terminal;
        std::string error;
    };

    // The notice a terminal too small for the screen shows instead.
    static constexpr std::string_view kTooSmallNotice = kTooSmallWindowNotice;

    // Takes over the terminal on standard input and output; fails (with a one-line reason) when either
    // is not a terminal or the terminal type is unknown. A job started in the background first waits,
    // stopped, until it is brought to the foreground. Installs handlers for SIGINT (an interrupt),
    // SIGTERM and SIGHUP (the end), SIGWINCH (a redraw), SIGTSTP and SIGCONT (the terminal given back
    // for a stop and taken again after it) and every other signal that ends the process (restore,
    // then die of it); SIGXFSZ is ignored. The character set is the one KOFFERIX_CHARSET names, else
    // `charset`, else the locale's.
    static Opened open(const NamedCharset& charset = {});

    // Ends the session: gives the terminal back where it is still there and the program's (leaves the
    // alternate screen, shows the cursor in its own shape and colour, resets the attributes), with
    // the screen the program ended on where it said so and a clear last line for the shell otherwise;
    // restores the terminal mode saved at the start and the signal handlers that were there before.
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    // Shows the model, sending only the cells that changed since the last frame, and the cursor.
    void present(const ScreenBuffer& screen, const CursorState& cursor) override;
    // Takes the model the program ends on: it goes out with the reset, in the same write, unless the
    // program shows something else or reads a key before.
    void presentLast(const ScreenBuffer& screen, const CursorState& cursor) override;
    // The next key, interrupt or hang-up, blocking on the terminal and the signals for at most `wait`;
    // a resize meanwhile redraws at once. After a hang-up or a termination request every call returns
    // a hang-up. A stop request gives the terminal back and stops the process; when it goes on in the
    // foreground the terminal is taken again and the whole screen drawn afresh. While the terminal is
    // given back (stopped, or resumed in the background) nothing is read or drawn and `wait` does not
    // run out: the call returns once the terminal is the program's again.
    std::optional<Key> readInput(std::optional<std::chrono::milliseconds> wait) override;
    // Sounds the terminal's bell.
    void beep() override;
    // Drops every key typed and not yet read, a pending break included.
    void discardInput() override;

    // What a wait elsewhere (a slow printer) watches to end with the session: its hang-up and
    // termination signals and the terminal's loss; the session acts on its other signals meanwhile (a
    // stop, a resize). Valid while the terminal is open.
    EndWatch endWatch() const;

    // Whether standard error is this terminal and the terminal is gone: a message there would reach
    // nobody, and is not tried.
    bool standardErrorLost() const;

    // Calls `listener` with the time the terminal was given back for, each time the session takes it
    // again after a stop: a pause need not count that time.
    void whenBack(std::function<void(std::chrono::milliseconds away)> listener);

private:
    struct Impl;
    explicit PosixTerminal(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kofferix
