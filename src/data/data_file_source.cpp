// SPDX-License-Identifier: MIT
#include "data/data_file_source.h"

#include <algorithm>
#include <span>

#include "console/failure.h"

namespace kofferix {

namespace {
// An input file over bytes in memory.
class BytesInput final : public InputFile {
public:
    explicit BytesInput(std::string_view bytes) : m_bytes(bytes) {}
    TransferResult read(std::span<char> buffer) override {
        const std::size_t count = std::min(buffer.size(), m_bytes.size() - m_position);
        std::copy_n(m_bytes.data() + m_position, count, buffer.data());
        m_position += count;
        return {count, 0};
    }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// `file` read as a text, in the `forced` encoding when one is given, or its refusal raised.
std::unique_ptr<TextInput> textOf(Opened<InputFile> file, ForcedEncoding forced) {
    if (file.error != 0) raise(file.error);
    return std::make_unique<TextInput>(std::move(file.target), TextInput::kScanLimit, InputForm::text,
                                       forced);
}

TextInput& openOrRaise(const std::unique_ptr<TextInput>& input) {
    if (!input) raise(error::kBadFileNumber);
    return *input;
}
}  // namespace

void FileSystemSource::open(const std::string& name) {
    m_input = textOf(m_files.openForReading(name), m_forced);
}

TextInput& FileSystemSource::input() {
    return openOrRaise(m_input);
}

void BytesSource::open(const std::string& name) {
    if (name != m_name) raise(error::kFileNotFound);
    m_input = textOf({std::make_unique<BytesInput>(m_bytes), 0}, m_forced);
}

TextInput& BytesSource::input() {
    return openOrRaise(m_input);
}

}  // namespace kofferix
