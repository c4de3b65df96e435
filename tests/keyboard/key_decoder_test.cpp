// SPDX-License-Identifier: MIT
// The decoding table: what each terminal sends for a key, and the PC code
// it must give; and how unfinished or unknown sequences are taken.
#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <string>

#include "keyboard/key_decoder.h"
#include "keyboard/pc_keys.h"
#include "keyboard/keyboard_reading.h"

namespace {

// Hands byte strings to decode_key and checks the status, the number of bytes taken and the key
// that come back. The helper decode says by default that no more bytes are coming, so a test must
// pass may_come to see the decoder wait. The table of sequences drives the first test; the next
// ones cover what a row cannot say: several keys in one read, unknown or broken sequences, the
// length limit and unfinished UTF-8. The last two tests check the neighbouring steps,
// cp437_code_of for characters and key_event_of for the PC codes that become events.
decoded decode(const std::string& bytes, more_bytes more = more_bytes::none_coming) {
    return decode_key(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), more);
}

// The bytes are a std::string, not a C string, because the Ctrl-2 row is a single zero byte and
// its length has to count as 1. For a character row scan_code is not compared.
struct sequence_case {
    const char* key;
    std::string bytes;
    int char_code;  // -1: the PC key is extended
    int scan_code;
};

// A marker for the table alone: the decoder itself reports an extended key as char_code 0 with a
// scan code, and that is what the test looks for when it meets -1.
constexpr int ext_key = -1;

// From tmux (measured), xterm, rxvt, screen and the Linux console.
const sequence_case sequences[] = {
    {"Home tmux", "\x1b[1~", ext_key, 0x47}, {"Home xterm", "\x1b[H", ext_key, 0x47},
    {"Home app", "\x1bOH", ext_key, 0x47},
    {"Home rxvt", "\x1b[7~", ext_key, 0x47}, {"End tmux", "\x1b[4~", ext_key, 0x4F},
    {"End xterm", "\x1b[F", ext_key, 0x4F},
    {"End app", "\x1bOF", ext_key, 0x4F}, {"End rxvt", "\x1b[8~", ext_key, 0x4F}, {"Ins", "\x1b[2~", ext_key, 0x52},
    {"Del", "\x1b[3~", ext_key, 0x53}, {"PgUp", "\x1b[5~", ext_key, 0x49}, {"PgDn", "\x1b[6~", ext_key, 0x51},
    {"Up", "\x1b[A", ext_key, 0x48}, {"Down", "\x1b[B", ext_key, 0x50}, {"Right", "\x1b[C", ext_key, 0x4D},
    {"Left", "\x1b[D", ext_key, 0x4B}, {"Up app", "\x1bOA", ext_key, 0x48}, {"Left app", "\x1bOD", ext_key, 0x4B},
    {"Shift-Left", "\x1b[1;2D", ext_key, 0x4B},
    {"Ctrl-Left", "\x1b[1;5D", ext_key, 0x73}, {"Ctrl-Right", "\x1b[1;5C", ext_key, 0x74},
    {"Ctrl-Left rxvt", "\x1bOd", ext_key, 0x73}, {"Ctrl-Right rxvt", "\x1bOc", ext_key, 0x74},
    {"Ctrl-Left old xterm", "\x1bO5D", ext_key, 0x73},
    {"Ctrl-Up", "\x1b[1;5A", ext_key, 0x8D}, {"Ctrl-Home", "\x1b[1;5H", ext_key, 0x77},
    {"Ctrl-End", "\x1b[1;5F", ext_key, 0x75},
    {"Ctrl-Home rxvt", "\x1b[7^", ext_key, 0x77}, {"Ctrl-End rxvt", "\x1b[8^", ext_key, 0x75},
    {"Ctrl-PgUp", "\x1b[5;5~", ext_key, 0x84}, {"Ctrl-PgDn", "\x1b[6;5~", ext_key, 0x76},
    {"Ctrl-PgUp rxvt", "\x1b[5^", ext_key, 0x84}, {"Ctrl-End tilde", "\x1b[4;5~", ext_key, 0x75},
    {"F1", "\x1bOP", ext_key, 0x3B}, {"F4", "\x1bOS", ext_key, 0x3E}, {"F1 csi", "\x1b[P", ext_key, 0x3B},
    {"F1 vt", "\x1b[11~", ext_key, 0x3B}, {"F4 vt", "\x1b[14~", ext_key, 0x3E},
    {"F1 linux", "\x1b[[A", ext_key, 0x3B}, {"F5 linux", "\x1b[[E", ext_key, 0x3F},
    {"F5", "\x1b[15~", ext_key, 0x3F}, {"F6", "\x1b[17~", ext_key, 0x40}, {"F10", "\x1b[21~", ext_key, 0x44},
    {"F11", "\x1b[23~", ext_key, 0x85}, {"F12", "\x1b[24~", ext_key, 0x86},
    {"Shift-F1", "\x1b[1;2P", ext_key, 0x54}, {"Shift-F5", "\x1b[15;2~", ext_key, 0x58},
    {"Shift-F10", "\x1b[21;2~", ext_key, 0x5D},
    {"Shift-F11", "\x1b[23;2~", ext_key, 0x87}, {"Shift-F12", "\x1b[24;2~", ext_key, 0x88},
    {"Shift-F1 linux", "\x1b[25~", ext_key, 0x54}, {"Shift-F8 linux", "\x1b[34~", ext_key, 0x5B},
    {"Shift-F11 rxvt", "\x1b[23$", ext_key, 0x87},
    {"Ctrl-F1", "\x1b[1;5P", ext_key, 0x5E}, {"Ctrl-F10", "\x1b[21;5~", ext_key, 0x67},
    {"Ctrl-F11", "\x1b[23;5~", ext_key, 0x89}, {"Ctrl-F12", "\x1b[24;5~", ext_key, 0x8A},
    {"Ctrl-F2 rxvt", "\x1b[12^", ext_key, 0x5F},
    {"Alt-F1", "\x1b[1;3P", ext_key, 0x68}, {"Alt-F10", "\x1b[21;3~", ext_key, 0x71},
    {"Alt-F11", "\x1b[23;3~", ext_key, 0x8B}, {"Alt-F12", "\x1b[24;3~", ext_key, 0x8C},
    {"Alt-F1 rxvt", "\x1b\x1b[11~", ext_key, 0x68}, {"Meta-F1", "\x1b[1;9P", ext_key, 0x68},
    {"Ctrl-Shift-F1", "\x1b[1;6P", ext_key, 0x5E},
    {"Shift-Tab", "\x1b[Z", ext_key, 0x0F},
    {"Alt-a", "\x1b" "a", ext_key, 0x1E}, {"Alt-A", "\x1b" "A", ext_key, 0x1E}, {"Alt-m", "\x1bm", ext_key, 0x32},
    {"Alt-z", "\x1bz", ext_key, 0x2C}, {"Alt-q", "\x1bq", ext_key, 0x10}, {"Alt-o", "\x1bo", ext_key, 0x18},
    {"Alt-O", "\x1bO", ext_key, 0x18}, {"Alt-1", "\x1b" "1", ext_key, 0x78}, {"Alt-9", "\x1b" "9", ext_key, 0x80},
    {"Alt-0", "\x1b" "0", ext_key, 0x81}, {"Alt-minus", "\x1b-", ext_key, 0x82}, {"Alt-equals", "\x1b=", ext_key, 0x83},
    {"Ctrl-2", std::string(1, '\0'), ext_key, 0x03},
    {"Backspace", "\x7f", 8, 0}, {"Ctrl-H", "\x08", 8, 0}, {"Enter", "\r", 13, 0}, {"Ctrl-J", "\n", 10, 0},
    {"Tab", "\t", 9, 0}, {"Esc", "\x1b", 27, 0}, {"Ctrl-A", "\x01", 1, 0}, {"Ctrl-C", "\x03", 3, 0},
    {"Ctrl-backslash", "\x1c", 28, 0}, {"Ctrl-close-bracket", "\x1d", 29, 0}, {"a", "a", 'a', 0},
    {"keypad Enter", "\x1bOM", 13, 0}, {"keypad 5 app", "\x1bOu", '5', 0},
    {"e acute", "\xc3\xa9", 0x82, 0}, {"box corner", "\xe2\x94\x8c", 0xDA, 0}, {"house", "\xe2\x8c\x82", 127, 0},
    {"no-break space", "\xc2\xa0", 255, 0}, {"Latin-1 byte", "\xe9", 0xE9, 0},

};

// Ctrl-Left, ESC [ 1 ; 5 D, shows both halves: the six bytes give scan code 0x73 with length 6,
// and the prefixes of 1 to 5 bytes must each give need_more. The first prefix is a lone ESC, which
// the Esc row decodes as key 27 when nothing more is coming, so the answer hangs on more_bytes as
// well as on the bytes. Rows of one byte have no prefix to try.
TEST(KeyDecoder, GivesThePcCodeOfEveryTerminalsSequence) {
    for (const sequence_case& c : sequences) {
        decoded d = decode(c.bytes);
        ASSERT_EQ(d.status, decode_status::key) << c.key;
        // A length short of the whole sequence would leave its tail to be read as further typed
        // characters.
        EXPECT_EQ(d.length, c.bytes.size()) << c.key;
        if (c.char_code == ext_key) {
            EXPECT_EQ(d.key.char_code, 0) << c.key;
            EXPECT_EQ(d.key.scan_code, c.scan_code) << c.key;
        } else {
            EXPECT_EQ(d.key.char_code, c.char_code) << c.key;
        }
        // Every prefix of a longer sequence asks for more while more may come.
        for (std::size_t n = 1; n < c.bytes.size(); ++n)
            EXPECT_EQ(decode(c.bytes.substr(0, n), more_bytes::may_come).status, decode_status::need_more) << c.key << " at " << n;
    }
}

// A character the PC has no code for is still a key typed, taken whole.
TEST(KeyDecoder, TypedCharactersOutsideTheCodePageAreKeysWithoutACode) {
    // The status keeps these apart from discarded sequences. The lengths are 3, 3 and 4 bytes;
    // taking fewer would leave continuation bytes to be decoded as keys of their own.
    for (std::string bytes : {"\xe2\x82\xac", "\xe2\x98\xba", "\xf0\x9f\x98\x80"}) {  // euro, smiley, emoji
        decoded d = decode(bytes);
        EXPECT_EQ(d.status, decode_status::key_without_code) << bytes;
        EXPECT_EQ(d.length, bytes.size()) << bytes;
    }
}

TEST(KeyDecoder, TakesOnlyTheFirstKeyOfWhatCameTogether) {
    // Six bytes came, but the arrow is complete after three, so the decoder answers at once
    // although more may come, and abc stays for later calls.
    decoded d = decode("\x1b[Aabc", more_bytes::may_come);
    EXPECT_EQ(d.status, decode_status::key);
    EXPECT_EQ(d.length, 3u);
    d = decode("ab", more_bytes::may_come);
    EXPECT_EQ(d.length, 1u);
    // Here the doubled ESC and the arrow sequence are one key of four bytes. Its scan code 0x98 is
    // among those key_event_of refuses below: the decoder may give codes that the next step drops.
    d = decode("\x1b\x1b[A", more_bytes::none_coming);  // Alt-Up from rxvt
    EXPECT_EQ(d.length, 4u);
    EXPECT_EQ(d.key.scan_code, 0x98);
    d = decode("\x1b\x1bx", more_bytes::none_coming);  // Esc, then Alt-x
    EXPECT_EQ(d.length, 1u);
    EXPECT_EQ(d.key.char_code, 27);
}

// The length tells the reader how many bytes to skip, so it is checked with the status. The
// broken-off rows are discarded because decode says that no more is coming; the same bytes are
// prefixes of table rows, where may_come turns them into need_more.
TEST(KeyDecoder, DiscardsUnknownSequencesWhole) {
    struct {
        std::string bytes;
        std::size_t length;
    } cases[] = {
        {"\x1b[200~", 6},          // bracketed paste marker
        {"\x1b[<0;10;5M", 10},     // mouse report
        {"\x1b[12;40R", 8},        // cursor position report
        {"\x1b[I", 3},             // focus in
        {"\x1b[99~", 5},           // no such key
        {"\x1b[27;5;9~", 9},      // other keys with modifiers: three parameters
        {"\x1b[1 q", 5},           // intermediate byte
        {"\x1b\x01", 2},            // Alt with a character the PC has no code for
        {"\x1b\xc3\xa9", 3},       // Alt with a non-ASCII character
        {"\x1b[", 2}, {"\x1b[1;", 4}, {"\x1bO5", 3},  // broken off
    };
    for (const auto& c : cases) {
        decoded d = decode(c.bytes);
        // The message leaves out the leading ESC, so that a failure does not send the sequence
        // itself to the terminal it is printed on.
        EXPECT_EQ(d.status, decode_status::discard) << c.bytes.substr(1);
        EXPECT_EQ(d.length, c.length) << c.bytes.substr(1);
    }
    // A sequence broken off by a control byte leaves that byte as the next key.
    decoded d = decode("\x1b[1\r", more_bytes::may_come);
    // A carriage return cannot continue the sequence, so the decoder decides although more may
    // come. Three of the four bytes go, and the one left decodes as Enter, code 13.
    EXPECT_EQ(d.status, decode_status::discard);
    EXPECT_EQ(d.length, 3u);
}

// Digits after ESC [ could go on as the start of something longer, so without a limit the decoder
// would keep asking for more. The 2 taken off stands for ESC and [, which makes the input exactly
// longest_key_sequence bytes.
TEST(KeyDecoder, DecidesAtTheLongestSequence) {
    std::string endless = "\x1b[" + std::string(longest_key_sequence - 2, '1');
    EXPECT_EQ(decode(endless, more_bytes::may_come).status, decode_status::discard);
    EXPECT_EQ(decode(endless, more_bytes::may_come).length, longest_key_sequence);
}

// 0xC3 opens a two-byte character, so the decoder waits while a second byte may come. With none
// coming the byte is its own PC code, as the Latin-1 byte 0xE9 is in the table.
TEST(KeyDecoder, UnfinishedUtf8WaitsThenFallsBackToTheByte) {
    EXPECT_EQ(decode("\xc3", more_bytes::may_come).status, decode_status::need_more);
    decoded d = decode("\xc3", more_bytes::none_coming);
    EXPECT_EQ(d.status, decode_status::key);
    EXPECT_EQ(d.key.char_code, 0xC3);
    d = decode("\xc3" "a", more_bytes::may_come);  // not a continuation: the byte alone
    EXPECT_EQ(d.length, 1u);
}

// Code page 437 as the C library's converter has it, an independent table.
TEST(Cp437, AgreesWithTheSystemConverterForTheUpperHalf) {
    // Naming the byte order keeps a byte order mark out of the output, so one character fills
    // exactly the four bytes of out.
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        std::uint32_t out = 0;
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(&out);
        // iconv moves the pointers and counts down what is left, so all four are set afresh for
        // each code.
        std::size_t inleft = 1, outleft = 4;
        ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<std::size_t>(-1));
        // The way back must give the code the loop started from: 0x82 converts to U+00E9, and
        // cp437_code_of(0xE9) has to be 0x82 again.
        EXPECT_EQ(cp437_code_of(out), code) << std::hex << out;
    }
    iconv_close(cd);
    // The house is checked by hand because its code, 127, lies below the loop. A result of 0 means
    // no code in this table, not an untypable character: a gives 0 here, yet decodes as itself.
    EXPECT_EQ(cp437_code_of(0x2302), 127);
    EXPECT_EQ(cp437_code_of('a'), 0);
    EXPECT_EQ(cp437_code_of(0x263A), 0);
}

// The PC keyboard's rules on top of the decoding.
TEST(KeyEvents, KeepTheAcceptedScanCodesAndDropTheRest) {
    std::string accepted;
    // Starts at 1 because scan code 0 with character code 0 is the break key, checked below.
    for (int scan = 1; scan < 256; ++scan) {
        auto e = key_event_of(0, static_cast<std::uint8_t>(scan));
        if (e) {
            EXPECT_EQ(e->kind, key_kind::extended);
            EXPECT_EQ(e->code, scan);
        }
        accepted += e ? '1' : '0';
    }
    // accepted has its first character for scan code 1, hence the offset of one.
    auto is = [&](int scan) { return accepted[static_cast<std::size_t>(scan - 1)] == '1'; };
    for (int s : {0x03, 0x0F, 0x10, 0x19, 0x1E, 0x26, 0x2C, 0x32, 0x3B, 0x44, 0x47, 0x49, 0x4B, 0x4D, 0x4F, 0x8C})
        EXPECT_TRUE(is(s)) << std::hex << s;
    // Most of these sit just beyond an accepted run, such as 0x1A after 0x19 and 0x8D after 0x8C.
    // Since 0x8D is what the decoder gives for Ctrl-Up, that key is decoded and then dropped.
    for (int s : {0x01, 0x0E, 0x1A, 0x1C, 0x27, 0x33, 0x45, 0x46, 0x4A, 0x4C, 0x4E, 0x8D, 0x98, 0xFF})
        EXPECT_FALSE(is(s)) << std::hex << s;
    EXPECT_EQ(key_event_of(0, 0)->kind, key_kind::break_key);
    // Character 253 is dropped when it comes as a key, while its neighbour 254 is kept.
    EXPECT_FALSE(key_event_of(253, 0));
    EXPECT_EQ(key_event_of(254, 0)->code, 254);
    // Ctrl-C stays a character here; it is the line editor that treats it like the break key.
    EXPECT_EQ(key_event_of(3, 0)->kind, key_kind::character);
}

}  // namespace
