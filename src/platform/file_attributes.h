// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include "platform/system_calls.h"

namespace kofferix {

// Gives the open file `to` everything the open file `from` (whose status is `previous`) has beside
// its bytes: its owner and group, its exact mode, its ACL and its extended attributes of every
// namespace it lists. Returns 0, or the errno of the first that could not be given; what was given
// before it stays.
int carryAttributes(const SystemCalls& calls, int from, int to, const struct stat& previous);

}  // namespace kofferix
