#pragma once
// The driving scene's action keys: E (and the pad's A) presses Pick up, F (the pad's X) Fuel up,
// as a click on them would, whenever they are shown. While a window or panel over the map holds
// the keyboard focus, the keys are that screen's.

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class DrivingKeys : public ve::Component {
public:
    static void describe(ve::TypeBuilder<DrivingKeys>& t);

protected:
    void update() override;

private:
    ve::Ref<ve::Button> pickupBtn;
    ve::Ref<ve::Button> fuelUpBtn;
};

}  // namespace Veltra
