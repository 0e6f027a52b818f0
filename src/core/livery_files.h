#pragma once
// The livery images a player painted: one body and one sticker PNG a vehicle id, directly in the
// data directory. The livery screen writes them; the menu and the map scenes read them back.

#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace ve {
class Texture;  // platform/image.h
}

namespace Veltra {

enum class LiveryLayer { Body, Sticker };

// "body_texture_3.png" or "sticker_texture_3.png".
std::string LiveryFileName(LiveryLayer layer, int vehicleId);
// The file's place in the persistent data directory.
std::string LiveryPath(LiveryLayer layer, int vehicleId);

// A stored livery as a fresh texture of the image's own size. A file that is missing, is not a
// regular file or does not decode is an error: a blank texture would paint over the bus's own.
ve::Result<std::shared_ptr<ve::Texture>> ReadLivery(const std::string& path);

// Several at once, decoded side by side (a menu start reads two files for every vehicle); the
// results are in the order of the paths. Call it from the main thread only.
std::vector<ve::Result<std::shared_ptr<ve::Texture>>> ReadLiveries(const std::vector<std::string>& paths);

// Encodes the image as PNG and replaces the file atomically: a failed write keeps the old one.
ve::Result<void> StoreLivery(const std::string& path, const ve::Texture& image);

}  // namespace Veltra
