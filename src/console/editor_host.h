// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kofferix {

// The user's text editor and the private scratch file it edits a copy in.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // Makes a private scratch file holding `bytes`: its path, or an empty path with `error` set to
    // the error code that refused it.
    virtual std::string makeScratch(std::string_view bytes, int& error) = 0;
    // The bytes of the scratch file `path`; false when it cannot be read.
    virtual bool readScratch(const std::string& path, std::string& bytes) = 0;
    // Removes the scratch file `path`.
    virtual void removeScratch(const std::string& path) = 0;
    // Runs the editor on `path` at the terminal and waits for it to end: its exit status, or -1 when
    // it could not be started or a signal ended it.
    virtual int runEditor(const std::string& path) = 0;
};

}  // namespace kofferix
