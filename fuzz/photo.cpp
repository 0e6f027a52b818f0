// Our own code around the picture decoders, reached with pictures that decode: the decoders are
// system libraries built without coverage, so mutated bytes mostly die in their first checks. Here
// the input describes a picture (format, size, pixel layout, EXIF orientation, the size asked for,
// a header claim to patch in) and the target makes a real PNG or JPEG of it, then checks what the
// game does with it: the limits refuse what they must, the orientation turns the sides, scaling
// keeps the aspect and never passes the limit, and what is stored loads again exactly.

#include <fuzzer/FuzzedDataProvider.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

ve::Texture pictureFrom(FuzzedDataProvider& in, int width, int height, bool opaque) {
    ve::Texture picture(width, height);
    for (ve::Rgba8& p : picture.pixels()) {
        p = {in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
             opaque ? std::uint8_t{255} : in.ConsumeIntegral<std::uint8_t>()};
    }
    return picture;
}

Bytes jpegOf(const ve::Texture& picture, int subsampling, int quality) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const auto* pixels = reinterpret_cast<const unsigned char*>(picture.pixels().data());
    const int done =
        tjCompress2(handle, pixels, picture.width(), 0, picture.height(), TJPF_RGBA, &out, &size, subsampling, quality, 0);
    Bytes bytes = done == 0 ? Bytes(out, out + size) : Bytes{};
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// An APP1 segment with a TIFF directory of either byte order holding the orientation tag.
Bytes withOrientation(const Bytes& jpeg, std::uint16_t orientation, bool bigEndian) {
    Bytes exif{'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&exif, bigEndian](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            exif.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    exif.push_back(bigEndian ? 'M' : 'I');
    exif.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);  // the first directory, just after this header
    put(1, 2);  // one entry: the orientation, a SHORT, count 1, its value in the first half
    put(0x0112, 2), put(3, 2), put(1, 4), put(orientation, 2), put(0, 2);
    put(0, 4);  // no next directory
    const auto length = static_cast<std::uint16_t>(exif.size() + 2);
    Bytes out{jpeg[0], jpeg[1], 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), exif.begin(), exif.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Writes a claimed width and height over the PNG's IHDR or the JPEG's frame header, as a hostile
// file would: the limits must refuse the claim before any pixel memory is asked for.
void claimSize(Bytes& file, bool png, std::uint32_t width, std::uint32_t height) {
    if (png && file.size() > 24) {
        for (int i = 0; i < 4; ++i) {
            file[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            file[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        return;  // the header's checksum is now wrong: the decoder says so, or the limit does first
    }
    for (std::size_t at = 2; at + 9 < file.size(); ++at) {
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2)) {
            file[at + 5] = static_cast<std::uint8_t>(height >> 8), file[at + 6] = static_cast<std::uint8_t>(height);
            file[at + 7] = static_cast<std::uint8_t>(width >> 8), file[at + 8] = static_cast<std::uint8_t>(width);
            return;
        }
    }
}

// Names the broken expectation before the crash, so a found input says what it broke.
void checkAt(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "photo: broken: %s\n", what);
    std::abort();
}
#define check(condition) checkAt((condition), #condition)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool png = in.ConsumeBool();
    const int width = in.ConsumeIntegralInRange(1, 96);
    const int height = in.ConsumeIntegralInRange(1, 96);
    const int maxSide = in.ConsumeIntegralInRange(1, 128);
    const std::uint16_t orientation = in.ConsumeIntegralInRange<std::uint16_t>(0, 9);
    const bool bigEndian = in.ConsumeBool();
    const int subsampling = in.PickValueInArray({TJSAMP_444, TJSAMP_422, TJSAMP_420, TJSAMP_GRAY});
    const int quality = in.ConsumeIntegralInRange(1, 100);
    const bool claim = in.ConsumeIntegralInRange(0, 7) == 0;
    const std::uint32_t claimedWidth = in.ConsumeIntegral<std::uint32_t>();
    const std::uint32_t claimedHeight = in.ConsumeIntegral<std::uint32_t>();
    const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    const ve::Texture picture = pictureFrom(in, width, height, !png);

    Bytes file;
    if (png) {
        auto encoded = ve::encodePng(picture);
        check(encoded.ok());
        file = std::move(*encoded);
    } else {
        file = jpegOf(picture, subsampling, quality);
        if (file.empty()) return 0;
        if (orientation != 0) file = withOrientation(file, orientation, bigEndian);
    }
    if (claim) claimSize(file, png, claimedWidth, claimedHeight);
    if (cut > 0) file.resize(file.size() - std::min(file.size(), cut * file.size() / 8));

    auto decoded = ve::decodeImage(file, maxSide);
    if (!decoded) {
        check(!decoded.error().message.empty());
        check(claim || cut > 0);  // a whole, honest picture always decodes
        return 0;
    }
    check(decoded->width() >= 1 && decoded->height() >= 1);
    check(decoded->width() <= maxSide && decoded->height() <= maxSide);
    if (!claim && cut == 0) {
        const bool turned = !png && orientation >= 5 && orientation <= 8;
        const int shownWidth = turned ? height : width;
        const int shownHeight = turned ? width : height;
        // The longer side is the limit (or its own size); the shorter keeps the aspect, rounded down.
        const int longest = std::max(shownWidth, shownHeight);
        check(std::max(decoded->width(), decoded->height()) == std::min(longest, maxSide));
        if (longest <= maxSide) check(decoded->width() == shownWidth && decoded->height() == shownHeight);
        if (png && longest <= maxSide) check(*decoded == picture);  // lossless and unturned
    }
    // What the livery store writes from it loads again exactly.
    auto stored = ve::encodePng(*decoded);
    check(stored.ok());
    auto loaded = ve::decodePng(*stored);
    check(loaded.ok() && *loaded == *decoded);
    return 0;
}
