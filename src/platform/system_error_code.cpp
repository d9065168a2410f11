// SPDX-License-Identifier: MIT
#include "platform/system_error_code.h"

#include <cerrno>

#include "console/failure.h"

namespace kofferix {

int systemErrorCode(int systemError, SystemAction action) {
    // A printer that cannot be opened is unavailable, whatever the reason.
    if (action == SystemAction::openPrinter) return error::kDeviceUnavailable;
    const bool printing = action == SystemAction::print || action == SystemAction::printToDevice;
    // The code of a refusal that has no row of its own.
    const int otherwise =
        action == SystemAction::openForReading ? error::kFileNotFound : error::kDeviceIoError;
    // The codes that speak of a file's name, place or permissions; a printer's write has no use for them.
    const auto aboutTheFile = [&](int code) { return printing ? otherwise : code; };
    // The codes that speak of a device's state, which only a printer's write reports.
    const auto aboutTheDevice = [&](int code) { return printing ? code : otherwise; };

    switch (systemError) {
        case ENOENT:
            return aboutTheFile(action == SystemAction::openForReading ? error::kFileNotFound
                                                                       : error::kPathNotFound);
        case ENOTDIR:
        case ELOOP:
            return aboutTheFile(error::kPathNotFound);
        case EINVAL:
            return action == SystemAction::transfer ? error::kDeviceIoError
                                                    : aboutTheFile(error::kBadFileName);
        case ENAMETOOLONG:
        case EILSEQ:
            return aboutTheFile(error::kBadFileName);
        case EISDIR:
            return aboutTheFile(error::kPathFileAccess);
        case EACCES:
        case EPERM:
            return aboutTheFile(action == SystemAction::openExisting ? error::kPathFileAccess
                                                                     : error::kPermissionDenied);
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return aboutTheFile(error::kPermissionDenied);
        case EBADF:
            return aboutTheFile(error::kBadFileNumber);
        case ENOSPC:
            return action == SystemAction::printToDevice ? error::kOutOfPaper : error::kDiskFull;
        case EDQUOT:
        case EFBIG:
            return error::kDiskFull;
        case EIO:
            return error::kDeviceIoError;
        case ETIMEDOUT:
        case EAGAIN:
            return aboutTheDevice(error::kDeviceTimeout);
        case ENODEV:
        case ENXIO:
            return aboutTheDevice(error::kDeviceFault);
        default:
            return otherwise;  // for a printer's write, EPIPE (the reader went away) among them
    }
}

}  // namespace kofferix
