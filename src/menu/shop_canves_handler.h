#pragma once
// The alternate shop screen: sits on the object whose children are the vehicles, pages through
// them and captions its single control "Buy" or "Select" by ownership. It only reads the profile.

#include <vector>

#include "core/catalogue.h"
#include "core/player.h"
#include "menu/menu_scene_manager.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class ShopCanvesHandler : public ve::Component {
public:
    void OnNextClicked();
    void OnPrevClicked();
    void selectCurrentCar();

    int ShownIndex() const { return index; }

    static void describe(ve::TypeBuilder<ShopCanvesHandler>& t);

protected:
    void start() override;

private:
    void updateUI();
    void page(int step);
    Player* player() const { return testManager ? testManager->getCurrentPlayer() : nullptr; }

    std::vector<ve::ObjectRef> carList;
    ve::Ref<TestManager> testManager;
    ve::Ref<ve::Button> BuyOrSelectBtn;
    // Authored for the screen's layout; no code writes it.
    ve::Ref<ve::Text> engineText;
    int index = 0;
};

// The alternate shop's fields without its behaviour.
class VehicleContainer : public ve::Component {
public:
    std::vector<ve::ObjectRef> carList;
    std::vector<Vehicle> playerVehicleList;
    ve::ObjectRef currentCarObject;
    ve::Ref<TestManager> testManager;
    ve::Ref<ve::Button> BuyOrSelectBtn;
    ve::Ref<ve::Text> engineText;
    int index = 0;
    // Read from the manager when it is needed; never kept beyond a call.
    Player* currPlayer = nullptr;

    static void describe(ve::TypeBuilder<VehicleContainer>& t);
};

}  // namespace Veltra
