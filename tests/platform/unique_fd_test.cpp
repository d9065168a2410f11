// SPDX-License-Identifier: MIT
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kofferix {
namespace {

// The descriptors closed through recordClose, in order.
std::vector<int>& closedDescriptors() {
    // recordClose is a plain function without state, so the log is a static that outlives each
    // test; a test clears it first.
    static std::vector<int> descriptors;
    return descriptors;
}

int recordClose(int fd) {
    closedDescriptors().push_back(fd);
    return 0;
}

TEST(UniqueFd, EachDescriptorIsClosedOnceByItsLastOwner) {
    closedDescriptors().clear();
    {
        UniqueFd first(7, recordClose);
        UniqueFd second(std::move(first));
        EXPECT_EQ(second.get(), 7);
        UniqueFd third(8, recordClose);
        third = std::move(second);  // what the third held goes first
        EXPECT_EQ(closedDescriptors(), std::vector<int>{8});
        UniqueFd fourth(9, recordClose);
        EXPECT_EQ(fourth.close(), 0);
        EXPECT_FALSE(fourth.isOpen());
        UniqueFd none(-1, recordClose);
    }
    // When the block ends only the third still owns a descriptor, so 7 follows 8 and 9; the
    // moved-from objects, the closed fourth and the -1 add nothing.
    EXPECT_EQ(closedDescriptors(), (std::vector<int>{8, 9, 7}));
}

}  // namespace
}  // namespace kofferix
