#pragma once
// Opens and closes a message panel and stops game time while it is open. Both operations toggle
// the panel. The time scale found when the panel opened comes back whenever the panel goes away
// (by either operation) and when the popup itself is removed, so time never stays stopped with
// nothing on screen to resume it.

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

class PopupMessage : public ve::Component {
public:
    void Open(std::string inventoryStuffName, std::string message);
    void Close();

    static void describe(ve::TypeBuilder<PopupMessage>& t);

protected:
    void onDestroy() override;

private:
    void pauseTime();
    void resumeTime();

    ve::ObjectRef ui;
    bool paused_ = false;
    double timeScaleAtOpen_ = 1.0;
};
