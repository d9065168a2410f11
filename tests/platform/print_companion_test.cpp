// SPDX-License-Identifier: MIT
#include "platform/print_companion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kofferix {
namespace {

using Kind = CompanionDocument::Kind;

// Checks the two decisions behind printing through a companion program: whether a printer setting
// stands for a document, and where the companion is found. Both tests walk a table of cases; the
// first calls companionDocumentFor with a fixed base folder, the second builds a real folder tree
// and calls findPrintCompanion on it.
TEST(PrintCompanion, SettingsThatMakeADocument) {
    struct Case {
        const char* setting;
        std::optional<Kind> kind;
        std::string target;
    };
    // The "cups:" prefix counts in either letter case and wins over a .pdf ending. Relative paths
    // are placed under /base, and "/tmp/../srv" shrinks to "/srv".
    const Case cases[] = {
        {"cups:", Kind::printQueue, ""},
        {"cups:office", Kind::printQueue, "office"},
        {"CUPS:list.pdf", Kind::printQueue, "list.pdf"},
        {"list.pdf", Kind::pdfFile, "/base/list.pdf"},
        {"out/List.PDF", Kind::pdfFile, "/base/out/List.PDF"},
        {"/tmp/../srv/list.Pdf", Kind::pdfFile, "/srv/list.Pdf"},
        {"list.pdf.txt", std::nullopt, ""},
        {"cups", std::nullopt, ""},
        {"pdf", std::nullopt, ""},
        {"/dev/lp0", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<CompanionDocument> document = companionDocumentFor(c.setting, "/base");
        ASSERT_EQ(document.has_value(), c.kind.has_value()) << c.setting;
        // Settings that make no document have no kind or target to compare.
        if (!document) continue;
        EXPECT_EQ(document->kind, *c.kind) << c.setting;
        EXPECT_EQ(document->target, c.target) << c.setting;
    }
}

TEST(PrintCompanion, FoundInTheInstalledFolderFirstThenBesideTheProgram) {
    testing::TempDir dir;
    namespace fs = std::filesystem;
    // An installed tree with a companion an older install left in bin/, and a build folder.
    for (const char* sub :
         {"usr/bin", "usr/libexec/kofferix", "build", "plain/bin", "plain/libexec/kofferix"})
        fs::create_directories(dir.path() / sub);
    for (const char* sub : {"usr/bin", "usr/libexec/kofferix", "build"}) {
        dir.write(std::string(sub) + "/" + companion::kProgramName, "#!/bin/sh\n");
        fs::permissions(dir.path() / sub / companion::kProgramName, fs::perms(0755));
    }
    // Present but without execute permission, so it must not count as found.
    dir.write(std::string("plain/libexec/kofferix/") + companion::kProgramName, "not executable");
    const fs::path root = dir.path();
    const fs::path installedFrom = "../libexec/kofferix";
    struct Case {
        fs::path programDirectory;
        fs::path found;
    };
    // From usr/bin both places hold a companion and the installed one wins. From build the
    // relative folder does not exist, so the one beside the program is taken. The other three give
    // an empty path.
    const Case cases[] = {
        {root / "usr/bin", root / "usr/libexec/kofferix" / companion::kProgramName},
        {root / "build", root / "build" / companion::kProgramName},
        {root / "plain/bin", ""},
        {root / "none", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findPrintCompanion(c.programDirectory, installedFrom), c.found) << c.programDirectory;
}

}  // namespace
}  // namespace kofferix
