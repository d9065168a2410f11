// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/file_system.h"

namespace kofferix::testing {

// A file system with no files: every open is refused with 53 "File not found".
class NoFiles final : public FileSystem {
public:
    Opened<InputFile> openForReading(const std::string&) override { return {nullptr, error::kFileNotFound}; }
    Opened<OutputTarget> openForReplacing(const std::string&) override {
        return {nullptr, error::kFileNotFound};
    }
    Opened<OutputTarget> openForAppending(const std::string&) override {
        return {nullptr, error::kFileNotFound};
    }
    FileStamp stampOf(const std::string&) override { return {}; }
    LockAttempt lockForUpdate(const std::string&) override { return {}; }
};

// An output target that takes every byte and adds it to `sink`.
class RecordingTarget final : public OutputTarget {
public:
    explicit RecordingTarget(std::string& sink) : m_sink(sink) {}
    TransferResult write(std::string_view bytes) override {
        m_sink += bytes;
        return {bytes.size(), 0};
    }
    int finish() override { return 0; }

private:
    std::string& m_sink;
};

// Printer ports that keep every byte each port receives, in `sent[port - 1]`.
class RecordingPorts final : public PrinterPorts {
public:
    OpenedPort open(int port, const std::string& /*documentTitle*/) override {
        return {std::make_unique<RecordingTarget>(sent.at(static_cast<std::size_t>(port - 1))), 0};
    }

    std::array<std::string, 2> sent;
};

}  // namespace kofferix::testing
