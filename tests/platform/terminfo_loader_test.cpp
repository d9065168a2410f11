// SPDX-License-Identifier: MIT
// The loader: every installed entry read into the model as the terminfo library reads it, every
// capability present or absent alike and strings without their padding; the folders it looks in and
// their order; type names that would name a path refused.
#include "platform/terminfo_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "terminal/terminfo_library.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

TEST(TerminfoLoader, EveryInstalledEntryReadsAsTheTerminfoLibraryReadsIt) {
    std::size_t loaded = 0;
    for (const std::string& name : testing::installedTerminfoEntries()) {
        const std::optional<TerminfoEntry> entry = loadTerminfoEntry(name);
        const testing::LibraryEntry library(name);
        ASSERT_EQ(entry.has_value(), library.loaded()) << name;
        if (!entry) continue;
        ++loaded;
        const testing::LibraryEntry::Capabilities all = library.capabilities();
        std::map<std::string, std::string> strings;
        for (const auto& string : all.strings)
            strings[string.name] = withoutPadding(string.text);
        const std::map<std::string, int> numbers(all.numbers.begin(), all.numbers.end());
        const std::set<std::string> flags(all.flags.begin(), all.flags.end());
        // Every capability the entry has a place for: the model holds those the library gives, and
        // no others.
        const testing::CapabilityNames names = library.names();
        for (const std::string& string : names.strings)
            EXPECT_EQ(entry->string(string), strings.count(string) != 0 ? strings[string] : "")
                << name << " " << string;
        for (const std::string& number : names.numbers) {
            const auto value = numbers.find(number);
            EXPECT_EQ(entry->number(number),
                      value != numbers.end() ? std::optional<int>(value->second) : std::nullopt)
                << name << " " << number;
        }
        for (const std::string& flag : names.flags)
            EXPECT_EQ(entry->flag(flag), flags.count(flag) != 0) << name << " " << flag;
        // The key capabilities, in the library's order.
        std::vector<std::string> keys;
        for (const auto& string : all.strings)
            if (string.name.front() == 'k') keys.push_back(string.name);
        std::vector<std::string> modelKeys;
        for (const TerminfoEntry::String& key : entry->keyCapabilities())
            modelKeys.push_back(key.name);
        EXPECT_EQ(modelKeys, keys) << name;
    }
    EXPECT_GT(loaded, 8U);
}

TEST(TerminfoLoader, TheFoldersInTheirOrderEachOnce) {
    struct Case {
        const char* terminfo;
        const char* home;
        const char* terminfoDirs;
        std::vector<std::string> folders;
    };
    const std::string etc = "/etc/terminfo";
    const std::string lib = "/lib/terminfo";
    const std::string share = "/usr/share/terminfo";
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {etc, lib, share}},
        {"/t", "/h", "/a:/b", {"/t", "/h/.terminfo", "/a", "/b", etc, lib, share}},
        {"", "", nullptr, {etc, lib, share}},  // set but empty: no folder
        // An empty folder of the list stands for the system's, wherever it is.
        {nullptr, "/h", "/a::/b", {"/h/.terminfo", "/a", etc, lib, share, "/b"}},
        {nullptr, nullptr, ":/a", {etc, lib, share, "/a"}},
        {nullptr, nullptr, "/a:", {"/a", etc, lib, share}},
        {nullptr, nullptr, "", {etc, lib, share}},
        {"/a", nullptr, "/a:/lib/terminfo:/a", {"/a", lib, etc, share}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminfoFolders(c.terminfo, c.home, c.terminfoDirs), c.folders)
            << (c.terminfo ? c.terminfo : "-") << " " << (c.home ? c.home : "-") << " "
            << (c.terminfoDirs ? c.terminfoDirs : "-");
}

std::string installedEntryBytes(const std::string& name) {
    for (const char* folder : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"}) {
        std::ifstream in(std::string(folder) + "/" + name.substr(0, 1) + "/" + name, std::ios::binary);
        if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return {};
}

void place(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(TerminfoLoader, TheFirstFolderThatHoldsAnEntryOfTheNameGivesIt) {
    // Two entries told apart by their cursor addressing, which vt100 has and dumb has not.
    const std::string vt100 = installedEntryBytes("vt100");
    const std::string dumb = installedEntryBytes("dumb");
    ASSERT_FALSE(vt100.empty());
    ASSERT_FALSE(dumb.empty());
    testing::TempDir dir;
    const fs::path first = dir.path() / "first";
    const fs::path second = dir.path() / "second";
    place(first / "m" / "mine", "not an entry");  // passed over for the next folder
    place(second / "m" / "mine", vt100);
    place(first / "6d" / "mine2", vt100);  // under the first letter's hex digits ('m' is 0x6d)
    place(second / "m" / "mine2", dumb);
    place(first / "m" / "mine3", dumb);
    place(second / "m" / "mine3", vt100);
    ASSERT_EQ(::mkfifo((first / "m" / "pipe").c_str(), 0600), 0);  // never waited on
    const std::vector<std::string> folders = {first.string(), second.string()};

    struct Case {
        const char* term;
        bool found;
        bool addressesTheCursor;
    };
    const Case cases[] = {
        {"mine", true, true},   {"mine2", true, true},     {"mine3", true, false},
        {"pipe", false, false}, {"missing", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<TerminfoEntry> entry = loadTerminfoEntry(c.term, folders);
        ASSERT_EQ(entry.has_value(), c.found) << c.term;
        if (entry) {
            EXPECT_EQ(!entry->string("cup").empty(), c.addressesTheCursor) << c.term;
        }
    }

    // The environment's folders: TERMINFO first.
    const testing::ScopedVariable terminfo("TERMINFO", first.string());
    const testing::ScopedVariable dirs("TERMINFO_DIRS", second.string());
    EXPECT_TRUE(loadTerminfoEntry("mine"));
    const std::optional<TerminfoEntry> mine3 = loadTerminfoEntry("mine3");
    ASSERT_TRUE(mine3);
    EXPECT_EQ(mine3->string("cup"), "");
}

TEST(TerminfoLoader, ATypeNameThatWouldNameAPathIsRefused) {
    const std::string vt100 = installedEntryBytes("vt100");
    ASSERT_FALSE(vt100.empty());
    testing::TempDir dir;
    const fs::path folder = dir.path() / "terminfo";
    // Entries where each refused name would lead, were it taken as a path.
    place(folder / "x" / "x" / "vt100", vt100);
    place(folder / "x" / "vt100", vt100);
    place(dir.path() / "x" / "vt100", vt100);
    place(folder / "." / ".hidden", vt100);
    place(folder / "2e" / ".hidden", vt100);
    const std::vector<std::string> folders = {folder.string()};
    for (const char* term : {"x/vt100", "../x/vt100", "./x/vt100", ".hidden", ".", "..", ""})
        EXPECT_FALSE(loadTerminfoEntry(term, folders)) << term;
}

TEST(TerminfoLoader, AnUnknownTypeGivesNothing) {
    EXPECT_FALSE(loadTerminfoEntry("no-such-terminal-type"));
}

}  // namespace
}  // namespace kofferix
