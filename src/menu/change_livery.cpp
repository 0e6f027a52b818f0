#include "menu/change_livery.h"

#include "core/livery_files.h"
#include "menu/main_menu_handler.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/log.h"
#include "ui/modal_window.h"

namespace Veltra {

namespace {

// Storing and painting both go through this mapping, so they arrive at the same path for one
// vehicle.
LiveryLayer layerOf(ChangeLivery::LiveryType type) {
    return type == ChangeLivery::LiveryType::Sticker ? LiveryLayer::Sticker : LiveryLayer::Body;
}

// The player picked the picture and waits to see it on the bus: when it is not used, the window
// says why (the decoder's words, "too large", "not a PNG or JPEG"), not only the log.
void tellPlayer(const std::string& header, const std::string& body) {
    auto window = ToastModalWindow::Create(true);
    if (!window) {
        ve::log::warning(window.error().message);
        return;
    }
    if (auto shown = (*window)->SetHeader(header)->SetBody(body)->SetDelay(6.0f)->Show(); !shown) {
        ve::log::warning(shown.error().message);
    }
}

}  // namespace

// The handler is looked up on this component's own object, so the two must sit together there.
void ChangeLivery::awake() { mainMenuHandler = object().getComponent<MainMenuHandler>(); }

void ChangeLivery::HandleBodyLiveryBtnClick() { PickImage(kMaxLiverySize, LiveryType::Body); }

void ChangeLivery::HandleStickerLiveryBtnClick() { PickImage(kMaxLiverySize, LiveryType::Sticker); }

void ChangeLivery::PickImage(int maxSize, LiveryType liveryType) {
    // The vehicle is fixed now: the player may page on while the gallery is open, and the picture
    // belongs to the bus it was chosen for. The handles read as none once the menu has ended.
    MainMenuHandler* handler = mainMenuHandler.get();
    // Without a handler or a vehicle in view the gallery still opens, but OnImagePicked then finds
    // no vehicle and stores nothing.
    ve::Ref<VehicleData> vehicle = handler ? handler->GetCurrantVehicleGO() : nullptr;
    ve::Ref<ChangeLivery> self = this;
    const ve::gallery::Permission permission = ve::gallery::pickImage(
        [self, maxSize, liveryType, vehicle](std::optional<std::string> path) {
            if (ChangeLivery* livery = self.get()) livery->OnImagePicked(path, maxSize, liveryType, vehicle);
        },
        "", "image/*");
    ve::log::message("Permission result: " + std::string(ve::gallery::permissionName(permission)));
}

void ChangeLivery::OnImagePicked(const std::optional<std::string>& path, int maxSize, LiveryType liveryType,
                                 const ve::Ref<VehicleData>& vehicle) {
    if (!path) return;
    const VehicleData* data = vehicle.get();
    if (!data) {
        ve::log::warning("The picked image has no vehicle to go to; nothing is stored");
        return;
    }
    auto texture = ve::gallery::loadImageAtPath(*path, maxSize, false, true, false);
    if (!texture) {
        ve::log::message("Couldn't load texture from " + *path);
        tellPlayer("Picture not used", "The picture " + *path + " could not be used: " + texture.error().message + ".");
        return;
    }
    // The loader already gives 32-bit RGBA pixels of the picture's size, which is what is stored.
    const std::string stored = LiveryPath(layerOf(liveryType), data->GetVehicleId());
    if (auto written = StoreLivery(stored, *texture); !written) {
        ve::log::error("Couldn't store the livery at " + stored + ": " + written.error().message);
        tellPlayer("Picture not stored", "The picture could not be stored, so the bus keeps its paint: " +
                                             written.error().message + ".");
        return;
    }
    ChangeImg(liveryType, *data);
}

void ChangeLivery::ChangeImg(LiveryType liveryType, const VehicleData& vehicle) {
    // layerOf turns any value other than Sticker into Body, so an unknown value is refused before
    // it can repaint the body.
    if (liveryType != LiveryType::Body && liveryType != LiveryType::Sticker) return;
    const bool body = liveryType == LiveryType::Body;
    const std::string path = LiveryPath(layerOf(liveryType), vehicle.GetVehicleId());
    if (body) ve::log::message(path);
    const std::shared_ptr<ve::Material>& material = body ? vehicle.GetBodyMat() : vehicle.GetStickerMat();
    auto texture = ReadLivery(path);
    // An unreadable file and a vehicle without that material end the same way: nothing is painted.
    if (!texture || !material) {
        ve::log::message("file not found");
        return;
    }
    material->setMainTexture(*texture);
}

void ChangeLivery::SaveTextureAsPNG(const ve::Texture& _texture, const std::string& _fullPath) {
    auto png = ve::encodePng(_texture);
    if (!png) {
        ve::log::error("Couldn't encode " + _fullPath + ": " + png.error().message);
        return;
    }
    // The division drops the remainder: 2047 bytes are logged as 1Kb.
    ve::log::message(std::to_string(png->size() / 1024) + "Kb was saved as: " + _fullPath);
    if (auto written = ve::files::writeAllBytes(_fullPath, *png); !written) {
        ve::log::error("Couldn't write " + _fullPath + ": " + written.error().message);
    }
}

// The two click handlers are registered by name; PickImage and the steps after it are reached only
// through them.
void ChangeLivery::describe(ve::TypeBuilder<ChangeLivery>& t) {
    t.field("myMat", &ChangeLivery::myMat)
        .operation("HandleBodyLiveryBtnClick", &ChangeLivery::HandleBodyLiveryBtnClick)
        .operation("HandleStickerLiveryBtnClick", &ChangeLivery::HandleStickerLiveryBtnClick);
}

}  // namespace Veltra
