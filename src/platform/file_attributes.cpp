// SPDX-License-Identifier: MIT
#include "platform/file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace kofferix {

namespace {
constexpr mode_t kPermissionBits = 07777;

// The ACLs are extended attributes too; libacl carries them, together with the mode they shape.
bool isAclAttribute(std::string_view name) {
    return name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

// Reads what `read` gives into `bytes`, growing it until it fits: the size or -1 with errno set.
template <class Read>
ssize_t readGrowing(std::vector<char>& bytes, Read read) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0) return size;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) return got;
        if (errno != ERANGE) return -1;  // grew meanwhile: asked again
    }
    errno = ERANGE;
    return -1;
}

int carryExtendedAttributes(const SystemCalls& calls, int from, int to) {
    std::vector<char> names;
    const ssize_t listed =
        readGrowing(names, [&](char* list, std::size_t size) { return calls.flistxattr(from, list, size); });
    if (listed < 0) return errno == ENOTSUP ? 0 : errno;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty() || isAclAttribute(name)) continue;
        const ssize_t size = readGrowing(value, [&](char* buffer, std::size_t room) {
            return calls.fgetxattr(from, name.c_str(), buffer, room);
        });
        if (size < 0) {
            if (errno == ENODATA) continue;  // removed since it was listed
            return errno;
        }
        if (calls.fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0)
            return errno;
    }
    return 0;
}
}  // namespace

int carryAttributes(const SystemCalls& calls, int from, int to, const struct stat& previous) {
    // The owner first: a change of owner clears the set-id bits, which the mode then sets again.
    struct stat now {};
    if (calls.fstat(to, &now) != 0) return errno;
    if ((now.st_uid != previous.st_uid || now.st_gid != previous.st_gid) &&
        calls.fchown(to, previous.st_uid, previous.st_gid) != 0)
        return errno;
    if (calls.fchmod(to, previous.st_mode & kPermissionBits) != 0) return errno;
    if (calls.copyAccessAcl(from, to) != 0) return errno;
    return carryExtendedAttributes(calls, from, to);
}

}  // namespace kofferix
