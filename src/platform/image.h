#pragma once
// Images as content assets hold them: textures of RGBA8 pixels, the materials that name them and
// the sprites cut from them. Plain values with no engine behind them, so a loader, a test or the
// desktop front end can make and compare them freely.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/result.h"

namespace ve {

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};
static_assert(sizeof(Rgba8) == 4, "pixels are handed to codecs as packed RGBA bytes");

// The one size limit of stored images: a picked photo is scaled down to at most this many pixels a
// side before it is stored, and every PNG reader accepts that size, so a stored livery always loads
// again. Larger PNG files are refused before any pixel memory is allocated: a few hundred bytes of
// hostile header must not be able to ask for gigabytes.
inline constexpr int kMaxImageSide = 8096;
inline constexpr std::uint32_t kMaxPngSide = kMaxImageSide;
inline constexpr std::size_t kMaxPngDecodedBytes = std::size_t{kMaxImageSide} * kMaxImageSide * 4;

// Photos given to decodeImage may be larger than a stored image (the decoder scales them down), but
// a header that claims more pixels than this is refused before decoding: a full-size decode of it
// would need gigabytes.
inline constexpr std::uint64_t kMaxPhotoPixels = std::uint64_t{120} * 1000 * 1000;

class Texture {
public:
    Texture() = default;
    Texture(int width, int height);  // transparent black

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Row-major, top row first.
    std::span<Rgba8> pixels() { return pixels_; }
    std::span<const Rgba8> pixels() const { return pixels_; }
    Rgba8& at(int x, int y);
    const Rgba8& at(int x, int y) const;

    // Takes the decoded image's own size; on failure the texture keeps what it had.
    Result<void> loadPng(std::span<const std::uint8_t> bytes);

    friend bool operator==(const Texture&, const Texture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba8> pixels_;
};

// An encoded PNG in the encoder's own buffer: handing it on costs no copy of a file that, for a
// stored photo, runs to tens of megabytes.
class EncodedPng {
public:
    EncodedPng(void* data, std::size_t size);
    std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(data_.get()), size_}; }

private:
    struct Free {
        void operator()(void* memory) const;
    };
    std::unique_ptr<void, Free> data_;
    std::size_t size_;
};

Result<EncodedPng> encodePngBuffer(const Texture& texture);
Result<std::vector<std::uint8_t>> encodePng(const Texture& texture);
Result<Texture> decodePng(std::span<const std::uint8_t> bytes);

// A photo as a gallery holds it, JPEG or PNG, decoded and scaled down so that neither side exceeds
// maxSide (at most kMaxImageSide). A JPEG is scaled inside the decoder where it can be and turned as
// its EXIF orientation says; whatever the file's colour layout, the texture is RGBA8.
Result<Texture> decodeImage(std::span<const std::uint8_t> bytes, int maxSide);

// The layouts decoders deliver pixels in, before they become RGBA8.
enum class PixelLayout { Grey8, GreyAlpha8, Rgb8, Rgba8 };
int bytesPerPixel(PixelLayout layout);

// Widens `pixelCount` pixels of `layout`, packed at the start of `buffer`, to RGBA8 in place; the
// buffer holds pixelCount * 4 bytes. Grey becomes equal red, green and blue; missing alpha is opaque.
void expandToRgba8(std::span<std::uint8_t> buffer, PixelLayout layout, std::size_t pixelCount);

class Material {
public:
    static constexpr std::string_view kMainTextureSlot = "_MainTex";

    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Multiplies the main texture; the default white leaves it as it is.
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    // A null texture clears the slot. An unknown slot reads as null.
    void setTexture(std::string_view slot, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(std::string_view slot) const;
    bool hasTexture(std::string_view slot) const { return texture(slot) != nullptr; }
    std::vector<std::string> textureSlots() const;

    std::shared_ptr<Texture> mainTexture() const { return texture(kMainTextureSlot); }
    void setMainTexture(std::shared_ptr<Texture> texture) { setTexture(kMainTextureSlot, std::move(texture)); }

private:
    std::string name_;
    Color color_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, std::optional<PixelRect> rect = std::nullopt)
        : name_(std::move(name)), texture_(std::move(texture)), rect_(rect) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    // The part of the texture this sprite shows; the whole texture unless a rect was given.
    PixelRect rect() const;
    bool hasRect() const { return rect_.has_value(); }
    void setRect(std::optional<PixelRect> rect) { rect_ = rect; }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::optional<PixelRect> rect_;
};

}  // namespace ve
