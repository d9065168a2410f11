// SPDX-License-Identifier: MIT
#include "data/data_file_source.h"

#include "console/failure.h"

namespace kofferix {

namespace {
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
    m_input = textOf({std::make_unique<BytesInputFile>(m_bytes), 0}, m_forced);
}

TextInput& BytesSource::input() {
    return openOrRaise(m_input);
}

}  // namespace kofferix
