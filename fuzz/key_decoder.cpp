// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the key decoder.
//
// Split into reads at arbitrary places: every byte is taken exactly once,
// nothing is read past what came, and a decision is always made when no
// more bytes are coming.
//
// From every place in the bytes: once the decoder decides on the bytes so
// far (a key, or bytes to drop), the decision never changes as more bytes
// arrive, nor when none are coming; so no key typed fast and no sequence
// that arrives in pieces decodes otherwise than one that arrives whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "keyboard/key_decoder.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

bool same(const decoded& a, const decoded& b) {
    if (a.status != b.status || a.length != b.length) return false;
    if (a.status != decode_status::key) return true;
    return a.key.char_code == b.key.char_code && a.key.scan_code == b.key.scan_code;
}

void reads_at_arbitrary_places(const unsigned char* bytes, std::size_t count, unsigned split) {
    std::size_t at = 0, arrived = 0;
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
}

void decisions_stand(const unsigned char* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; ++at) {
        const std::size_t most = std::min(count - at, longest_key_sequence);
        std::size_t first = 1;
        decoded d = decode_key(bytes + at, first, more_bytes::may_come);
        while (d.status == decode_status::need_more && first < most) d = decode_key(bytes + at, ++first, more_bytes::may_come);
        if (d.status == decode_status::need_more) {
            // Only the end of the bytes leaves it undecided.
            check(at + first == count && first < longest_key_sequence);
            continue;
        }
        check(same(decode_key(bytes + at, first, more_bytes::none_coming), d));
        for (std::size_t more = first + 1; more <= most; ++more) {
            check(same(decode_key(bytes + at, more, more_bytes::may_come), d));
            check(same(decode_key(bytes + at, more, more_bytes::none_coming), d));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses where the reads end.
    const unsigned char* bytes = data + 1;
    std::size_t count = size - 1;
    reads_at_arbitrary_places(bytes, count, data[0] | 1u);
    // Each place costs up to twice the longest sequence's decodes: the first
    // few sequences' worth of places are looked at.
    decisions_stand(bytes, std::min<std::size_t>(count, 4 * longest_key_sequence));
    return 0;
}
