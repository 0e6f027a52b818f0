// Photos from the gallery: JPEG through TurboJPEG, PNG through spng, scaled down to a stored
// image's size with as little memory as the decoders allow.
//
// The header is read first and its size checked against kMaxPhotoPixels before a pixel is
// allocated. A JPEG is decoded straight at the largest of the decoder's scales (n/8) that fits, so
// a 4000x3000 photo for a 1024 limit never exists at full size; whatever is left over (a PNG, or
// a JPEG larger than eight times the limit) is resized afterwards.

#include <stb/stb_image_resize.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/services/png_limits.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/image.h"

namespace ve {
namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::span<std::uint8_t> bytesOf(Texture& texture) {
    auto pixels = texture.pixels();
    return {reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}

Error tooLarge(std::uint64_t width, std::uint64_t height) {
    return makeError(fmt::format("the image is {}x{} pixels, more than the {} megapixels a photo may have", width,
                                 height, kMaxPhotoPixels / 1000000));
}

// ---- EXIF orientation ----

// Bounds-checked reads of the TIFF structure inside an APP1 segment, in either byte order.
class TiffReader {
public:
    TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian) : tiff_(tiff), bigEndian_(bigEndian) {}

    std::optional<std::uint16_t> u16(std::size_t at) const {
        if (at > tiff_.size() || tiff_.size() - at < 2) return std::nullopt;
        return bigEndian_ ? static_cast<std::uint16_t>(tiff_[at] << 8 | tiff_[at + 1])
                          : static_cast<std::uint16_t>(tiff_[at + 1] << 8 | tiff_[at]);
    }
    std::optional<std::uint32_t> u32(std::size_t at) const {
        auto high = u16(bigEndian_ ? at : at + 2);
        auto low = u16(bigEndian_ ? at + 2 : at);
        if (!high || !low) return std::nullopt;
        return std::uint32_t{*high} << 16 | *low;
    }

private:
    std::span<const std::uint8_t> tiff_;
    bool bigEndian_;
};

// Orientation tag 0x0112 of the first image directory; 1 (as stored) when absent or malformed.
int orientationFromExif(std::span<const std::uint8_t> app1) {
    constexpr std::array<std::uint8_t, 6> kExifHeader{'E', 'x', 'i', 'f', 0, 0};
    if (!startsWith(app1, kExifHeader)) return 1;
    const auto tiff = app1.subspan(kExifHeader.size());
    if (tiff.size() < 8) return 1;
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    const TiffReader reader(tiff, bigEndian);
    const auto directory = reader.u32(4);
    if (!directory) return 1;
    const auto count = reader.u16(*directory);
    if (!count) return 1;
    constexpr std::size_t kEntrySize = 12;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t{*directory} + 2 + i * kEntrySize;
        const auto tag = reader.u16(entry);
        if (!tag) return 1;
        if (*tag != 0x0112) continue;
        const auto value = reader.u16(entry + 8);
        return value && *value >= 1 && *value <= 8 ? *value : 1;
    }
    return 1;
}

// Walks the markers before the image data for an APP1 segment that holds EXIF.
int jpegOrientation(std::span<const std::uint8_t> jpeg) {
    std::size_t at = 2;  // past SOI
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) return 1;
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // image data or end: no EXIF before it
        const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) return 1;
        if (marker == 0xE1) {
            const int orientation = orientationFromExif(jpeg.subspan(at + 4, length - 2));
            if (orientation != 1) return orientation;
        }
        at += 2 + length;
    }
    return 1;
}

// Orientations 5 to 8 turn the picture a quarter, so its width and height trade places.
bool swapsSides(int orientation) { return orientation >= 5; }

// The source pixel shown at (x, y) of the turned image, for EXIF orientations 2 to 8.
std::pair<int, int> sourceOf(int orientation, int x, int y, int width, int height) {
    switch (orientation) {
        case 2: return {width - 1 - x, y};
        case 3: return {width - 1 - x, height - 1 - y};
        case 4: return {x, height - 1 - y};
        case 5: return {y, x};
        case 6: return {y, height - 1 - x};
        case 7: return {width - 1 - y, height - 1 - x};
        case 8: return {width - 1 - y, x};
        default: return {x, y};
    }
}

Texture oriented(Texture image, int orientation) {
    if (orientation <= 1 || orientation > 8) return image;
    const int width = image.width();
    const int height = image.height();
    Texture turned = swapsSides(orientation) ? Texture(height, width) : Texture(width, height);
    for (int y = 0; y < turned.height(); ++y) {
        for (int x = 0; x < turned.width(); ++x) {
            const auto [sx, sy] = sourceOf(orientation, x, y, width, height);
            turned.at(x, y) = image.at(sx, sy);
        }
    }
    return turned;
}

// ---- Scaling ----

// Whole pixels, at least one, keeping the aspect as closely as rounding down allows. The longer
// side is the limit exactly: worked in floating point, 94 * (62 / 94) rounds down to 61.
std::pair<int, int> fittedSize(int width, int height, int maxSide) {
    if (width <= maxSide && height <= maxSide) return {width, height};
    const auto shorter = [maxSide](int side, int longer) {
        return std::clamp(static_cast<int>(std::int64_t{side} * maxSide / longer), 1, maxSide);
    };
    if (width >= height) return {maxSide, shorter(height, width)};
    return {shorter(width, height), maxSide};
}

Result<Texture> fitWithin(Texture image, int maxSide) {
    const auto [width, height] = fittedSize(image.width(), image.height(), maxSide);
    if (width == image.width() && height == image.height()) return image;
    Texture scaled(width, height);
    auto in = bytesOf(image);
    auto out = bytesOf(scaled);
    // Photos are sRGB: averaging in linear light keeps a scaled-down photo from darkening.
    const int done = stbir_resize_uint8_srgb(in.data(), image.width(), image.height(), 0, out.data(), width, height, 0,
                                             4, 3, 0);
    if (!done) return makeError("cannot scale the image down");
    return scaled;
}

// ---- JPEG ----

struct JpegHeader {
    int width = 0;
    int height = 0;
    int colorspace = 0;
};

Result<JpegHeader> readJpegHeader(tjhandle handle, std::span<const std::uint8_t> bytes) {
    JpegHeader header;
    int subsampling = 0;
    if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &header.width,
                            &header.height, &subsampling, &header.colorspace) != 0) {
        return makeError(fmt::format("cannot read the JPEG header: {}", tjGetErrorStr2(handle)));
    }
    if (header.width <= 0 || header.height <= 0) return makeError("the JPEG has no pixels");
    if (std::uint64_t(header.width) * std::uint64_t(header.height) > kMaxPhotoPixels) {
        return tooLarge(header.width, header.height);
    }
    return header;
}

// The smallest of the decoder's scales that still gives at least the size the picture is stored
// at; the resize then takes it the rest of the way, as for a PNG. (The largest scale within the
// limit would store a 10,000-pixel photo 7,500 wide where a PNG is stored at the limit.)
tjscalingfactor decoderScale(int width, int height, int maxSide) {
    const auto [fittedWidth, fittedHeight] = fittedSize(width, height, maxSide);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    double bestValue = 1.0;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        const double value = static_cast<double>(f.num) / f.denom;
        if (value >= bestValue) continue;  // never enlarge, and only ever smaller than the best
        if (TJSCALED(width, f) >= fittedWidth && TJSCALED(height, f) >= fittedHeight) best = f, bestValue = value;
    }
    return best;
}

Result<Texture> decodeJpeg(std::span<const std::uint8_t> bytes, int maxSide) {
    TjHandle handle(tjInitDecompress());
    if (!handle) return makeError("cannot start the JPEG decoder");
    auto header = readJpegHeader(handle.get(), bytes);
    if (!header) return header.error();

    const tjscalingfactor scale = decoderScale(header->width, header->height, maxSide);
    const int width = TJSCALED(header->width, scale);
    const int height = TJSCALED(header->height, scale);
    // A colour photo decodes straight to RGBA (the decoder sets alpha opaque); a grey one decodes
    // at one byte a pixel and is widened in place. Either way the RGBA buffer is the only pixel
    // memory the decode needs.
    const bool grey = header->colorspace == TJCS_GRAY;
    Texture image(width, height);
    auto out = bytesOf(image);
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), out.data(), width, 0,
                      height, grey ? TJPF_GRAY : TJPF_RGBA, 0) != 0) {
        if (tjGetErrorCode(handle.get()) == TJERR_FATAL) {
            return makeError(fmt::format("cannot decode the JPEG: {}", tjGetErrorStr2(handle.get())));
        }
        // A warning (a truncated file, say) still leaves a picture worth keeping.
    }
    if (grey) expandToRgba8(out, PixelLayout::Grey8, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return fitWithin(oriented(std::move(image), jpegOrientation(bytes)), maxSide);
}

// ---- PNG ----

Result<Texture> decodePngPhoto(std::span<const std::uint8_t> bytes, int maxSide) {
    PngLimits limits;
    limits.maxSide = 1u << 16;
    limits.maxDecodedBytes = static_cast<std::size_t>(kMaxPhotoPixels) * 4;
    auto image = decodePngWithin(bytes, limits);
    if (!image) return image.error();
    return fitWithin(std::move(*image), maxSide);
}

// Far more than any camera writes, far less than a pathological "photo" could ask for.
constexpr std::size_t kMaxPhotoFileBytes = std::size_t{256} << 20;

}  // namespace

Result<Texture> gallery::loadImageAtPath(const std::string& path, int maxSize, bool /*markTextureNonReadable*/,
                                         bool /*generateMipmaps*/, bool /*linearColorSpace*/) {
    // The reader takes regular files only, so a picked FIFO or device never blocks or runs on.
    auto bytes = files::readAllBytes(path, kMaxPhotoFileBytes);
    if (!bytes) return bytes.error();
    return decodeImage(*bytes, maxSize);
}

int bytesPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Grey8: return 1;
        case PixelLayout::GreyAlpha8: return 2;
        case PixelLayout::Rgb8: return 3;
        case PixelLayout::Rgba8: return 4;
    }
    return 4;
}

void expandToRgba8(std::span<std::uint8_t> buffer, PixelLayout layout, std::size_t pixelCount) {
    const std::size_t from = static_cast<std::size_t>(bytesPerPixel(layout));
    if (from == 4 || buffer.size() / 4 < pixelCount) return;
    // Last pixel first: every pixel's RGBA slot starts at or after its packed bytes, so nothing is
    // overwritten before it is read.
    for (std::size_t i = pixelCount; i-- > 0;) {
        const std::uint8_t* in = buffer.data() + i * from;
        std::uint8_t pixel[4];
        switch (layout) {
            case PixelLayout::Grey8: pixel[0] = pixel[1] = pixel[2] = in[0], pixel[3] = 255; break;
            case PixelLayout::GreyAlpha8: pixel[0] = pixel[1] = pixel[2] = in[0], pixel[3] = in[1]; break;
            case PixelLayout::Rgb8: pixel[0] = in[0], pixel[1] = in[1], pixel[2] = in[2], pixel[3] = 255; break;
            case PixelLayout::Rgba8: return;
        }
        std::memcpy(buffer.data() + i * 4, pixel, 4);
    }
}

Result<Texture> decodeImage(std::span<const std::uint8_t> bytes, int maxSide) {
    maxSide = std::clamp(maxSide, 1, kMaxImageSide);
    if (startsWith(bytes, kJpegSignature)) return decodeJpeg(bytes, maxSide);
    if (startsWith(bytes, kPngSignature)) return decodePngPhoto(bytes, maxSide);
    return makeError("the file is neither a JPEG nor a PNG image");
}

}  // namespace ve
