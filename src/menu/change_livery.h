#pragma once
// The garage's livery controls: the player picks a picture from the gallery, it is stored as the
// body or sticker image of the vehicle shown and painted onto that vehicle's material at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/catalogue.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra {

class MainMenuHandler;

class ChangeLivery : public ve::Component {
public:
    enum class LiveryType : std::int32_t { Body = 0, Sticker = 1 };

    void HandleBodyLiveryBtnClick();
    void HandleStickerLiveryBtnClick();

    // Encodes the texture as PNG and writes it, logging its size in whole kilobytes.
    static void SaveTextureAsPNG(const ve::Texture& _texture, const std::string& _fullPath);

    static void describe(ve::TypeBuilder<ChangeLivery>& t);

protected:
    void awake() override;

private:
    static constexpr int kMaxLiverySize = 8096;

    void PickImage(int maxSize, LiveryType liveryType);
    // The picture arrived: store it for the vehicle the pick was opened for.
    void OnImagePicked(const std::optional<std::string>& path, int maxSize, LiveryType liveryType,
                       const ve::Ref<VehicleData>& vehicle);
    void ChangeImg(LiveryType liveryType, const VehicleData& vehicle);

    std::shared_ptr<ve::Material> myMat;
    ve::Ref<MainMenuHandler> mainMenuHandler;
};

}  // namespace Veltra
