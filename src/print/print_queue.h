// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

// A destination of the system's print server, reached through the CUPS client library.
namespace kofferix::printing {

// The waits on the print server: for the connection, and for each answer.
inline constexpr int kConnectMilliseconds = 2000;
inline constexpr double kAnswerSeconds = 2.0;

// The title every job gets.
inline constexpr const char* kJobTitle = "KOFFERIX packing list";

// A connection to the print server (CUPS_SERVER, the client.conf, or the local default) and one of
// its destinations.
class PrintQueue {
public:
    // Connects and looks the destination up: `name`, or the default destination when empty. Returns
    // nullptr, `error` 68 and the reason in a few words, when the server is not running, does not
    // answer, or has no such destination.
    static std::unique_ptr<PrintQueue> open(const std::string& name, int& error, std::string& reason);
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    // Sends `pdf` as one job of one document named `documentName`. Returns 0; 68 when the job cannot
    // be created; 57 when the document cannot be sent (the job is then cancelled); `reason` then
    // says why.
    int print(std::string_view pdf, const std::string& documentName, std::string& reason);

    // The destination's name, as the server has it.
    const std::string& destination() const;

private:
    struct Connection;
    explicit PrintQueue(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

}  // namespace kofferix::printing
