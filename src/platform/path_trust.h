// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/system_calls.h"

namespace kofferix {

// Walks the path `path` as the system would follow it and refuses a symbolic link that someone
// other than the user or the folder's owner made in a sticky, world-writable folder (/tmp and its
// like): in such a folder anyone may plant a name, and following it would read or write where the
// planter chose. The rule is the one the system's own `protected_symlinks` setting enforces, kept
// here whatever that setting is. Returns 0 or 70 "Permission denied".
int checkLinks(const SystemCalls& calls, const std::string& path);

// The flags that open `path` once checkLinks has passed it: O_NOFOLLOW where its last part is no
// link, so that a link planted there after the check is not followed either.
int noFollowUnlessLink(const SystemCalls& calls, const std::string& path);

}  // namespace kofferix
