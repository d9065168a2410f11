// SPDX-License-Identifier: MIT
#include "platform/posix_editor_host.h"

#include <gtest/gtest.h>

#include <string>

namespace kofferix {
namespace {

// What counts is the base name of the command's first word, after leading blanks and without
// arguments. It must match as a whole: "vimdiff" is not "vim", and "/opt/vi/bin/ed" is "ed"
// despite its folder.
TEST(PosixEditorHost, EditorsThatTakeALineAreKnownByTheirBaseName) {
    struct Case {
        const char* command;
        bool takesLine;
    };
    const Case cases[] = {
        {"vi", true},
        {"vim", true},
        {"/usr/bin/nvim -u NONE", true},
        {"  nano", true},
        {"emacs -nw", true},
        {"micro", true},
        {"kak", true},
        {"helix", true},
        {"hx", true},
        {"code --wait", false},
        {"vimdiff", false},
        {"ed", false},
        {"sh editor.sh", false},
        {"/opt/vi/bin/ed", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorTakesLine(c.command), c.takesLine) << c.command;
}

// Folders in the name are dropped, and control characters become underscores, so "a\nb\x1B" gives
// "a_b_". The name is cut to 64 characters, as the row with 100 shows.
TEST(PosixEditorHost, TheCopyIsNamedAfterTheFile) {
    EXPECT_EQ(scratchTemplate("/tmp", "KOFFERIX.DAT"), "/tmp/kofferix-KOFFERIX.DAT-XXXXXX.txt");
    EXPECT_EQ(scratchTemplate("/tmp", "TRIPS/SUMMER/BEACH.DAT"), "/tmp/kofferix-BEACH.DAT-XXXXXX.txt");
    EXPECT_EQ(scratchTemplate("/var/tmp", "a\nb\x1B"), "/var/tmp/kofferix-a_b_-XXXXXX.txt");
    EXPECT_EQ(scratchTemplate("/tmp", std::string(100, 'n')),
              "/tmp/kofferix-" + std::string(64, 'n') + "-XXXXXX.txt");
}

}  // namespace
}  // namespace kofferix
