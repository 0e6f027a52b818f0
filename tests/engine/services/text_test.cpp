#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace ve::ascii {
namespace {

std::string encoded(std::string_view utf8) {
    const std::vector<std::uint8_t> bytes = encode(utf8);
    return {bytes.begin(), bytes.end()};
}

TEST(AsciiEncode, OneQuestionMarkPerCodePointOrInvalidByte) {
    struct Case {
        std::string utf8;
        std::string ascii;
    };
    const Case cases[] = {
        {"", ""},
        {"Route 7: Depot -> Market", "Route 7: Depot -> Market"},
        {std::string("tab\tnul\0end", 11), std::string("tab\tnul\0end", 11)},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr??e"},                  // two-byte letters
        {"\xE2\x82\xAC" "5", "?5"},                            // euro sign, three bytes
        {"\xF0\x9F\x9A\x8C!", "?!"},                           // bus emoji, four bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                    // two CJK characters
        {"\xFF" "a\x80", "?a?"},                               // bytes that never start a sequence
        {"\xE2\x82" "A", "??A"},                               // cut sequence: each stray byte counts
        {"\xC3", "?"},                                         // cut at the very end
        {"\xC0\xAF", "??"},                                    // overlong '/'
        {"\xED\xA0\x80", "???"},                               // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},                          // past U+10FFFF
        {"\x7F", "\x7F"},                                      // DEL is still ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(c.utf8), c.ascii) << c.utf8;
        std::string inPlace = c.utf8;
        encodeInPlace(inPlace);
        EXPECT_EQ(inPlace, c.ascii) << c.utf8;
    }
}

// The check for plain ASCII goes eight and 32 bytes at a time: a byte beyond ASCII is found at any
// place in a text of any length, and an ASCII text is left exactly as it was.
TEST(Ascii, ABeyondAsciiByteIsFoundAnywhere) {
    for (std::size_t size = 0; size <= 70; ++size) {
        const std::string plain(size, 'a');
        std::string same = plain;
        encodeInPlace(same);
        EXPECT_EQ(same, plain);
        decodeInPlace(same);
        EXPECT_EQ(same, plain);
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = plain;
            text[at] = '\xC3';
            std::string expected = plain;
            expected[at] = '?';
            std::string decoded = text;
            decodeInPlace(decoded);
            EXPECT_EQ(decoded, expected) << size << " " << at;
            EXPECT_EQ(decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), expected);
            std::string encodedText = text;
            encodeInPlace(encodedText);  // a cut sequence: one '?' for the stray byte
            EXPECT_EQ(encodedText, expected) << size << " " << at;
        }
    }
}

TEST(AsciiDecode, BytesAbove127BecomeQuestionMarks) {
    const std::vector<std::uint8_t> bytes{'B', 'u', 's', 0x00, 0x7F, 0x80, 0xC3, 0xBC, 0xFF, '!'};
    EXPECT_EQ(decode(bytes), std::string("Bus\0\x7F" "????" "!", 10));
    std::string inPlace(bytes.begin(), bytes.end());
    decodeInPlace(inPlace);
    EXPECT_EQ(inPlace, std::string("Bus\0\x7F" "????" "!", 10));
    EXPECT_EQ(decode({}), "");
}

}  // namespace
}  // namespace ve::ascii
