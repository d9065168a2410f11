// SPDX-License-Identifier: MIT
#include "support/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace kofferix {

namespace {
// The settings folder the children get: none, so that no test reads the settings file of whoever
// runs it; a test that wants one names it among the options' environment.
constexpr const char* kNoConfigHome = "/nonexistent";
}  // namespace

using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// A new pseudo-terminal of the size of `options`, and the modes it has before any child can change
// them.
struct NewTerminal {
    // Plain descriptors without a destructor: start() and spawn() must close both on failure, and
    // on success keep only the master.
    int master = -1;
    int slave = -1;
    std::optional<termios> initialModes;
};

std::optional<NewTerminal> openTerminal(const PtySession::Options& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    NewTerminal terminal;
    // The size is set as the terminal is created, so the child's first size query already gets the
    // values from the options.
    if (openpty(&terminal.master, &terminal.slave, nullptr, nullptr, &size) != 0) return std::nullopt;
    termios modes{};
    // On Linux, asking the master yields the modes of the child's side. A failure here only leaves
    // initialModes empty; the terminal is still used.
    if (tcgetattr(terminal.master, &modes) == 0) terminal.initialModes = modes;
    return terminal;
}

}  // namespace

// The forking path shared by run() and spawnForked(). The parent returns with a session while the
// child prepares its terminal and environment, then calls `child`. Setup failures in the child
// therefore appear as exit statuses 124 to 126, not as a null session.
std::unique_ptr<PtySession> PtySession::start(const std::function<void()>& child, const Options& options) {
    std::fflush(nullptr);  // the child must not write out the parent's buffered output again
    const auto terminal = openTerminal(options);
    if (!terminal) return nullptr;
    const int master = terminal->master;
    const int slave = terminal->slave;
    const pid_t pid = fork();
    if (pid < 0) {
        close(master);
        close(slave);
        return nullptr;
    }
    if (pid == 0) {
        // If the child kept a copy of the master, hangUp() in the parent would not close the last
        // one and the terminal would not hang up.
        close(master);
        // Starts a new session, makes the slave its controlling terminal and puts it on
        // descriptors 0 to 2. Failures leave through _exit, so the exit handlers copied from the
        // test process do not run.
        if (login_tty(slave) != 0) _exit(124);
        setenv("TERM", options.term.c_str(), 1);
        // Many terminal programs prefer these two variables to the real window size, which would
        // hide the options' size and later resize() calls.
        unsetenv("LINES");
        unsetenv("COLUMNS");
        setenv("LC_ALL", options.locale.c_str(), 1);
        unsetenv("KOFFERIX_CHARSET");
        setenv("XDG_CONFIG_HOME", kNoConfigHome, 1);
        // Comes after the defaults so that an entry can replace them. putenv keeps the pointer
        // itself, so the strings in `options` must stay alive while the child uses its
        // environment.
        for (const std::string& entry : options.environment)
            putenv(const_cast<char*>(entry.c_str()));
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
        if (options.fileSizeLimit) {
            // Soft and hard limit are equal, so an unprivileged child cannot raise it again.
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        child();
        // Reached only when `child` returns, as after a failed execv in spawnForked(); run() exits
        // by itself with the body's status.
        _exit(127);
    }
    // While the parent held the slave, reads from the master would not report that the child's
    // side had closed.
    close(slave);
    // Programs started later must not inherit the master, or the terminal would stay open after
    // hangUp().
    fcntl(master, F_SETFD, FD_CLOEXEC);
    auto session = std::unique_ptr<PtySession>(new PtySession(pid, master));
    session->m_initialModes = terminal->initialModes;
    return session;
}

namespace {

// The environment of a child on the terminal of `options`: this process's, with the terminal type,
// the locale and the extra entries of `options` (each "NAME=value" in place of NAME's value).
std::vector<std::string> childEnvironment(const PtySession::Options& options) {
    std::vector<std::string> entries;
    // Without '=', find returns npos and the whole entry is the name: "A=b" and "A" both give "A".
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    const std::vector<std::string_view> replaced = {
        "TERM", "LINES", "COLUMNS", "LC_ALL", "KOFFERIX_CHARSET", "XDG_CONFIG_HOME"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        // Inherited values are dropped instead of left beside the new ones, because getenv usually
        // returns the first match. LINES, COLUMNS and KOFFERIX_CHARSET come back only if the
        // options name them.
        const bool overridden = std::find(replaced.begin(), replaced.end(), name) != replaced.end() ||
                                std::any_of(options.environment.begin(), options.environment.end(),
                                            [&](const std::string& extra) { return nameOf(extra) == name; });
        if (!overridden) entries.emplace_back(*entry);
    }
    entries.push_back("TERM=" + options.term);
    entries.push_back("LC_ALL=" + options.locale);
    // The default is left out when the options name this variable, since placed earlier it would
    // win the lookup.
    if (std::none_of(options.environment.begin(), options.environment.end(),
                     [&](const std::string& extra) { return nameOf(extra) == "XDG_CONFIG_HOME"; }))
        entries.push_back(std::string("XDG_CONFIG_HOME=") + kNoConfigHome);
    // An entry without '=' is not passed on, but the filter above has already dropped the
    // inherited variable, so "HOME" alone unsets HOME, as glibc's putenv does in start().
    for (const std::string& extra : options.environment)
        if (extra.find('=') != std::string::npos) entries.push_back(extra);
    return entries;
}

// The pointers lead into `texts`, which must outlive them and not be changed while they are in
// use. The null at the end is what exec needs to find the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// argv must not be empty: its first entry is the path to run, and PATH is not searched.
std::unique_ptr<PtySession> PtySession::spawn(const std::vector<std::string>& argv, const Options& options) {
    // A file size limit needs the child's own code between fork and exec.
    if (options.fileSizeLimit) return spawnForked(argv, options);
    // Otherwise the program is started as a shell would start it, without copying this process
    // (whose fork would cost more than a small program's start): a new session whose controlling
    // terminal is the pseudo-terminal, opened by name after setsid.
    const auto terminal = openTerminal(options);
    if (!terminal) return nullptr;
    const int master = terminal->master;
    const int slave = terminal->slave;
    // With both marked, the program keeps only the three standard descriptors that the file
    // actions set up.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    const char* slaveName = ttyname(slave);
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The new session is created before the file actions run. Opening the slave by name then makes
    // it the controlling terminal on Linux, because the opener leads a session that has none.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    bool ready = slaveName != nullptr;
    // The directory changes before the program is executed, so a relative argv[0] is looked up
    // from the new directory.
    if (ready && !options.workingDirectory.empty())
        ready = posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str()) == 0;
    // The chain stops at the first failure, and the program is then not started. Standard input
    // must be opened first, because the other two are copies of it.
    ready = ready && posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slaveName, O_RDWR, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO) == 0;
    std::fflush(nullptr);
    pid_t pid = -1;
    // Taken before the call, since the program may already be running when posix_spawn returns.
    // The cost of starting it is thus part of any time measured from execTime().
    const auto started = steady_clock::now();
    if (ready && posix_spawn(&pid, argumentPointers[0], &actions, &attributes, argumentPointers.data(),
                             environmentPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(slave);
    if (pid < 0) {
        close(master);
        return nullptr;
    }
    auto session = std::unique_ptr<PtySession>(new PtySession(pid, master));
    session->m_execTime = started;
    session->m_initialModes = terminal->initialModes;
    return session;
}

std::unique_ptr<PtySession> PtySession::spawnForked(const std::vector<std::string>& argv,
                                                    const Options& options) {
    // The child tells the moment it calls execv through a pipe that the call closes.
    int clockPipe[2] = {-1, -1};
    // The close-on-exec flag is what makes a successful execv close the child's ends.
    if (pipe2(clockPipe, O_CLOEXEC) != 0) return nullptr;
    auto session = start(
        [&argv, &clockPipe] {
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            // Read after the arguments are built, so that work is not counted. The raw count can
            // cross to the parent because both processes read the same monotonic clock on Linux.
            const auto ticks = steady_clock::now().time_since_epoch().count();
            [[maybe_unused]] const ssize_t told = write(clockPipe[1], &ticks, sizeof ticks);
            // On failure this returns and start() ends the child with 127; the caller still gets a
            // session, with execTime set.
            execv(args[0], args.data());
        },
        options);
    // Must come before the read: with the parent's write end open, a child that exits during setup
    // would never produce an end of file, and the read would block forever.
    close(clockPipe[1]);
    if (session) {
        steady_clock::rep ticks = 0;
        ssize_t got = 0;
        do {
            got = read(clockPipe[0], &ticks, sizeof ticks);
        } while (got < 0 && errno == EINTR);
        // A child that ended before writing gives 0 bytes, and execTime stays empty.
        if (got == static_cast<ssize_t>(sizeof ticks))
            session->m_execTime = steady_clock::time_point(steady_clock::duration(ticks));
    }
    close(clockPipe[0]);
    return session;
}

// The body works on a copy of this process's memory, so the test sees only its output and status,
// not changed variables.
std::unique_ptr<PtySession> PtySession::run(const std::function<int()>& body, const Options& options) {
    return start(
        [&body] {
            const int status = body();
            // _exit does not flush stdio, so text still buffered by the body would be lost. Only
            // the low 8 bits of the status survive: 256 arrives as 0.
            std::fflush(nullptr);
            _exit(status);
        },
        options);
}

PtySession::~PtySession() {
    // Once m_status is set the child has been reaped and its id may belong to another process, so
    // it must not be signalled.
    if (!m_status && m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_master >= 0) close(m_master);
}

// The terminal may accept only part of the bytes, so the rest is sent in further rounds. After
// hangUp() this does nothing, and a write error ends it without a report.
void PtySession::send(std::string_view bytes) {
    while (!bytes.empty() && m_master >= 0) {
        const ssize_t n = write(m_master, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// False covers a timeout, a closed terminal and an error alike, so callers use m_status to learn
// whether the child has ended. One call adds at most 4096 bytes.
bool PtySession::readSome(int timeoutMs) {
    if (m_master < 0) return false;
    pollfd fd{m_master, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the child's side is closed
    m_output.append(buffer, static_cast<std::size_t>(n));
    m_lastOutputTime = steady_clock::now();
    return true;
}

bool PtySession::waitForOutput(std::string_view text, milliseconds timeout, std::size_t from) {
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        // Searches the collected output, not just the newest piece, so a text split over two reads
        // is found. A `from` beyond the end simply waits for more output.
        if (m_output.size() >= from && m_output.find(text, from) != std::string::npos) return true;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return false;
        // Waits are cut to 50 ms so that the child's exit is noticed: with 120 ms left, this round
        // waits at most 50.
        if (!readSome(static_cast<int>(std::min<long long>(left, 50)))) {
            // The status is recorded at the end of a round, so at least one more read follows the
            // exit. Only when that brings nothing is the search given up early.
            if (m_status) return false;
            usleep(5'000);  // the child's side may be closed while it still runs
        }
        if (!m_status) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
        }
    }
}

// Lasts the full duration even when output stops sooner.
void PtySession::drain(milliseconds duration) {
    const auto deadline = steady_clock::now() + duration;
    while (steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        readSome(static_cast<int>(std::max<long long>(left, 0)));
    }
}

void PtySession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel sends SIGWINCH only when the size really changes.
    if (m_master >= 0) ioctl(m_master, TIOCSWINSZ, &size);
}

void PtySession::signal(int signal) const {
    if (m_pid > 0 && !m_status) kill(m_pid, signal);
}

void PtySession::hangUp() {
    if (m_master >= 0) close(m_master);
    // Turns later sends, reads and resizes into no-ops and keeps the destructor from closing the
    // descriptor again. Output read before remains available.
    m_master = -1;
}

std::optional<termios> PtySession::modes() const {
    termios modes{};
    if (m_master < 0 || tcgetattr(m_master, &modes) != 0) return std::nullopt;
    return modes;
}

// Once the child has been reaped, later calls return the stored status. It is still encoded: on
// Linux, exit status 3 is 768, so use WIFEXITED and WEXITSTATUS.
std::optional<int> PtySession::waitForExit(milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_status = status;
            break;
        }
        if (steady_clock::now() >= deadline) return std::nullopt;
        // Reading is part of the waiting: a child blocked on a full terminal buffer could not
        // exit. The sleep prevents a busy loop when the terminal is closed and reads fail at once.
        if (!readSome(20)) usleep(10'000);
    }
    // Collects what the child wrote just before it ended, so output() includes its last words.
    while (readSome(0)) {
    }
    return m_status;
}

}  // namespace kofferix
