// The message catalogue.
#include "runtime/messages.h"

#include <iterator>

namespace {

constexpr message_entry catalogue[] = {
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x100D, "Type mismatch"},
    {0x103E, "Input past end of file"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
};

}  // namespace

// Linear search, first match wins; the view refers to static storage, so it outlives the call. An
// unknown key gives nullopt, for which raise_error substitutes its own text and
// write_frame_message writes nothing.
std::optional<std::string_view> message_text(std::uint16_t key) {
    for (const auto& entry : catalogue)
        if (entry.key == key) return entry.text;
    return std::nullopt;
}
