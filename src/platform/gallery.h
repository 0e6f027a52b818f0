#pragma once
// The gallery picker: the player chooses one image from their pictures, and the chosen file is
// loaded as a texture no larger than the caller asks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/result.h"

namespace ve::gallery {

enum class Permission { Denied, Granted, ShouldAsk };

// "Denied", "Granted" or "ShouldAsk".
std::string_view permissionName(Permission permission);

// Receives the picked file's path, or nothing when the player cancelled. Called on the main
// thread, between frames or in the frame's input phase, never from inside pickImage.
using PickCallback = std::function<void(std::optional<std::string> path)>;

// Opens the picker for one image and returns the permission state at once. With permission
// denied no picker opens and the callback is never called. While a picker is open a second
// request opens nothing either: the player is still choosing for the first one.
Permission pickImage(PickCallback callback, std::string_view title, std::string_view mimeFilter);

// Whether a picker is open and waiting for the player.
bool isPicking();

// Loads the image file at `path` (JPEG or PNG), scaled down so that neither side exceeds maxSize,
// as RGBA8 pixels. The texture is always left readable and carries no mipmaps, whatever the flags
// ask: the game reads the pixels back to store them. Colour stays in sRGB unless linear is asked.
Result<Texture> loadImageAtPath(const std::string& path, int maxSize, bool markTextureNonReadable = true,
                                bool generateMipmaps = true, bool linearColorSpace = false);

}  // namespace ve::gallery
