#include "platform/image.h"

#include <spng.h>

#include "engine/services/png_limits.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace ve {
namespace {

// Ancillary chunks (text, ICC profiles) are cached by the decoder; a texture needs none of them,
// so a few megabytes is generous and stops a file of huge text chunks from eating memory.
constexpr std::size_t kMaxPngChunkBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxPngChunkCacheBytes = std::size_t{8} << 20;

// Frees the context on every early return, so the error paths below need no cleanup.
struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// spng calls return 0 on success, so "if (int code = ...)" is entered only on failure, with the
// code reported here.
Error pngError(std::string_view action, int code) {
    return makeError(fmt::format("cannot {} PNG: {}", action, spng_strerror(code)));
}

// The limits go in before the buffer so nothing is parsed, let alone allocated, without them.
Result<Context> decoderFor(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
    Context context(spng_ctx_new(0));
    if (!context) return makeError("cannot decode PNG: out of memory");
    if (int code = spng_set_image_limits(context.get(), limits.maxSide, limits.maxSide)) return pngError("decode", code);
    if (int code = spng_set_chunk_limits(context.get(), kMaxPngChunkBytes, kMaxPngChunkCacheBytes)) {
        return pngError("decode", code);
    }
    // spng keeps the pointer and does not copy, so the bytes must outlive the context.
    if (int code = spng_set_png_buffer(context.get(), bytes.data(), bytes.size())) return pngError("decode", code);
    return context;
}

// This parses the header, so an image with a side over the limit already fails here.
Result<spng_ihdr> readHeader(spng_ctx* context) {
    spng_ihdr header{};
    if (int code = spng_get_ihdr(context, &header)) return pngError("decode", code);
    return header;
}

// Works from the header alone: 4096x4096 pixels at 4 bytes each need 67108864 bytes, which is 64
// MiB.
Result<std::size_t> checkedDecodedSize(spng_ctx* context, const spng_ihdr& header, const PngLimits& limits) {
    std::size_t size = 0;
    if (int code = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size)) return pngError("decode", code);
    if (size > limits.maxDecodedBytes) {
        return makeError(fmt::format("cannot decode PNG: {}x{} pixels is more than the {} MiB limit", header.width,
                                     header.height, limits.maxDecodedBytes >> 20));
    }
    // spng will write this many bytes into width * height Rgba8 values, so the two must agree
    // exactly. The first factor is widened so the product is not computed in 32 bits.
    if (size != std::size_t{header.width} * header.height * sizeof(Rgba8)) {
        return makeError("cannot decode PNG: unexpected decoded size");
    }
    return size;
}

// A stored livery is a photo of several megapixels written while the player waits. Measured on
// camera-like 4000x3000 pictures, the Up filter alone at zlib level 1 writes files no larger than
// every filter tried per row at level 2 does, in well under half the time: the per-row choice costs
// five trial filterings of each row and the level buys a few percent of size.
int setFastCompression(spng_ctx* context) {
    constexpr int kCompressionLevel = 1;
    if (int code = spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel)) return code;
    return spng_set_option(context, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
}

std::span<std::uint8_t> bytesOf(std::span<Rgba8> pixels) {
    return {reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}

std::span<const std::uint8_t> bytesOf(std::span<const Rgba8> pixels) {
    return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}

}  // namespace

// Both sides are widened before multiplying, since 50000 * 50000 would overflow an int.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    assert(width >= 0 && height >= 0);
}

Rgba8& Texture::at(int x, int y) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    // Rows are stored one after another: with width 10, pixel (3, 2) is at index 2 * 10 + 3 = 23.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

const Rgba8& Texture::at(int x, int y) const { return const_cast<Texture*>(this)->at(x, y); }

// Decodes into a separate texture first, so a failure leaves this one as it was.
Result<void> Texture::loadPng(std::span<const std::uint8_t> bytes) {
    Result<Texture> decoded = decodePng(bytes);
    if (!decoded) return decoded.error();
    *this = std::move(decoded).value();
    return {};
}

Result<Texture> decodePng(std::span<const std::uint8_t> bytes) { return decodePngWithin(bytes, PngLimits{}); }

Result<Texture> decodePngWithin(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
    Result<Context> context = decoderFor(bytes, limits);
    if (!context) return context.error();
    Result<spng_ihdr> header = readHeader(context->get());
    if (!header) return header.error();
    Result<std::size_t> size = checkedDecodedSize(context->get(), *header, limits);
    if (!size) return size.error();

    Texture texture(static_cast<int>(header->width), static_cast<int>(header->height));
    // A view of the texture's own memory: the decoder writes the pixels in place.
    std::span<std::uint8_t> out = bytesOf(texture.pixels());
    // TRNS turns a palette or colour-key transparency into real alpha, as artists expect.
    if (int code = spng_decode_image(context->get(), out.data(), out.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        return pngError("decode", code);
    }
    return texture;
}

void EncodedPng::Free::operator()(void* memory) const { std::free(memory); }

EncodedPng::EncodedPng(void* data, std::size_t size) : data_(data), size_(size) {}

Result<EncodedPng> encodePngBuffer(const Texture& texture) {
    if (texture.empty()) return makeError("cannot encode PNG: the texture has no pixels");
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return makeError("cannot encode PNG: out of memory");
    if (int code = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1)) return pngError("encode", code);
    if (int code = setFastCompression(context.get())) return pngError("encode", code);

    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(texture.width());
    header.height = static_cast<std::uint32_t>(texture.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int code = spng_set_ihdr(context.get(), &header)) return pngError("encode", code);

    std::span<const std::uint8_t> in = bytesOf(texture.pixels());
    if (int code = spng_encode_image(context.get(), in.data(), in.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
        return pngError("encode", code);
    }
    std::size_t length = 0;
    int code = 0;
    // The buffer is ours from here on (malloc'ed by the encoder, freed by EncodedPng).
    void* buffer = spng_get_png_buffer(context.get(), &length, &code);
    if (!buffer) return pngError("encode", code);
    return EncodedPng(buffer, length);
}

Result<std::vector<std::uint8_t>> encodePng(const Texture& texture) {
    Result<EncodedPng> encoded = encodePngBuffer(texture);
    if (!encoded) return encoded.error();
    const std::span<const std::uint8_t> bytes = encoded->bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A null texture clears the slot, so no null is stored here; clearing an absent slot does nothing.
void Material::setTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
    if (!texture) {
        if (auto found = textures_.find(slot); found != textures_.end()) textures_.erase(found);
        return;
    }
    if (auto found = textures_.find(slot); found != textures_.end()) {
        found->second = std::move(texture);
    } else {
        textures_.emplace(std::string(slot), std::move(texture));
    }
}

std::shared_ptr<Texture> Material::texture(std::string_view slot) const {
    const auto found = textures_.find(slot);
    return found == textures_.end() ? nullptr : found->second;
}

std::vector<std::string> Material::textureSlots() const {
    std::vector<std::string> slots;
    slots.reserve(textures_.size());
    for (const auto& [slot, texture] : textures_) slots.push_back(slot);
    return slots;
}

// An explicit rectangle wins, even without a texture. Otherwise the whole texture counts: 512x256
// gives {0, 0, 512, 256}.
PixelRect Sprite::rect() const {
    if (rect_) return *rect_;
    if (!texture_) return {};
    return {0, 0, texture_->width(), texture_->height()};
}

}  // namespace ve
