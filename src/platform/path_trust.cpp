// SPDX-License-Identifier: MIT
#include "platform/path_trust.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "console/failure.h"

namespace kofferix {

namespace {
// Walks a path one part at a time, keeping the parts still to go in a queue and the folder reached
// so far beside it. A link's target is put back at the front of that queue, so links inside a
// target meet the same check. Only a refused link gives an error: a missing name, a loop or an
// unreadable link ends the walk with 0 and is left to the open that follows.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kLinkTargetLimit = 4096;

bool isSharedFolder(const struct stat& folder) {
    // Mode 1777 counts as shared; 0777 and 1755 do not, as both bits are needed.
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Whether the link `link`, found in the folder `folder`, may be followed.
bool mayFollow(const SystemCalls& calls, const std::string& folder, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat info {};
    if (calls.stat(folder.c_str(), &info) != 0) return true;  // the open that follows will fail
    return !isSharedFolder(info) || link.st_uid == info.st_uid;
}

void pushParts(std::deque<std::string>& parts, const std::filesystem::path& path) {
    std::deque<std::string> front;
    // The root is left out, and so is the empty part that a trailing slash gives.
    for (const auto& part : path.relative_path())
        if (!part.empty()) front.push_back(part.string());
    // The order is kept: "a/b" put before a waiting "c" gives a, b, c.
    parts.insert(parts.begin(), front.begin(), front.end());
}
}  // namespace

int checkLinks(const SystemCalls& calls, const std::string& path) {
    const std::filesystem::path given(path);
    std::filesystem::path reached = given.is_absolute() ? given.root_path() : std::filesystem::path(".");
    std::deque<std::string> parts;
    pushParts(parts, given);
    int hops = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            reached /= part;  // the folder reached so far holds no link: ".." is its parent
            continue;
        }
        const std::filesystem::path next = reached / part;
        struct stat info {};
        if (calls.lstat(next.c_str(), &info) != 0) return 0;  // missing: the open says what it finds
        if (!S_ISLNK(info.st_mode)) {
            reached = next;
            continue;
        }
        if (!mayFollow(calls, reached.string(), info)) return error::kPermissionDenied;
        // The count runs over the whole walk, not per part: the 41st link ends it.
        if (++hops > kMaxLinkHops) return 0;  // the open meets the loop too
        std::string target(kLinkTargetLimit, '\0');
        const ssize_t length = calls.readlink(next.c_str(), target.data(), target.size());
        // A target that fills the buffer may have been cut short, so it is not walked.
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return 0;
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path followed(target);
        // A relative target goes on from the folder holding the link, since `reached` was not
        // moved onto the link itself.
        if (followed.is_absolute()) reached = followed.root_path();
        pushParts(parts, followed);
    }
    return 0;
}

int noFollowUnlessLink(const SystemCalls& calls, const std::string& path) {
    struct stat info {};
    // A failed lstat gives O_NOFOLLOW too, which covers a name that does not exist yet.
    return calls.lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) ? 0 : O_NOFOLLOW;
}

}  // namespace kofferix
