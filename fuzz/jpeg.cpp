// Photos picked from the gallery are whatever the player's phone holds: the JPEG path (header,
// EXIF orientation, scaled decode) must refuse bad files without crashing or allocating without
// bound. A small target size keeps each input quick, and scaling is exercised on most of them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = ve::decodeImage(std::span<const std::uint8_t>(data, size), 64);
    if (image && (image->width() > 64 || image->height() > 64)) __builtin_trap();
    return 0;
}
