// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kofferix::testing {

// A print server (cupsd) of the test's own: its configuration, spool and logs in `directory`, and
// listening on a local socket there only. Its queues write each job's document to the file
// "<queue>.out" in `directory`; the first queue is the default one, unless the server is to have none.
class PrivatePrintServer {
public:
    struct Queue {
        std::string name;
        bool accepting = true;
    };
    enum class DefaultQueue { first, none };

    // The cupsd program, or nothing when it is not installed.
    static std::optional<std::filesystem::path> program();

    PrivatePrintServer(std::filesystem::path directory, std::vector<Queue> queues,
                       DefaultQueue defaultQueue = DefaultQueue::first);
    ~PrivatePrintServer() { stop(); }
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    // Starts the server and waits until it takes connections; false when it did not come up.
    bool start();
    // Stops the server and waits until it has gone.
    void stop();
    // Stops the server's process without ending it: it still takes connections on its socket (the
    // system does that), but answers nothing until it goes on.
    void silence();
    void goOn();

    // The socket's path, for CUPS_SERVER.
    std::string socket() const { return (m_directory / "cups.sock").string(); }
    std::filesystem::path outputOf(const std::string& queue) const { return m_directory / (queue + ".out"); }
    // What the server said on its standard error, and its error log.
    std::string messages() const;
    // The titles of the jobs the queue got, first to last.
    std::vector<std::string> jobTitles(const std::string& queue) const;

private:
    std::filesystem::path m_directory;
    std::vector<Queue> m_queues;
    pid_t m_pid = -1;
};

// Waits, for `seconds` at most, until `file` exists; true when it does.
bool waitForFile(const std::filesystem::path& file, int seconds);

}  // namespace kofferix::testing
