#pragma once
// Shows one window of each kind, for trying the windows out; its operations are bound to the
// buttons of a demonstration screen. When first enabled it opens the window that must be answered.

#include "platform/object.h"
#include "platform/reflect.h"

class ModalWindowsExample : public ve::Component {
public:
    void CreateSimpleModal();
    void CreateModalWithButtons();
    void CreateNonIgnorableModal();
    void CreateInputModal();
    void CreateToastModal();

    static void describe(ve::TypeBuilder<ModalWindowsExample>& t);

protected:
    void onEnable() override;

private:
    bool enabledBefore_ = false;
};
