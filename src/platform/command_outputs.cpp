// SPDX-License-Identifier: MIT
#include "platform/command_outputs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "platform/document_file.h"
#include "platform/path_trust.h"
#include "platform/print_companion.h"
#include "platform/system_error_code.h"
#include "platform/write_all.h"

namespace kofferix {

namespace {
// A descriptor the process keeps open, taking each write as it comes.
class DescriptorTarget final : public OutputTarget {
public:
    explicit DescriptorTarget(int fd) : m_fd(fd) {}
    TransferResult write(std::string_view bytes) override {
        // A short count without an errno still counts as a failure: 4 of 10 bytes written with
        // systemError 0 gives kDeviceIoError, so a partial write never returns code 0.
        const WriteAllResult result = writeAll(::write, m_fd, bytes);
        const int code = result.written == bytes.size() ? 0
                         : result.systemError != 0
                             ? systemErrorCode(result.systemError, SystemAction::transfer)
                             : error::kDeviceIoError;
        return {result.written, code};
    }
    int finish() override { return 0; }

private:
    // Borrowed: this class has no destructor that closes it, so standard output stays open for
    // later targets.
    int m_fd;
};

// A file replaced whole by every byte written, once finished; left as it was otherwise.
class ReplacingTarget final : public OutputTarget {
public:
    explicit ReplacingTarget(std::filesystem::path file) : m_file(std::move(file)) {}
    TransferResult write(std::string_view bytes) override {
        // Nothing reaches the disk here, so the bytes are reported as taken and a full disk or
        // failed write shows up only in finish(). Dropping the target without finish() leaves the
        // old file untouched.
        m_bytes += bytes;
        return {bytes.size(), 0};
    }
    int finish() override { return printing::replaceDocumentFile(m_file, m_bytes); }

private:
    std::filesystem::path m_file;
    std::string m_bytes;
};

// A PDF document made into a file of its own that nobody else sees, then copied to standard output
// once it is made: the companion replaces a file, and standard output may be a pipe.
class PdfToDescriptor final : public OutputTarget {
public:
    PdfToDescriptor(std::unique_ptr<OutputTarget> companion, std::filesystem::path scratch, int fd)
        : m_companion(std::move(companion)), m_scratch(std::move(scratch)), m_fd(fd) {}
    // Removes the scratch file on every way out, also when the companion or the copy failed.
    ~PdfToDescriptor() override { ::unlink(m_scratch.c_str()); }
    PdfToDescriptor(const PdfToDescriptor&) = delete;
    PdfToDescriptor& operator=(const PdfToDescriptor&) = delete;

    TransferResult write(std::string_view bytes) override { return m_companion->write(bytes); }
    // Closes the companion's input first, because the document is copied only after the companion
    // reports success. m_ended keeps a later call, such as the one from finish(), from sending the
    // document twice.
    int endInput() override {
        if (m_ended) return 0;
        m_ended = true;
        const int made = m_companion->endInput();
        return made != 0 ? made : copyOut();
    }
    int finish() override {
        // Ends the input for callers that did not do so themselves. The companion is finished even
        // after an error here, and the earlier error is the one returned.
        const int ended = endInput();
        const int finished = m_companion->finish();
        return ended != 0 ? ended : finished;
    }

private:
    int copyOut() {
        // Opened by name only now: the companion replaces the file, so a descriptor taken when the
        // scratch file was created could still refer to the old, empty one.
        const int in = ::open(m_scratch.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return error::kDeviceIoError;
        char buffer[65536];
        int code = 0;
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            // A read interrupted by a signal has lost nothing and is simply repeated.
            if (got < 0 && errno == EINTR) continue;
            // Zero is the end of the file and leaves code at 0; a negative count is a real read
            // error.
            if (got <= 0) {
                if (got < 0) code = error::kDeviceIoError;
                break;
            }
            const WriteAllResult sent =
                writeAll(::write, m_fd, std::string_view(buffer, static_cast<std::size_t>(got)));
            // Stops at the first chunk not sent whole; going on would leave a gap in the output.
            if (sent.written != static_cast<std::size_t>(got)) {
                code = sent.systemError != 0 ? systemErrorCode(sent.systemError, SystemAction::transfer)
                                             : error::kDeviceIoError;
                break;
            }
        }
        ::close(in);
        return code;
    }

    std::unique_ptr<OutputTarget> m_companion;
    std::filesystem::path m_scratch;
    int m_fd;
    bool m_ended = false;
};

// A new empty file for a document on its way to standard output, in $TMPDIR (else /tmp).
std::filesystem::path scratchFile() {
    const char* directory = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset; otherwise the pattern would point into the
    // root directory.
    std::string pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                          "/kofferix-list.XXXXXX";
    // Overwrites the six X's in pattern with the name chosen and creates the file in the same
    // step, so no existing file is reused.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // The empty path tells openPdf that no file could be made.
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}
}  // namespace

PosixCommandOutputs::PosixCommandOutputs(std::filesystem::path baseDirectory,
                                         std::filesystem::path printCompanion, int standardOutput,
                                         SystemCalls calls)
    : m_base(std::move(baseDirectory)),
      m_companion(std::move(printCompanion)),
      m_standardOutput(standardOutput),
      m_calls(calls) {}

bool PosixCommandOutputs::standardOutputIsTerminal() {
    return ::isatty(m_standardOutput) == 1;
}

Opened<OutputTarget> PosixCommandOutputs::openStandardOutput() {
    return {std::make_unique<DescriptorTarget>(m_standardOutput), 0};
}

Opened<OutputTarget> PosixCommandOutputs::openReplacing(const std::string& path) {
    // An absolute path replaces the base: with base /home/u, "list.txt" becomes /home/u/list.txt,
    // while "/srv/list.txt" stays as it is.
    const std::filesystem::path given = std::filesystem::absolute(m_base) / path;
    // A link another user planted in a shared folder is not followed: the list would land where its
    // maker chose.
    if (checkLinks(m_calls, given.string()) != 0) return {nullptr, error::kPermissionDenied};
    // Resolved only after the link check, which has to see the links as given. Without resolving,
    // the final rename would replace a link instead of the file it leads to.
    const std::filesystem::path file = printing::documentFileFor(given);
    // Checked at opening so that an unusable destination is refused before the command produces
    // its output; replaceDocumentFile checks again when the bytes are written.
    if (const int refused = printing::checkDocumentFile(file); refused != 0) return {nullptr, refused};
    return {std::make_unique<ReplacingTarget>(file), 0};
}

Opened<OutputTarget> PosixCommandOutputs::openPdf(const std::string& path, const std::string& documentTitle) {
    const std::filesystem::path companion = m_companion.empty() ? findPrintCompanion() : m_companion;
    // An empty path asks for the document on standard output, by way of the scratch file below.
    if (!path.empty()) {
        const CompanionDocument document{CompanionDocument::Kind::pdfFile,
                                         (std::filesystem::absolute(m_base) / path).string()};
        if (checkLinks(m_calls, document.target) != 0) return {nullptr, error::kPermissionDenied};
        OpenedPort opened = openCompanion(document, documentTitle, companion);
        return {std::move(opened.target), opened.error};
    }
    std::filesystem::path scratch = scratchFile();
    if (scratch.empty()) return {nullptr, error::kDeviceUnavailable};
    OpenedPort opened = openCompanion(CompanionDocument{CompanionDocument::Kind::pdfFile, scratch.string()},
                                      documentTitle, companion);
    // No PdfToDescriptor owns the scratch file yet, so it has to be removed here.
    if (!opened.target) {
        ::unlink(scratch.c_str());
        return {nullptr, opened.error};
    }
    // From here on the returned target owns both the companion and the scratch file.
    return {std::make_unique<PdfToDescriptor>(std::move(opened.target), std::move(scratch), m_standardOutput),
            0};
}

}  // namespace kofferix
