#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gallery.h"
#include "platform/image.h"
#include "support/result_text.h"
#include "support/temp_dir.h"

namespace ve {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::messageOf;

// Left half red, right half blue: solid blocks survive JPEG's losses well enough to tell apart.
Texture halves(int width, int height) {
    Texture image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.at(x, y) = x < width / 2 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
    }
    return image;
}

// Returns an empty vector if compression fails. `grey` stores brightness alone; otherwise 4:4:4
// keeps colour at full resolution, so the red and blue edge is not smeared by subsampling.
Bytes jpegOf(const Texture& image, bool grey = false) {
    tjhandle handle = tjInitCompress();
    // A null pointer makes tjCompress2 allocate the output itself, which is why tjFree is needed
    // after the bytes have been copied.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.pixels().data());
    const int done = tjCompress2(handle, pixels, image.width(), 0, image.height(), TJPF_RGBA, &out, &size,
                                 grey ? TJSAMP_GRAY : TJSAMP_444, 95, 0);
    Bytes bytes = done == 0 ? Bytes(out, out + size) : Bytes{};
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// An APP1 segment with a little-endian TIFF directory holding only the orientation tag.
Bytes withOrientation(const Bytes& jpeg, std::uint16_t orientation) {
    // Offsets count from the 'I', 'I' that opens the TIFF header, not from "Exif": the header
    // takes 8 bytes, so the directory starts at 8.
    Bytes exif{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,  // header, first directory at 8
               1, 0,                                                   // one entry
               0x12, 0x01, 3, 0, 1, 0, 0, 0,                           // tag 0x0112, SHORT, count 1
               static_cast<std::uint8_t>(orientation), 0, 0, 0,        // value
               0, 0, 0, 0};                                            // no next directory
    // The length includes its own two bytes but not the marker: 32 + 2 = 34, written as 00 22.
    // JPEG puts the high byte first although the TIFF data inside is little-endian.
    const auto length = static_cast<std::uint16_t>(exif.size() + 2);
    // The first two bytes, the start-of-image marker, must stay in front, so the segment goes
    // right after them. The input needs at least those two bytes.
    Bytes out{jpeg[0], jpeg[1], 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), exif.begin(), exif.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The wide margins allow for compression losses, but alpha must be exactly 255, as JPEG stores
// none.
bool reddish(Rgba8 p) { return p.r > 200 && p.b < 60 && p.a == 255; }
bool bluish(Rgba8 p) { return p.b > 200 && p.r < 60 && p.a == 255; }

TEST(PixelLayouts, WidenToRgbaInPlace) {
    struct Case {
        PixelLayout layout;
        Bytes packed;  // two pixels
        Rgba8 first, second;
    };
    const Case cases[] = {
        {PixelLayout::Grey8, {0x10, 0xF0}, {0x10, 0x10, 0x10, 255}, {0xF0, 0xF0, 0xF0, 255}},
        {PixelLayout::GreyAlpha8, {0x10, 0x80, 0xF0, 0x00}, {0x10, 0x10, 0x10, 0x80}, {0xF0, 0xF0, 0xF0, 0}},
        {PixelLayout::Rgb8, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255}, {4, 5, 6, 255}},
        {PixelLayout::Rgba8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        Bytes buffer = c.packed;
        // The buffer must have its final size, 2 * 4 bytes, before the call, with the packed
        // pixels at the front. Source and result overlap: for Rgb8, writing the first pixel's
        // alpha to byte 3 would destroy the second pixel's red if that had not been read yet.
        buffer.resize(8);
        expandToRgba8(buffer, c.layout, 2);
        EXPECT_EQ((Bytes{c.first.r, c.first.g, c.first.b, c.first.a, c.second.r, c.second.g, c.second.b, c.second.a}),
                  buffer)
            << "layout " << static_cast<int>(c.layout);
    }
}

TEST(Photos, JpegDecodesAtItsSizeOrScaledToFit) {
    const Bytes small = jpegOf(halves(64, 32));
    Result<Texture> own = decodeImage(small, kMaxImageSide);
    ASSERT_TRUE(own.ok()) << messageOf(own);
    EXPECT_EQ(own->width(), 64);
    EXPECT_EQ(own->height(), 32);
    // Columns 8 and 56 lie in the middle of each half, away from the edge at 32 where the colours
    // may bleed.
    EXPECT_TRUE(reddish(own->at(8, 16)));
    EXPECT_TRUE(bluish(own->at(56, 16)));

    // 1000 x 600 into 100: the decoder's 1/8 gives 125 x 75, the rest is a resize; aspect kept.
    Result<Texture> fitted = decodeImage(jpegOf(halves(1000, 600)), 100);
    ASSERT_TRUE(fitted.ok()) << messageOf(fitted);
    EXPECT_EQ(fitted->width(), 100);
    EXPECT_EQ(fitted->height(), 60);
    EXPECT_TRUE(reddish(fitted->at(10, 30)));
    EXPECT_TRUE(bluish(fitted->at(90, 30)));

    Result<Texture> grey = decodeImage(jpegOf(halves(32, 16), true), kMaxImageSide);
    ASSERT_TRUE(grey.ok()) << messageOf(grey);
    const Rgba8 p = grey->at(4, 8);
    EXPECT_TRUE(p.r == p.g && p.g == p.b && p.a == 255);
}

TEST(Photos, ExifOrientationTurnsThePicture) {
    const Bytes plain = jpegOf(halves(32, 16));
    struct Case {
        std::uint16_t orientation;
        int width, height;
        bool redAtStart;  // red at the top-left corner, blue at the bottom-right
    };
    // 6: turn a quarter clockwise, so the left (red) half becomes the top; 8: anticlockwise, so it
    // becomes the bottom; 3: half a turn, red to the right; 2: mirrored, red to the right as well.
    const Case cases[] = {{1, 32, 16, true}, {6, 16, 32, true}, {8, 16, 32, false}, {3, 32, 16, false},
                          {2, 32, 16, false}};
    for (const Case& c : cases) {
        Result<Texture> turned = decodeImage(withOrientation(plain, c.orientation), kMaxImageSide);
        ASSERT_TRUE(turned.ok()) << messageOf(turned);
        EXPECT_EQ(turned->width(), c.width) << c.orientation;
        EXPECT_EQ(turned->height(), c.height) << c.orientation;
        // Both corners are sampled a little way in and compared with the same flag: for true both
        // colours must match, for false neither may. Orientations 6 and 8 give the same 16 x 32
        // size, so only this tells them apart.
        EXPECT_EQ(reddish(turned->at(2, 2)), c.redAtStart) << c.orientation;
        EXPECT_EQ(bluish(turned->at(turned->width() - 3, turned->height() - 3)), c.redAtStart) << c.orientation;
    }
}

TEST(Photos, WidePngIsStoredAtTheLimit) {
    Texture wide(10'000, 4);
    // With a single colour, averaging neighbours changes nothing, so the scaled picture can be
    // compared exactly.
    for (Rgba8& p : wide.pixels()) p = {10, 200, 30, 255};
    Result<std::vector<std::uint8_t>> png = encodePng(wide);
    ASSERT_TRUE(png.ok());
    Result<Texture> fitted = decodeImage(*png, kMaxImageSide);
    ASSERT_TRUE(fitted.ok()) << messageOf(fitted);
    EXPECT_EQ(fitted->width(), kMaxImageSide);
    // The height shrinks along with the width, from 4 rows to 3.
    EXPECT_EQ(fitted->height(), 3);
    EXPECT_EQ(fitted->at(100, 1), (Rgba8{10, 200, 30, 255}));
    // What is stored from it loads again through the ordinary reader.
    Result<std::vector<std::uint8_t>> stored = encodePng(*fitted);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(decodePng(*stored).ok());
}

// Over the limit a JPEG is decoded at the smallest of the decoder's scales at or above it (10,000
// at 7/8 is 8,750), then resized to the limit: stored at the same size as a PNG of that width.
TEST(Photos, WideJpegIsStoredAtTheLimit) {
    Result<Texture> fitted = decodeImage(jpegOf(halves(10'000, 16)), kMaxImageSide);
    ASSERT_TRUE(fitted.ok()) << messageOf(fitted);
    EXPECT_EQ(fitted->width(), kMaxImageSide);
    EXPECT_EQ(fitted->height(), 12);
    EXPECT_TRUE(reddish(fitted->at(100, 6)));
    EXPECT_TRUE(bluish(fitted->at(kMaxImageSide - 100, 6)));
}

TEST(Photos, BadFilesAreErrors) {
    Bytes huge = jpegOf(halves(16, 16));
    // The frame header's height and width follow FFC0 (or FFC2), its length and precision.
    for (std::size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            // From the marker at i, two bytes of length and one of precision put the height at i +
            // 5 and the width at i + 7. Leaving the loop after the first match keeps later bytes
            // unchanged.
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60;  // 60000
            huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
            break;
        }
    }
    Result<Texture> refused = decodeImage(huge, kMaxImageSide);
    ASSERT_FALSE(refused.ok());
    // The message has to name the claimed size, which shows that the header was the reason for the
    // refusal.
    EXPECT_NE(messageOf(refused).find("60000x60000"), std::string::npos) << messageOf(refused);

    const Bytes valid = jpegOf(halves(64, 64));
    const Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 3));
    const Bytes cases[] = {{}, {'G', 'I', 'F', '8', '9', 'a'}, {0xFF, 0xD8, 0xFF}, cut};
    for (const Bytes& bytes : cases) {
        Result<Texture> decoded = decodeImage(bytes, kMaxImageSide);
        // Either outcome is allowed here, but a picture that is returned must have the full width
        // of the original.
        if (decoded.ok()) {
            EXPECT_EQ(decoded->width(), 64);  // a cut JPEG may still show its top
        }
    }
    EXPECT_FALSE(decodeImage(Bytes{'G', 'I', 'F'}, kMaxImageSide).ok());
}

TEST(Photos, OnlyRegularFilesAreRead) {
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.jpg");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test instead of failing it. /dev/zero is the opposite trap: it never ends.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {fifo, dir.path(), dir.file("missing.jpg"), "/dev/zero"};
    for (const std::string& path : cases) {
        EXPECT_FALSE(gallery::loadImageAtPath(path, kMaxImageSide).ok()) << path;
    }

    const Bytes jpeg = jpegOf(halves(8, 8));
    const std::string photo = dir.file("photo.jpg");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                 static_cast<std::streamsize>(jpeg.size()));
    Result<Texture> loaded = gallery::loadImageAtPath(photo, kMaxImageSide);
    ASSERT_TRUE(loaded.ok()) << messageOf(loaded);
    EXPECT_EQ(loaded->width(), 8);
}

}  // namespace
}  // namespace ve
