#pragma once
// The PNG decoder with limits of the caller's choosing: content textures and stored liveries use
// the platform's limits, a photo picked from the gallery may be larger before it is scaled down.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"

namespace ve {

struct PngLimits {
    std::uint32_t maxSide = kMaxPngSide;
    std::size_t maxDecodedBytes = kMaxPngDecodedBytes;
};

Result<Texture> decodePngWithin(std::span<const std::uint8_t> bytes, const PngLimits& limits);

}  // namespace ve
