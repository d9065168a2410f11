#include "platform/print_companion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kofferix {
namespace {

using Kind = CompanionDocument::Kind;

TEST(PrintCompanion, SettingsThatMakeADocument) {
    struct Case {
        const char* setting;
        std::optional<Kind> kind;
        std::string target;
    };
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
        if (!document) continue;
        EXPECT_EQ(document->kind, *c.kind) << c.setting;
        EXPECT_EQ(document->target, c.target) << c.setting;
    }
}

TEST(PrintCompanion, FoundBesideTheProgramFirstThenOnThePath) {
    testing::TempDir dir;
    namespace fs = std::filesystem;
    for (const char* sub : {"program", "first", "second", "plain"})
        fs::create_directory(dir.path() / sub);
    for (const char* sub : {"program", "first", "second"}) {
        dir.write(std::string(sub) + "/" + companion::kProgramName, "#!/bin/sh\n");
        fs::permissions(dir.path() / sub / companion::kProgramName, fs::perms(0755));
    }
    dir.write(std::string("plain/") + companion::kProgramName, "not executable");
    const fs::path root = dir.path();
    const std::string path =
        (root / "plain").string() + ":" + (root / "second").string() + ":" + (root / "first").string();
    struct Case {
        fs::path programDirectory;
        std::string searchPath;
        fs::path found;
    };
    const Case cases[] = {
        {root / "program", path, root / "program" / companion::kProgramName},
        {root / "none", path, root / "second" / companion::kProgramName},
        {"", (root / "first").string(), root / "first" / companion::kProgramName},
        {root / "none", (root / "plain").string(), ""},
        {root / "none", "", ""},
        {root / "none", ":" + (root / "plain").string() + ":", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findPrintCompanion(c.programDirectory, c.searchPath), c.found) << c.searchPath;
}

}  // namespace
}  // namespace kofferix
