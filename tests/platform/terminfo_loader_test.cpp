// SPDX-License-Identifier: MIT
// The loader: every capability of every installed entry in the model as the terminfo library's
// look-ups give it, strings without their padding.
#include "platform/terminfo_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "terminal/terminfo_library.h"

namespace kofferix {
namespace {

std::optional<TerminfoEntry> load(const std::string& name) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::optional<TerminfoEntry> entry = loadTerminfoEntry(name.c_str(), nowhere);
    ::close(nowhere);
    return entry;
}

TEST(TerminfoLoader, TheModelHoldsEveryCapabilityOfEveryInstalledEntry) {
    std::size_t loaded = 0;
    for (const std::string& name : testing::installedTerminfoEntries()) {
        const std::optional<TerminfoEntry> entry = load(name);
        const testing::LibraryEntry library(name);
        ASSERT_EQ(entry.has_value(), library.loaded()) << name;
        if (!entry) continue;
        ++loaded;
        const testing::LibraryEntry::Capabilities all = library.capabilities();
        for (const auto& string : all.strings)
            EXPECT_EQ(entry->string(string.name), withoutPadding(string.text)) << name << " " << string.name;
        for (const auto& [number, value] : all.numbers)
            EXPECT_EQ(entry->number(number), value) << name << " " << number;
        for (const std::string& flag : all.flags)
            EXPECT_TRUE(entry->flag(flag)) << name << " " << flag;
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

TEST(TerminfoLoader, AnUnknownTypeGivesNothing) {
    EXPECT_FALSE(load("no-such-terminal-type"));
}

}  // namespace
}  // namespace kofferix
