// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kofferix {

// A child process on a pseudo-terminal of its own, for tests that drive the real terminal: send it
// keys, read what it paints, resize its window, hang up on it, collect its exit status.
class PtySession {
public:
    // The terminal the child gets.
    struct Options {
        int rows = 24;
        int columns = 80;
        std::string term = "xterm-256color";
        std::string locale = "C.UTF-8";        // LC_ALL: the terminal takes UTF-8 unless a test says not
        std::vector<std::string> environment;  // extra "NAME=value" entries
        std::string workingDirectory;          // empty: the test's own
        std::optional<rlim_t> fileSizeLimit;   // the largest file the child may write, in bytes
    };

    // Starts the program `argv` (argv[0] is its path) on a new pseudo-terminal; empty when that fails.
    static std::unique_ptr<PtySession> spawn(const std::vector<std::string>& argv, const Options& options);
    // Runs `body` in a child process on a new pseudo-terminal; its result is the exit status.
    static std::unique_ptr<PtySession> run(const std::function<int()>& body, const Options& options);

    // Kills a child still running and closes the terminal.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Writes `bytes` to the child's keyboard.
    void send(std::string_view bytes);
    // Reads output until it holds `text` after position `from`, or `timeout` has passed; says which.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout, std::size_t from = 0);
    // Everything the child has written so far (as far as it has been read).
    const std::string& output() const { return m_output; }
    // Reads whatever output arrives within `duration`.
    void drain(std::chrono::milliseconds duration);
    // When the last output read so far arrived.
    std::chrono::steady_clock::time_point lastOutputTime() const { return m_lastOutputTime; }

    // Changes the window size; the child gets SIGWINCH.
    void resize(int rows, int columns);
    // Sends `signal` to the child.
    void signal(int signal) const;
    // Closes the terminal's master side: the child's terminal hangs up.
    void hangUp();
    // The child's terminal modes as they stand now; empty once the terminal is closed.
    std::optional<termios> modes() const;
    // The modes the terminal had before the child began.
    std::optional<termios> initialModes() const { return m_initialModes; }

    // Waits up to `timeout` for the child to end, reading its output meanwhile; its wait status
    // (as waitpid gives it) or empty on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    // The child's process id.
    pid_t pid() const { return m_pid; }
    // When spawn started the program (the moment of its call to start it); empty for run, or when
    // the child did not say.
    std::optional<std::chrono::steady_clock::time_point> execTime() const { return m_execTime; }

private:
    PtySession(pid_t pid, int master) : m_pid(pid), m_master(master) {}
    static std::unique_ptr<PtySession> start(const std::function<void()>& child, const Options& options);
    static std::unique_ptr<PtySession> spawnForked(const std::vector<std::string>& argv,
                                                   const Options& options);
    bool readSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_output;
    std::chrono::steady_clock::time_point m_lastOutputTime{};
    std::optional<int> m_status;
    std::optional<std::chrono::steady_clock::time_point> m_execTime;
    std::optional<termios> m_initialModes;
};

}  // namespace kofferix
