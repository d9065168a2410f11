// SPDX-License-Identifier: MIT
#include "shell/report_ports.h"

#include <string_view>
#include <utility>

#include "console/failure.h"

namespace kofferix {

// Stands between the report and the real target: calls go on unchanged, and error codes from
// writing, ending and finishing are noted in the owner on their way back. It keeps a reference to
// the owner, so the WatchedPorts must outlive it.
class WatchedPorts::Target final : public OutputTarget {
public:
    Target(std::unique_ptr<OutputTarget> target, WatchedPorts& owner)
        : m_target(std::move(target)), m_owner(owner) {}
    TransferResult write(std::string_view bytes) override {
        const TransferResult result = m_target->write(bytes);
        if (result.error != 0) m_owner.note(result.error);
        return result;
    }
    int endInput() override { return m_owner.note(m_target->endInput()); }
    int finish() override { return m_owner.note(m_target->finish()); }
    std::string failureReason() const override { return m_target->failureReason(); }

private:
    std::unique_ptr<OutputTarget> m_target;
    WatchedPorts& m_owner;
};

OpenedPort WatchedPorts::open(int port, const std::string& documentTitle) {
    OpenedPort opened = m_ports.open(port, documentTitle);
    if (!opened.target) {
        // A port without a target counts as a refusal even when it gives no code; the caller still
        // gets the port's own answer.
        note(opened.error != 0 ? opened.error : error::kDeviceUnavailable);
        return opened;
    }
    return {std::make_unique<Target>(std::move(opened.target), *this), 0};
}

int WatchedPorts::note(int code) {
    // Only the first nonzero code stays: after 0, 5 and 7, failure() gives 5. The code is returned
    // as it came, so callers can pass it straight on.
    if (m_failure == 0) m_failure = code;
    return code;
}

namespace {
class KeepingTarget final : public OutputTarget {
public:
    // The text belongs to the KeepingPorts, so it is still there once the target is gone, and a
    // second report is added after the first.
    explicit KeepingTarget(std::string& kept) : m_bytes(kept) {}
    TransferResult write(std::string_view written) override {
        m_bytes += written;
        return {written.size(), 0};
    }
    int finish() override { return 0; }

private:
    std::string& m_bytes;
};
}  // namespace

OpenedPort KeepingPorts::open(int, const std::string&) {
    return {std::make_unique<KeepingTarget>(bytes), 0};
}

OpenedPort PdfPorts::open(int, const std::string& documentTitle) {
    Opened<OutputTarget> opened = m_outputs.openPdf(m_path, documentTitle);
    return {std::move(opened.target), opened.error};
}

}  // namespace kofferix
