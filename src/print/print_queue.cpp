// SPDX-License-Identifier: MIT
#include "print/print_queue.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "console/failure.h"
#include "console/print_companion_protocol.h"

namespace kofferix::printing {

namespace {
constexpr const char* kNoAnswer = "the print server does not answer";
constexpr const char* kNotRunning = "the print server is not running";

// Gives up a wait on the server at its first timeout instead of waiting on, and keeps that it did.
int giveUp(http_t*, void* timedOut) {
    *static_cast<bool*>(timedOut) = true;
    return 0;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// The server's words for its last refusal, or nothing when it gave none.
std::string serverWords() {
    const char* words = cupsLastErrorString();
    return words != nullptr && *words != '\0' ? std::string(": ") + words : std::string();
}
}  // namespace

struct PrintQueue::Connection {
    http_t* http = nullptr;
    std::string destination;
    bool timedOut = false;  // a wait on the server was given up
    ~Connection() {
        if (http != nullptr) httpClose(http);
    }
};

PrintQueue::PrintQueue(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

PrintQueue::~PrintQueue() = default;

std::unique_ptr<PrintQueue> PrintQueue::open(const std::string& name, int& error, std::string& reason) {
    error = error::kDeviceUnavailable;
    auto connection = std::make_unique<Connection>();
    const auto start = std::chrono::steady_clock::now();
    connection->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    kConnectMilliseconds, nullptr);
    if (connection->http == nullptr) {
        // A server that is not there refuses at once; one that is there but silent lets the wait run out.
        const bool waitedOut = errno == ETIMEDOUT || std::chrono::steady_clock::now() - start >=
                                                         std::chrono::milliseconds(kConnectMilliseconds);
        reason = waitedOut ? kNoAnswer : kNotRunning;
        return nullptr;
    }
    httpSetTimeout(connection->http, kAnswerSeconds, giveUp, &connection->timedOut);
    cups_dest_t* destination =
        cupsGetNamedDest(connection->http, name.empty() ? nullptr : name.c_str(), nullptr);
    if (destination == nullptr) {
        if (connection->timedOut) {
            reason = kNoAnswer;
        } else if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
                   cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
            reason = "the print server refused" + serverWords();
        } else {
            reason = name.empty() ? std::string(companion::kNoDefaultQueue)
                                  : "print queue " + inQuotes(name) + " unknown";
        }
        return nullptr;
    }
    connection->destination = destination->name;
    cupsFreeDests(1, destination);
    error = 0;
    return std::unique_ptr<PrintQueue>(new PrintQueue(std::move(connection)));
}

const std::string& PrintQueue::destination() const {
    return m_connection->destination;
}

int PrintQueue::print(std::string_view pdf, const std::string& documentName, std::string& reason) {
    http_t* http = m_connection->http;
    const char* destination = m_connection->destination.c_str();
    const std::string queue = "print queue " + inQuotes(m_connection->destination);
    const int job = cupsCreateJob(http, destination, kJobTitle, 0, nullptr);
    if (job == 0) {
        if (m_connection->timedOut) {
            reason = kNoAnswer;
        } else if (cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
            reason = queue + " takes no jobs";
        } else {
            reason = queue + " refused the job" + serverWords();
        }
        return error::kDeviceUnavailable;
    }
    if (cupsStartDocument(http, destination, job, documentName.c_str(), CUPS_FORMAT_PDF, 1) ==
        HTTP_STATUS_CONTINUE) {
        const bool written = cupsWriteRequestData(http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
        // The document is finished after a failed write too, which reads the server's answer and
        // leaves the connection ready for the cancellation.
        const bool finished = cupsFinishDocument(http, destination) == IPP_STATUS_OK;
        if (written && finished) return 0;
    }
    reason = m_connection->timedOut ? std::string(kNoAnswer)
                                    : queue + " did not take the document" + serverWords();
    cupsCancelJob2(http, destination, job, 0);
    return error::kDeviceIoError;
}

}  // namespace kofferix::printing
