// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kofferix {

// The user's text editor and the private scratch file it edits a copy in.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // Makes a private scratch file, named after the file `fileName` it is a copy of, holding
    // `bytes`: its path, or an empty path with `error` set to the error code that refused it.
    virtual std::string makeScratch(std::string_view fileName, std::string_view bytes, int& error) = 0;
    // The bytes of the scratch file `path`; false when it cannot be read.
    virtual bool readScratch(const std::string& path, std::string& bytes) = 0;
    // Removes the scratch file `path`.
    virtual void removeScratch(const std::string& path) = 0;
    // Leaves the scratch file `path` in place, readable and writable by its owner alone, whatever
    // the editor made of its mode.
    virtual void keepScratch(const std::string& path) = 0;
    // Runs the editor on `path` at the terminal and waits for it to end, at line `line` of it when
    // the line is not 0 and the editor is one known to take "+LINE": its exit status, or -1 when it
    // could not be started or a signal ended it.
    virtual int runEditor(const std::string& path, int line) = 0;
};

}  // namespace kofferix
