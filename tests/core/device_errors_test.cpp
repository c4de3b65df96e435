// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>

#include "core/device_errors.h"

namespace {

// Checks how device_error_of turns errno values into run-time errors. Several may share one: EIO,
// EISDIR, EBADF and EINVAL all give device_io_error.
TEST(DeviceErrors, LinuxErrorsMapToTheRunTimeErrors) {
    using enum run_time_error;
    const std::pair<int, run_time_error> cases[] = {
        {EIO, device_io_error},          {EISDIR, device_io_error},      {EBADF, device_io_error},
        {EINVAL, device_io_error},       {EACCES, permission_denied},    {EPERM, permission_denied},
        {EROFS, permission_denied},      {ENXIO, device_unavailable},    {ENODEV, device_unavailable},
        {ETIMEDOUT, device_timeout},     {ENOMEDIUM, disk_not_ready},    {EMEDIUMTYPE, disk_media_error},
    };
    for (auto [error, expected] : cases) {
        SCOPED_TRACE(error);
        EXPECT_EQ(device_error_of(error), expected);
    }
}

// ENOSPC is a full disk, EDQUOT a used-up quota and EPIPE a pipe without a reader; each must give
// none instead of an error.
TEST(DeviceErrors, FullDiskAndGoneReaderLoseTheByteSilently) {
    for (int error : {ENOSPC, EDQUOT, EPIPE}) EXPECT_EQ(device_error_of(error), run_time_error::none) << error;
}

}  // namespace
