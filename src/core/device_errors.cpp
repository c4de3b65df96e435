// SPDX-License-Identifier: MIT
// The mapping of errno values to device run-time errors.
#include "core/device_errors.h"

#include <cerrno>

run_time_error device_error_of(int error) {
    switch (error) {
        // A full disk and a closed pipe lose the byte; the run goes on.
        case ENOSPC:
        case EDQUOT:
        case EPIPE: return run_time_error::none;
        // Write-protected media and refused access.
        case EACCES:
        case EPERM:
        case EROFS: return run_time_error::permission_denied;
        case ENXIO:
        case ENODEV: return run_time_error::device_unavailable;
        case ETIMEDOUT: return run_time_error::device_timeout;
        case ENOMEDIUM: return run_time_error::disk_not_ready;
        case EMEDIUMTYPE: return run_time_error::disk_media_error;
        default: return run_time_error::device_io_error;
    }
}
