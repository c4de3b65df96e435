// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the key decoder, split into reads at
// arbitrary places: every byte is taken exactly once, nothing is read past
// what came, and a decision is always made when no more bytes are coming.
#include <cstddef>
#include <cstdint>

#include "keyboard/key_decoder.h"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses where the reads end.
    unsigned split = data[0] | 1u;
    const unsigned char* bytes = data + 1;
    std::size_t count = size - 1, at = 0, arrived = 0;
    while (at < count) {
        if (arrived <= at) arrived = at + 1 + (split * (at + 7)) % 9;
        if (arrived > count) arrived = count;
        std::size_t window = arrived - at;
        if (window > longest_key_sequence) window = longest_key_sequence;
        decoded d = decode_key(bytes + at, window, more_bytes::may_come);
        if (d.status == decode_status::need_more) {
            check(d.length == 0);
            check(window < longest_key_sequence);
            if (arrived < count) {
                ++arrived;  // one more byte came in time
                continue;
            }
            d = decode_key(bytes + at, window, more_bytes::none_coming);
            check(d.status != decode_status::need_more);
        }
        check(d.length >= 1 && d.length <= window);
        if (d.status == decode_status::key && d.key.char_code == 0) check(d.key.scan_code != 0);
        at += d.length;
    }
    return 0;
}
