#pragma once
// The first drive's note on the controls: shown over the map until any key or click, once per
// installation (the preference "ControlsShown" remembers it was seen).

#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra {

class ControlsOverlay : public ve::Component {
public:
    static constexpr std::string_view kShownKey = "ControlsShown";

    // Hides the overlay for good.
    void Dismiss();
    // Whether the preference says the overlay was seen; a value other than 0 or 1 is read as 0,
    // with a warning.
    static bool AlreadySeen();

    static void describe(ve::TypeBuilder<ControlsOverlay>& t);

protected:
    void start() override;
    void update() override;

private:
    ve::ObjectRef overlay;
    // The frame it was shown in does not count: the key that started the map is not an answer.
    bool armed_ = false;
};

}  // namespace Veltra
