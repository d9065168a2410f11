// SPDX-License-Identifier: MIT
#include "platform/system_error_code.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kofferix {
namespace {

// Runs a table of errno values through systemErrorCode once for each of four actions, because the
// code can depend on what was attempted: ENOENT gives 53 when opening for reading but 76 for the
// other three.
TEST(SystemErrorCode, RefusalsOfTheSystemAsTheProgramsCodes) {
    struct Case {
        int systemError;
        // The rows fill these by position, so reordering them would shift the expected codes
        // unnoticed; EACCES, for example, expects 75 under writingExisting and 70 elsewhere.
        int reading, writingExisting, creating, transfer;
    };
    // clang-format off
    const Case cases[] = {
        {ENOENT,       53, 76, 76, 76},
        {ENOTDIR,      76, 76, 76, 76},
        {ELOOP,        76, 76, 76, 76},
        {ENAMETOOLONG, 64, 64, 64, 64},
        {EINVAL,       64, 64, 64, 57},
        {EILSEQ,       64, 64, 64, 64},
        {EISDIR,       75, 75, 75, 75},
        {EACCES,       70, 75, 70, 70},
        {EPERM,        70, 75, 70, 70},
        {EROFS,        70, 70, 70, 70},
        {EBUSY,        70, 70, 70, 70},
        {ETXTBSY,      70, 70, 70, 70},
        {ENOSPC,       61, 61, 61, 61},
        {EDQUOT,       61, 61, 61, 61},
        {EFBIG,        61, 61, 61, 61},
        {EIO,          57, 57, 57, 57},
        {EBADF,        52, 52, 52, 52},
        {EMFILE,       53, 57, 57, 57},
        {ENXIO,        53, 57, 57, 57},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A mismatch does not stop the loop; the errno printed tells which row failed, and the
        // failing expectation tells which action.
        EXPECT_EQ(systemErrorCode(c.systemError, SystemAction::openForReading), c.reading) << c.systemError;
        EXPECT_EQ(systemErrorCode(c.systemError, SystemAction::openExisting), c.writingExisting)
            << c.systemError;
        EXPECT_EQ(systemErrorCode(c.systemError, SystemAction::create), c.creating) << c.systemError;
        EXPECT_EQ(systemErrorCode(c.systemError, SystemAction::transfer), c.transfer) << c.systemError;
    }
}

}  // namespace
}  // namespace kofferix
