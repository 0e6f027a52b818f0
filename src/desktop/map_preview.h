#pragma once
// Pictures of the maps for the map browser: each drawn once from the map's own scene file (its
// roads, buildings, water, fields and halts, the way the minimap shows a map, at the card's size)
// and laid over the card that a ve::MapPreview marks, for whichever map the card names.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/interface_view.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/result.h"

namespace veltra_desktop {

// The scene of that name from the content's build list, drawn into a picture of that size.
ve::Result<ve::Texture> drawMapPreview(const std::string& contentDirectory, const std::string& sceneName, int width,
                                       int height);

class MapPreviews {
public:
    explicit MapPreviews(std::string contentDirectory) : directory_(std::move(contentDirectory)) {}

    // Puts the picture of the map each active preview card names just over the card in the frame.
    void addTo(const std::vector<ve::SceneObject*>& roots, UiFrame& frame);

private:
    std::shared_ptr<ve::Texture> preview(const std::string& sceneName, int width, int height);

    std::string directory_;
    using Key = std::tuple<std::string, int, int>;
    std::map<Key, std::shared_ptr<ve::Texture>> made_;
};

}  // namespace veltra_desktop
