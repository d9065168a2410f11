// SPDX-License-Identifier: MIT
#include "print/print_queue.h"

#include <cups/cups.h>

#include <cstring>
#include <utility>

#include "console/failure.h"

namespace kofferix::printing {

namespace {
// Gives up a wait on the server at its first timeout instead of waiting on.
int giveUp(http_t*, void*) {
    return 0;
}
}  // namespace

struct PrintQueue::Connection {
    http_t* http = nullptr;
    std::string destination;
    ~Connection() {
        if (http != nullptr) httpClose(http);
    }
};

PrintQueue::PrintQueue(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

PrintQueue::~PrintQueue() = default;

std::unique_ptr<PrintQueue> PrintQueue::open(const std::string& name, int& error) {
    error = error::kDeviceUnavailable;
    auto connection = std::make_unique<Connection>();
    connection->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    kConnectMilliseconds, nullptr);
    if (connection->http == nullptr) return nullptr;
    httpSetTimeout(connection->http, kAnswerSeconds, giveUp, nullptr);
    cups_dest_t* destination =
        cupsGetNamedDest(connection->http, name.empty() ? nullptr : name.c_str(), nullptr);
    if (destination == nullptr) return nullptr;
    connection->destination = destination->name;
    cupsFreeDests(1, destination);
    error = 0;
    return std::unique_ptr<PrintQueue>(new PrintQueue(std::move(connection)));
}

int PrintQueue::print(std::string_view pdf, const std::string& documentName) {
    http_t* http = m_connection->http;
    const char* destination = m_connection->destination.c_str();
    const int job = cupsCreateJob(http, destination, kJobTitle, 0, nullptr);
    if (job == 0) return error::kDeviceUnavailable;
    if (cupsStartDocument(http, destination, job, documentName.c_str(), CUPS_FORMAT_PDF, 1) ==
        HTTP_STATUS_CONTINUE) {
        const bool written = cupsWriteRequestData(http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
        // The document is finished after a failed write too, which reads the server's answer and
        // leaves the connection ready for the cancellation.
        const bool finished = cupsFinishDocument(http, destination) == IPP_STATUS_OK;
        if (written && finished) return 0;
    }
    cupsCancelJob2(http, destination, job, 0);
    return error::kDeviceIoError;
}

}  // namespace kofferix::printing
