// SPDX-License-Identifier: MIT
// kofferix-print: makes a PDF document of a report and writes it to a file or sends it to the print
// server. It reads the report's bytes (code page 437, as a printer gets them) on its standard input
// and exits with the program's error code: 0 when the document reached its target, 68 when the
// target cannot be reached (no font, no such destination, no server, a path that is no file), 57
// when the document could not be written or sent, 61 when the disk is full.
//
//   kofferix-print --pdf FILE [--title TITLE] [--signal-ready] < report
//   kofferix-print --queue DESTINATION [--title TITLE] [--signal-ready] < report
//   kofferix-print --default-queue
//   kofferix-print --help | --version      (exit 0)
//
// An empty DESTINATION is the print server's default destination; --default-queue prints its name.
// Why it failed it says on standard error, in a line of its own after its name.
//
// With --signal-ready it writes one byte to its standard output once the target has been checked,
// before it reads the report: a caller then knows the target is there before it writes.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/code_page.h"
#include "console/failure.h"
#include "console/print_companion_protocol.h"
#include "platform/document_file.h"
#include "print/page_layout.h"
#include "print/paper_size.h"
#include "print/pdf_document.h"
#include "print/print_queue.h"
#include "print/report_font.h"

namespace kofferix::printing {
namespace {

struct Request {
    std::optional<std::string> pdfFile;
    std::optional<std::string> queue;
    std::string title;
    bool signalReady = false;
    bool defaultQueue = false;
};

std::optional<Request> requestFrom(int count, char** arguments) {
    Request request;
    if (count == 2 && arguments[1] == companion::kDefaultQueueOption) {
        request.defaultQueue = true;
        return request;
    }
    for (int index = 1; index < count; ++index) {
        const std::string_view argument = arguments[index];
        const bool hasValue = index + 1 < count;
        if (argument == companion::kPdfOption && hasValue) {
            request.pdfFile = arguments[++index];
        } else if (argument == companion::kQueueOption && hasValue) {
            request.queue = arguments[++index];
        } else if (argument == companion::kTitleOption && hasValue) {
            request.title = arguments[++index];
        } else if (argument == companion::kSignalReadyOption) {
            request.signalReady = true;
        } else {
            return std::nullopt;
        }
    }
    if (request.pdfFile.has_value() == request.queue.has_value()) return std::nullopt;
    return request;
}

std::string utf8OfCodePage(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        text += utf8Of(static_cast<std::uint8_t>(byte));
    return text;
}

std::optional<std::string> readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// How long the print server may keep the companion waiting, in whole seconds: for the destination
// to be looked up, and then for the job to be taken. Each stays under the program's own wait for
// the companion, so that the companion says why before the program gives up on it.
constexpr unsigned kServerCheckSeconds = 3;
constexpr unsigned kServerPrintSeconds = 4;

// Ends the companion when the print server has kept it waiting too long. Some of the client
// library's requests wait on answers longer than the waits it is given, so a timer bounds them all.
void onServerSilent(int) {
    static constexpr char kMessage[] = "kofferix-print: the print server does not answer\n";
    static_cast<void>(::write(STDERR_FILENO, kMessage, sizeof kMessage - 1));
    ::_exit(kofferix::error::kDeviceUnavailable);
}

// Ends the companion after `seconds`, unless disarmed before with 0.
void watchTheServer(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = onServerSilent;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    ::alarm(seconds);
}

int fail(int code, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", companion::kProgramName, reason.c_str());
    return code;
}

// The name of the print server's default destination on standard output.
int showDefaultQueue() {
    int opened = 0;
    std::string reason;
    watchTheServer(kServerCheckSeconds);
    const std::unique_ptr<PrintQueue> queue = PrintQueue::open("", opened, reason);
    watchTheServer(0);
    if (!queue) return fail(opened, reason);
    std::printf("%s\n", queue->destination().c_str());
    return std::fflush(stdout) == 0 ? 0 : error::kDeviceIoError;
}

int run(const Request& request) {
    if (request.defaultQueue) return showDefaultQueue();
    const std::unique_ptr<ReportFont> font = ReportFont::find();
    if (!font) return fail(error::kDeviceUnavailable, "no monospaced font has every code page 437 glyph");
    const PaperSize paper = systemPaper(std::getenv("PAPERSIZE"), std::getenv("PAPERCONF"));

    std::filesystem::path file;
    std::unique_ptr<PrintQueue> queue;
    if (request.pdfFile) {
        file = documentFileFor(*request.pdfFile);
        if (const int checked = checkDocumentFile(file); checked != 0)
            return fail(checked, documentFileReason(file, checked));
    } else {
        int opened = 0;
        std::string reason;
        watchTheServer(kServerCheckSeconds);
        queue = PrintQueue::open(*request.queue, opened, reason);
        watchTheServer(0);
        if (!queue) return fail(opened, reason);
    }
    if (request.signalReady) {
        const char ready = companion::kReady;
        if (::write(STDOUT_FILENO, &ready, 1) != 1) return fail(error::kDeviceIoError, "cannot signal");
    }

    const std::optional<std::string> report = readAll(STDIN_FILENO);
    if (!report) return fail(error::kDeviceIoError, "cannot read the report");
    const std::string title = utf8OfCodePage(request.title);
    const std::optional<std::string> pdf = renderPdf(layOutPages(*report, kPageLines), paper, *font, title);
    if (!pdf) return fail(error::kDeviceUnavailable, "cannot make the PDF document");

    std::string reason;
    if (queue) watchTheServer(kServerPrintSeconds);
    const int code = queue ? queue->print(*pdf, title, reason) : replaceDocumentFile(file, *pdf);
    watchTheServer(0);
    if (code != 0) return fail(code, queue ? reason : documentFileReason(file, code));
    return 0;
}

}  // namespace
}  // namespace kofferix::printing

namespace {
constexpr const char* kUsage =
    "usage: kofferix-print (--pdf FILE | --queue DESTINATION) [--title TITLE]\n"
    "                      [--signal-ready] < report\n"
    "       kofferix-print --default-queue\n"
    "       kofferix-print --help | --version\n";
}  // namespace

int main(int argc, char** argv) {
    // Asked by hand: the answer on standard output, and success.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(
            "\n"
            "Makes a PDF document of a report (code page 437 text, as a printer gets it,\n"
            "on standard input) and writes it to FILE, or sends it to the print server's\n"
            "DESTINATION (\"\" for the default one). It is the helper kofferix starts to\n"
            "print; it exits 0 once the document reached its target, else with kofferix's\n"
            "error code: 68 no target to reach, 57 not written or sent, 61 the disk is full.\n",
            stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::puts("kofferix-print " KOFFERIX_VERSION);
        return 0;
    }
    const auto request = kofferix::printing::requestFrom(argc, argv);
    if (!request) {
        std::fputs(kUsage, stderr);
        return kofferix::error::kDeviceUnavailable;
    }
    return kofferix::printing::run(*request);
}
