// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/file_system.h"
#include "console/text_input.h"

namespace kofferix {

// Where a load reads a data file from: one file at a time, opened by name and read as a text (its
// encoding and line ends found first), until the load ends. The screens read through their console
// (ConsoleSource); the command-line checks and anything else without a terminal read the same bytes
// the same way through a FileSystemSource or a BytesSource.
class DataFileSource {
public:
    virtual ~DataFileSource() = default;
    // Opens the existing file `name`, read as a text, in place of any file open; raises the refusal,
    // with what was open left open.
    virtual void open(const std::string& name) = 0;
    // The file open; raises 52 when none is.
    virtual TextInput& input() = 0;
    // Whether a file is open.
    virtual bool isOpen() const = 0;
    // Whether the file `name` exists, without opening it.
    virtual bool exists(const std::string& name) = 0;
    // Ends a load: closes what the source holds open; raises the first error met.
    virtual void close() = 0;
};

// The files of a file system, read with no console: what the screens would read under each name.
class FileSystemSource final : public DataFileSource {
public:
    // The files of `files`, read in the `forced` encoding when one is given.
    explicit FileSystemSource(FileSystem& files, ForcedEncoding forced = {})
        : m_files(files), m_forced(forced) {}
    void open(const std::string& name) override;
    TextInput& input() override;
    bool isOpen() const override { return m_input != nullptr; }
    bool exists(const std::string& name) override { return m_files.stampOf(name).exists; }
    void close() override { m_input.reset(); }

private:
    FileSystem& m_files;
    ForcedEncoding m_forced;
    std::unique_ptr<TextInput> m_input;
};

// One file held in memory, `bytes` under the name `name`: a file as it will read once written. Any
// other name is not found. The bytes must outlive the source.
class BytesSource final : public DataFileSource {
public:
    BytesSource(std::string name, std::string_view bytes, ForcedEncoding forced = {})
        : m_name(std::move(name)), m_bytes(bytes), m_forced(forced) {}
    void open(const std::string& name) override;
    TextInput& input() override;
    bool isOpen() const override { return m_input != nullptr; }
    bool exists(const std::string& name) override { return name == m_name; }
    void close() override { m_input.reset(); }

private:
    std::string m_name;
    std::string_view m_bytes;
    ForcedEncoding m_forced;
    std::unique_ptr<TextInput> m_input;
};

}  // namespace kofferix
