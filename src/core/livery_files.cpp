/*
 * Names, reads and writes the painted livery images as PNG files. A layer and a vehicle id become
 * a file name and then a path; StoreLivery encodes a texture to such a path, and ReadLivery
 * decodes it into a new texture. ReadLiveries runs ReadLivery on several threads.
 */
#include "core/livery_files.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/files.h"
#include "platform/image.h"

namespace Veltra {

std::string LiveryFileName(LiveryLayer layer, int vehicleId) {
    return (layer == LiveryLayer::Sticker ? "sticker_texture_" : "body_texture_") + std::to_string(vehicleId) + ".png";
}

std::string LiveryPath(LiveryLayer layer, int vehicleId) {
    return ve::files::join(ve::files::persistentDataPath(), LiveryFileName(layer, vehicleId));
}

ve::Result<std::shared_ptr<ve::Texture>> ReadLivery(const std::string& path) {
    auto bytes = ve::files::readAllBytes(path);
    if (!bytes) return bytes.error();
    auto decoded = ve::decodePng(*bytes);
    if (!decoded) return decoded.error();
    return std::make_shared<ve::Texture>(std::move(*decoded));
}

std::vector<ve::Result<std::shared_ptr<ve::Texture>>> ReadLiveries(const std::vector<std::string>& paths) {
    std::vector<ve::Result<std::shared_ptr<ve::Texture>>> results(paths.size(), ve::makeError("not read"));
    // Each worker takes the next path until none is left; the decode is pure, so only the
    // results vector is shared, one slot per path.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) results[i] = ReadLivery(paths[i]);
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread works too, so one helper fewer is started: 10 paths on 8 cores make 7
    // helpers, 3 paths make 2. With no paths, subtracting 1 would wrap round.
    const std::size_t helpers = std::min(paths.size(), cores) - (paths.empty() ? 0 : 1);
    std::vector<std::jthread> workers;
    workers.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(work);
    work();
    return results;
}

ve::Result<void> StoreLivery(const std::string& path, const ve::Texture& image) {
    // Encoding ends before the file is touched, so an image that cannot be encoded leaves the
    // stored one alone.
    auto png = ve::encodePngBuffer(image);
    if (!png) return png.error();
    return ve::files::writeAllBytes(path, png->bytes());
}

}  // namespace Veltra
