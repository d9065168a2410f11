// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "console/editor_host.h"

namespace kofferix {

// The editor command of the environment: $VISUAL, else $EDITOR, else "vi".
std::string editorFromEnvironment();

// The directory for scratch files: $TMPDIR, else "/tmp".
std::string scratchDirectoryFromEnvironment();

// Whether the editor that `editorCommand` starts takes "+LINE" before the file to open it at a
// line: vi, vim, nvim, nano, emacs, micro, kak and helix (hx), by the base name of its first word.
bool editorTakesLine(std::string_view editorCommand);

// The name of a scratch file for a copy of `fileName` in `directory`, as a template for mkstemps:
// "DIRECTORY/kofferix-NAME-XXXXXX.txt", NAME the file's last path part, with control characters
// as "_" and at most 64 bytes of it.
std::string scratchTemplate(const std::string& directory, std::string_view fileName);

// Runs `editorCommand` through /bin/sh (so that it may carry its own arguments) with the scratch
// file's path as its last argument, "+LINE" before it for an editor that takes it; the scratch files
// are made, readable by their owner alone, in `scratchDirectory`. While the editor runs, the
// interrupt and quit keys are the editor's alone.
class PosixEditorHost final : public EditorHost {
public:
    PosixEditorHost(std::string editorCommand, std::string scratchDirectory)
        : m_command(std::move(editorCommand)), m_directory(std::move(scratchDirectory)) {}

    std::string makeScratch(std::string_view fileName, std::string_view bytes, int& error) override;
    bool readScratch(const std::string& path, std::string& bytes) override;
    void removeScratch(const std::string& path) override;
    void keepScratch(const std::string& path) override;
    int runEditor(const std::string& path, int line) override;

private:
    std::string m_command;
    std::string m_directory;
};

}  // namespace kofferix
