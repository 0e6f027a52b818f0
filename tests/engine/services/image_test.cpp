/*
 * Checks PNG decoding and encoding, loading into an existing texture, material texture slots and
 * sprite rectangles. The helpers build a PNG byte by byte: pngFile starts from pngHeaderOnly, adds
 * extra chunks, then wraps the scanlines with storedZlib as image data, while putChunk frames each
 * chunk with its length and checksum. Since the checksums are computed here, a test can claim a
 * huge size in a well-formed header, or damage one part of a good file. The tests share only these
 * helpers and no state.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/result_text.h"

namespace ve {
namespace {

// ---- hand-made PNG files: lets tests claim any header without an encoder's help ----------

using Bytes = std::vector<std::uint8_t>;

// Bitwise CRC-32 in its reflected form, run from `from` to the end of the buffer, so a chunk can
// be summed in place inside the growing file.
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        // The subtraction makes a mask: all ones when the low bit is 1, zero when it is 0, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The array reference accepts only a five-char array, such as a four-letter literal with its
// terminator; the terminator is not written. The length field counts the data alone, without type
// or checksum.
void putChunk(Bytes& png, const char (&type)[5], const Bytes& data) {
    putBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a PNG checksum covers the type and data but not
    // the length.
    const std::size_t typeStart = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, crc32(png, typeStart));
}

// A zlib stream of uncompressed blocks: trivial to write, and the decoder cannot tell.
Bytes storedZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs once even for empty input, which then gets a single final block of length 0; a
    // stream with no final block would be incomplete.
    do {
        // A stored block has a 16-bit length, so longer input is split: 70,000 bytes become a
        // block of 65,535 and a final one of 4,465.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 0xFFFF);
        const bool last = at + length == raw.size();
        const auto len = static_cast<std::uint16_t>(length);
        const auto nlen = static_cast<std::uint16_t>(~len);
        // The block header is the final flag, then the length and its complement, low byte first.
        // A final block of 6 bytes starts 01 06 00 F9 FF.
        out.insert(out.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(len),
                               static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(nlen),
                               static_cast<std::uint8_t>(nlen >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, which ends a zlib stream. Unlike the block lengths it
    // is stored high byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, (b << 16) | a);
    return out;
}

// Gives 33 bytes: 8 of signature, then an IHDR chunk of 4 length, 4 type, 13 data and 4 checksum.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height, std::uint8_t colourType) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // Eight bits per sample, the colour type, then zeros for the compression, filter and interlace
    // methods.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(png, "IHDR", header);
    return png;
}

// `rows` are unfiltered scanlines; each gets its filter byte here.
Bytes pngFile(std::uint32_t width, std::uint8_t colourType, const std::vector<Bytes>& rows,
              const std::vector<std::pair<const char*, Bytes>>& extraChunks = {}) {
    // The height comes from the number of rows, but the width is taken as given: each row must
    // hold exactly the bytes that width and colour type call for.
    Bytes png = pngHeaderOnly(width, static_cast<std::uint32_t>(rows.size()), colourType);
    // Extra chunks land between IHDR and IDAT in the order given, so a caller must list PLTE
    // before tRNS, as PNG requires.
    for (const auto& [type, data] : extraChunks) {
        char name[5] = {type[0], type[1], type[2], type[3], 0};
        putChunk(png, name, data);
    }
    Bytes raw;
    for (const Bytes& row : rows) {
        // Filter type 0, meaning the scanline's bytes are stored unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

// Every channel varies, alpha included, so swapped channels, swapped axes or lost alpha would
// show. In the 5 x 3 image pixel (4, 2) is {160, 180, 6, 215}; from x = 7 the red value wraps past
// 255.
Texture patterned(int width, int height) {
    Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texture.at(x, y) = {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 90),
                                static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 10)};
        }
    }
    return texture;
}

using test::messageOf;

TEST(Png, EncodeDecodeRoundTripKeepsEveryPixel) {
    const Texture original = patterned(5, 3);
    Result<Bytes> png = encodePng(original);
    ASSERT_TRUE(png.ok()) << png.error().message;
    Result<Texture> decoded = decodePng(*png);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->width(), 5);
    EXPECT_EQ(decoded->height(), 3);
    EXPECT_EQ(*decoded, original);
}

TEST(Png, DecodesOtherColourTypesToRgba) {
    Result<Texture> grey = decodePng(pngFile(2, 0, {{0x10, 0xF0}}));
    ASSERT_TRUE(grey.ok()) << messageOf(grey);
    EXPECT_EQ(grey->at(0, 0), (Rgba8{0x10, 0x10, 0x10, 255}));
    EXPECT_EQ(grey->at(1, 0), (Rgba8{0xF0, 0xF0, 0xF0, 255}));

    // Palette entry 0 is made transparent by tRNS: that must reach the alpha channel.
    Result<Texture> palette = decodePng(
        pngFile(2, 3, {{0, 1}, {1, 1}}, {{"PLTE", {255, 0, 0, 0, 0, 255}}, {"tRNS", {0}}}));
    ASSERT_TRUE(palette.ok()) << messageOf(palette);
    EXPECT_EQ(palette->height(), 2);
    EXPECT_EQ(palette->at(0, 0), (Rgba8{255, 0, 0, 0}));
    // tRNS holds one byte, for entry 0 only, so entry 1 stays opaque.
    EXPECT_EQ(palette->at(1, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(palette->at(1, 1), (Rgba8{0, 0, 255, 255}));
}

TEST(Png, HugeHeaderIsRefusedBeforeAllocating) {
    // A 33-byte header asking for 100000 x 100000 RGBA (40 GB); the sanitizer build would abort
    // on an allocation that size, so passing here also shows nothing was allocated.
    Result<Texture> huge = decodePng(pngHeaderOnly(100'000, 100'000, 6));
    ASSERT_FALSE(huge.ok());
    // The message matters here: a file with no image data would fail anyway, so failure alone
    // would not show that the size was the reason.
    EXPECT_NE(messageOf(huge).find("exceeds user limit"), std::string::npos) << messageOf(huge);

    // One pixel past the stored-image side, however narrow.
    Result<Texture> wide = decodePng(pngHeaderOnly(kMaxImageSide + 1, 1, 6));
    ASSERT_FALSE(wide.ok());
    EXPECT_NE(messageOf(wide).find("exceeds user limit"), std::string::npos) << messageOf(wide);
}

TEST(Png, SideLimitHoldsEvenForASmallImage) {
    // 1 x 10000 is only 40 KB decoded, and a complete, valid file: only the side limit refuses it.
    const Bytes tall = pngFile(1, 0, std::vector<Bytes>(10'000, Bytes{0x80}));
    Result<Texture> decoded = decodePng(tall);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(messageOf(decoded).find("height exceeds user limit"), std::string::npos) << messageOf(decoded);

    // A height equal to the limit is still accepted; reading the last row shows the image was
    // decoded to its end.
    Result<Texture> atLimit = decodePng(pngFile(1, 0, std::vector<Bytes>(kMaxPngSide, Bytes{0x80})));
    ASSERT_TRUE(atLimit.ok()) << messageOf(atLimit);
    EXPECT_EQ(atLimit->height(), static_cast<int>(kMaxPngSide));
    EXPECT_EQ(atLimit->at(0, static_cast<int>(kMaxPngSide) - 1), (Rgba8{0x80, 0x80, 0x80, 255}));
}

TEST(Png, BrokenFilesAreErrors) {
    const Bytes valid = pngFile(2, 0, {{1, 2}, {3, 4}});
    // Proves the undamaged file decodes, so the failures below come from the damage.
    ASSERT_TRUE(decodePng(valid).ok());
    Bytes badCrc = valid;
    // Offset 20 follows 8 bytes of signature, 4 of length, 4 of type and 4 of width. The stored
    // checksum is left alone and no longer matches.
    badCrc[20] ^= 0x01;  // inside IHDR's data
    // Dropping the last 20 bytes removes the 12-byte IEND, IDAT's 4-byte checksum and the 4 bytes
    // of Adler-32 before it.
    const std::vector<Bytes> broken{
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        Bytes(valid.begin(), valid.begin() + 20),  // cut inside IHDR
        Bytes(valid.begin(), valid.end() - 20),    // cut inside IDAT
        pngHeaderOnly(2, 2, 0),                    // no image data at all
        pngHeaderOnly(0, 2, 6),                    // zero width
        badCrc,
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        Result<Texture> decoded = decodePng(broken[i]);
        EXPECT_FALSE(decoded.ok()) << "case " << i;
        if (!decoded.ok()) {
            EXPECT_NE(decoded.error().message.find("PNG"), std::string::npos);
        }
    }
}

TEST(Png, LoadPngTakesTheImageSizeAndKeepsTextureOnFailure) {
    Texture texture(64, 64);
    // A marked pixel lets the comparison after the failed loads cover content as well as size.
    texture.at(3, 3) = {1, 2, 3, 4};
    const Texture before = texture;

    EXPECT_FALSE(texture.loadPng(pngHeaderOnly(100'000, 100'000, 6)).ok());
    EXPECT_FALSE(texture.loadPng(Bytes{1, 2, 3}).ok());
    EXPECT_EQ(texture, before);

    const Texture small = patterned(3, 2);
    ASSERT_TRUE(texture.loadPng(*encodePng(small)).ok());
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture, small);
}

TEST(Png, EmptyTextureCannotBeEncoded) { EXPECT_FALSE(encodePng(Texture()).ok()); }

TEST(Material, NamedTextureSlots) {
    auto paint = std::make_shared<Texture>(2, 2);
    auto dirt = std::make_shared<Texture>(1, 1);
    Material material("BusBody");
    EXPECT_EQ(material.color(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(material.mainTexture(), nullptr);

    material.setMainTexture(paint);
    material.setTexture("_DetailTex", dirt);
    EXPECT_EQ(material.texture("_MainTex"), paint);
    EXPECT_EQ(material.texture(Material::kMainTextureSlot), paint);
    EXPECT_EQ(material.texture("_DetailTex"), dirt);
    EXPECT_EQ(material.texture("_Unknown"), nullptr);
    // The main texture was set first but is listed second, so the names do not come in order of
    // insertion.
    EXPECT_EQ(material.textureSlots(), (std::vector<std::string>{"_DetailTex", "_MainTex"}));

    // Setting null removes the slot, name included, rather than keeping an empty entry.
    material.setTexture("_DetailTex", nullptr);
    EXPECT_FALSE(material.hasTexture("_DetailTex"));
    EXPECT_EQ(material.textureSlots(), std::vector<std::string>{"_MainTex"});
}

TEST(Sprite, RectDefaultsToWholeTexture) {
    auto sheet = std::make_shared<Texture>(64, 32);
    EXPECT_EQ(Sprite("sheet", sheet).rect(), (PixelRect{0, 0, 64, 32}));
    EXPECT_EQ(Sprite("icon", sheet, PixelRect{16, 0, 16, 16}).rect(), (PixelRect{16, 0, 16, 16}));
    // With no texture to measure, the default rectangle is the empty one.
    EXPECT_EQ(Sprite("none", nullptr).rect(), PixelRect{});
}

}  // namespace
}  // namespace ve
