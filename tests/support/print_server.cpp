// SPDX-License-Identifier: MIT
#include "print_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace kofferix::testing {

namespace {
using namespace std::chrono_literals;

// The temporary stream closes at the end of the statement, so the text has been handed to the
// system before the constructor's next step or cupsd itself uses the file. An existing file is
// replaced.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// A backend that copies the job's document to the file its device URI names, whole once done.
constexpr const char* kBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct tofile "Unknown" "Test file"'; exit 0; }
out=${DEVICE_URI#tofile:}
cat ${6:+"$6"} > "$out.part" && mv "$out.part" "$out"
)";
}  // namespace

// Tries the paths in order and takes the first this user may execute; start() returns false when
// there is none.
std::optional<std::filesystem::path> PrivatePrintServer::program() {
    for (const char* candidate : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"}) {
        if (::access(candidate, X_OK) == 0) return std::filesystem::path(candidate);
    }
    return std::nullopt;
}

// Lays out files only; no process runs until start(). Both arguments are moved from at once, so
// the body must use m_directory and m_queues.
PrivatePrintServer::PrivatePrintServer(std::filesystem::path directory, std::vector<Queue> queues,
                                       DefaultQueue defaultQueue)
    : m_directory(std::move(directory)), m_queues(std::move(queues)) {
    namespace fs = std::filesystem;
    // "bin/backend" makes "bin" too, which the symlink and the backend script need next.
    // Directories already there are accepted, but the symlink throws if "bin/daemon" exists, so
    // each server needs a directory of its own.
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "bin/backend"})
        fs::create_directories(m_directory / sub);
    // The scheduler runs its helpers from its ServerBin: the system's, and the test's backend.
    fs::create_directory_symlink("/usr/lib/cups/daemon", m_directory / "bin/daemon");
    // The script renames its ".part" file once the copy is complete, so waitForFile on outputOf()
    // cannot return on a half-written document. Without a sixth argument, cat takes the job from
    // standard input.
    writeFile(m_directory / "bin/backend/tofile", kBackend);
    // Owner-only: the scheduler runs the backend as root, who may write the test's directory.
    fs::permissions(m_directory / "bin/backend/tofile", fs::perms::owner_all);

    const std::string root = m_directory.string();
    // Listen must name the same path as socket(), since start() and jobTitles() connect there.
    writeFile(m_directory / "cupsd.conf", "Listen " + socket() +
                                              "\nBrowsing No\nWebInterface No\nLogLevel info\n"
                                              "DefaultAuthType None\n<Policy default>\n<Limit All>\n"
                                              "Order deny,allow\n</Limit>\n</Policy>\n");
    // Each path lies under the test's directory, which keeps the system's own spool and logs out
    // of use. ErrorLog must stay in step with the name that messages() reads.
    writeFile(m_directory / "cups-files.conf",
              "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root +
                  "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nTempDir " + root +
                  "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                  "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                  "/printcap\nSandboxing Relaxed\n");
    std::string printers;
    for (std::size_t index = 0; index < m_queues.size(); ++index) {
        const Queue& queue = m_queues[index];
        // Only the first queue can be the default. With queues a and b and DefaultQueue::first,
        // the blocks are "DefaultPrinter a" and "Printer b"; with none, both are "Printer". The
        // closing tag uses the same word.
        const char* block = index == 0 && defaultQueue == DefaultQueue::first ? "DefaultPrinter" : "Printer";
        // The URI's scheme selects the backend of that name in bin/backend, and the script strips
        // "tofile:" to get the path. Queue a in /tmp/t gives "tofile:/tmp/t/a.out", the file
        // outputOf("a") names.
        printers += std::string("<") + block + " " + queue.name +
                    ">\nDeviceURI tofile:" + outputOf(queue.name).string() + "\nState Idle\nAccepting " +
                    (queue.accepting ? "Yes" : "No") + "\nShared No\n</" + block + ">\n";
    }
    writeFile(m_directory / "printers.conf", printers);
}

// Whenever this returns false, no server is left running and m_pid is -1.
bool PrivatePrintServer::start() {
    const std::optional<std::filesystem::path> cupsd = program();
    if (!cupsd) return false;
    const std::string conf = (m_directory / "cupsd.conf").string();
    const std::string files = (m_directory / "cups-files.conf").string();
    const std::string log = (m_directory / "log/cupsd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of standard output: it copies that descriptor, so both streams share
    // one file and one write position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string name = cupsd->string();
    // Keeps cupsd in the foreground. Otherwise it would detach, and m_pid would name a launcher
    // that has already ended.
    std::string foreground = "-f";
    std::string confOption = "-c";
    std::string filesOption = "-s";
    std::string confPath = conf;
    std::string filesPath = files;
    char* arguments[] = {name.data(),     foreground.data(),  confOption.data(),
                         confPath.data(), filesOption.data(), filesPath.data(),
                         nullptr};
    const int started = posix_spawn(&m_pid, name.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error instead of setting errno, and may leave any value in m_pid, so
    // it is reset before stop() can use it.
    if (started != 0) {
        m_pid = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Looking for an early exit first ends the wait at once when cupsd rejects its
        // configuration, instead of after 20 seconds. The call also reaps the process, so its id
        // must be forgotten.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        // A connection that opens is the sign of readiness. The address is a socket path, so port
        // 0 plays no part; each attempt may take 1000 ms.
        if (http_t* http = httpConnect2(socket().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                        1000, nullptr)) {
            httpClose(http);
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    stop();
    return false;
}

void PrivatePrintServer::silence() {
    // The check matters: kill with -1 would signal every process this user may signal.
    if (m_pid > 0) ::kill(m_pid, SIGSTOP);
}

void PrivatePrintServer::goOn() {
    if (m_pid > 0) ::kill(m_pid, SIGCONT);
}

void PrivatePrintServer::stop() {
    // Makes a second call harmless, as when the destructor follows an explicit stop().
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::kill(m_pid, SIGCONT);  // a silenced server takes the request to end
    int status = 0;
    // Waits without a time limit; only an interrupting signal repeats the call.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

std::string PrivatePrintServer::messages() const {
    std::string text;
    // A log that does not exist yet adds nothing, so the text is empty before the first start().
    for (const char* name : {"log/cupsd.out", "log/error_log"}) {
        std::ifstream in(m_directory / name);
        text += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

std::vector<std::string> PrivatePrintServer::jobTitles(const std::string& queue) const {
    std::vector<std::string> titles;
    http_t* http =
        httpConnect2(socket().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    // A failed connection gives the same empty list as a queue without jobs.
    if (http == nullptr) return titles;
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones, so a
    // title stays visible after its document is written.
    const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int index = 0; index < count; ++index)
        titles.emplace_back(jobs[index].title != nullptr ? jobs[index].title : "");
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return titles;
}

// The file is checked before the clock, so even 0 seconds gives one look.
bool waitForFile(const std::filesystem::path& file, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace kofferix::testing
