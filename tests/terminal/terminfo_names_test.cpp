// SPDX-License-Identifier: MIT
// The names of the predefined capabilities, by which the reader names a compiled entry's values:
// the terminfo library's own, in its order.
#include "terminal/terminfo_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminfo_library.h"

namespace kofferix {
namespace {

std::vector<std::string> listed(std::string_view list) {
    const std::vector<std::string_view> names = namesOf(list);
    return {names.begin(), names.end()};
}

TEST(TerminfoNames, TheTerminfoLibrarysNamesInItsOrder) {
    const testing::CapabilityNames library = testing::libraryPredefinedNames();
    EXPECT_EQ(listed(kPredefinedFlagNames), library.flags);
    EXPECT_EQ(listed(kPredefinedNumberNames), library.numbers);
    EXPECT_EQ(listed(kPredefinedStringNames), library.strings);
}

}  // namespace
}  // namespace kofferix
