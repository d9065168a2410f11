// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/console.h"
#include "data/data_file_source.h"

namespace kofferix {

// The data files as the screens read them: through their console, whose input the file is while it
// loads; the end of a load closes every file and device the console holds, a printer channel that a
// report left open among them.
class ConsoleSource final : public DataFileSource {
public:
    // The files of `console`, read in the `forced` encoding when one is given.
    explicit ConsoleSource(Console& console, ForcedEncoding forced = {})
        : m_console(console), m_forced(forced) {}
    void open(const std::string& name) override { m_console.openInput(name, InputForm::text, m_forced); }
    TextInput& input() override { return m_console.input(); }
    bool isOpen() const override { return m_console.inputOpen(); }
    bool exists(const std::string& name) override { return m_console.stampOf(name).exists; }
    void close() override { m_console.closeAllFiles(); }

private:
    Console& m_console;
    ForcedEncoding m_forced;
};

}  // namespace kofferix
