// Livery images come from the data folder and the gallery: decoding must refuse bad files
// without crashing or allocating without bound.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = ve::decodePng(std::span<const std::uint8_t>(data, size));
    if (image) (void)ve::encodePng(*image);
    return 0;
}
