// SPDX-License-Identifier: MIT
#include "platform/write_all.h"

#include <cerrno>

namespace kofferix {

WriteAllResult writeAll(WriteCall write, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0) {
            return {done, 0};
        } else if (errno != EINTR) {
            // An interrupted write (EINTR) skips this return and leaves `done` unchanged, so the
            // loop offers the same remaining bytes again.
            return {done, errno};
        }
    }
    // Empty `bytes` arrive here without one call to `write`.
    return {done, 0};
}

}  // namespace kofferix
