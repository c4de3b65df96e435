#include <gtest/gtest.h>

#include <cerrno>

#include "host/byte_io.h"

namespace {

TEST(DeviceErrors, LinuxErrorsMapToTheRunTimeErrors) {
    const std::pair<int, std::uint16_t> cases[] = {
        {EIO, 57},        {EISDIR, 57},  {EBADF, 57},       {EINVAL, 57},
        {EACCES, 70},     {EPERM, 70},   {EROFS, 70},       {ENXIO, 68},
        {ENODEV, 68},     {ETIMEDOUT, 24}, {ENOMEDIUM, 71}, {EMEDIUMTYPE, 72},
    };
    for (auto [error, number] : cases) {
        SCOPED_TRACE(error);
        EXPECT_EQ(device_error_number(error), number);
    }
}

TEST(DeviceErrors, FullDiskAndGoneReaderLoseTheByteSilently) {
    for (int error : {ENOSPC, EDQUOT, EPIPE}) EXPECT_EQ(device_error_number(error), 0) << error;
}

}  // namespace
