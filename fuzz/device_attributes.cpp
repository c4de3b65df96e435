// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the finders of the answers to the
// start-up query, against patterns of the answers' forms: the device
// attributes found are the first answer of their form (ESC [ ? digits and
// semicolons c) and read the same on their own; taking the owed answers out
// takes exactly the first position report (ESC [ row ; column R, five
// digits at most each) and then the first device attributes of what is
// left, only those owed, and keeps every other byte in order.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>

#include "host/cursor_report.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

const std::regex attributes_form("\\x1b\\[\\?[0-9;]+c");
const std::regex position_form("\\x1b\\[([0-9]{1,5});([0-9]{1,5})R");

struct found {
    bool any = false;
    std::size_t at = 0, length = 0;
    int row = 0, column = 0;
};

found first_of(const std::string& bytes, const std::regex& form) {
    std::smatch m;
    found f;
    if (!std::regex_search(bytes, m, form)) return f;
    f.any = true;
    f.at = static_cast<std::size_t>(m.position(0));
    f.length = static_cast<std::size_t>(m.length(0));
    if (m.size() == 3) {
        f.row = std::stoi(m.str(1));
        f.column = std::stoi(m.str(2));
    }
    return f;
}

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

void attributes_found(const std::string& bytes) {
    device_attributes a = find_device_attributes(bytes_of(bytes), bytes.size());
    found want = first_of(bytes, attributes_form);
    check(a.found == want.any);
    if (!a.found) return;
    check(a.at == want.at && a.length == want.length);
    device_attributes alone = find_device_attributes(bytes_of(bytes) + a.at, a.length);
    check(alone.found && alone.at == 0 && alone.length == a.length);
}

void owed_answers_taken(std::string bytes, owed_answers owed) {
    std::string rest = bytes;
    found position, attributes;
    if (owed.position) {
        position = first_of(rest, position_form);
        if (position.any) rest.erase(position.at, position.length);
    }
    if (owed.attributes) {
        attributes = first_of(rest, attributes_form);
        if (attributes.any) rest.erase(attributes.at, attributes.length);
    }
    taken_answers t = take_owed_answers(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), owed);
    check(t.count == rest.size() && bytes.compare(0, t.count, rest) == 0);
    check(t.position == position.any && t.attributes == attributes.any);
    if (t.position) check(t.row == position.row && t.column == position.column);
    // The attributes found after the position was cut out stood before it
    // when they begin before where it began.
    check(t.position_last == (position.any && attributes.any && attributes.at < position.at));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    attributes_found(bytes);
    owed_answers_taken(bytes, {(data[0] & 1) != 0, (data[0] & 2) != 0});
    return 0;
}
