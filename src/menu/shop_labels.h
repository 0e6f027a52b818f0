#pragma once
// What the alternate shop screen leaves unsaid: the name and price of the vehicle it shows and the
// player's money, written beside it each frame from the vehicle row (the one shown is its active
// child) and the screen's manager. It only reads.

#include "menu/menu_scene_manager.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class ShopLabels : public ve::Component {
public:
    static void describe(ve::TypeBuilder<ShopLabels>& t);

protected:
    void update() override;

private:
    ve::ObjectRef vehicleRow;
    ve::Ref<TestManager> testManager;
    ve::Ref<ve::Text> nameText;
    ve::Ref<ve::Text> priceText;
    ve::Ref<ve::Text> moneyText;
};

}  // namespace Veltra
