#pragma once
// Returns to the menu scene; the map scenes' menu controls are bound to it.

#include "platform/object.h"
#include "platform/reflect.h"

class GoToScene : public ve::Component {
public:
    void LoadManiMenu();

    static void describe(ve::TypeBuilder<GoToScene>& t);
};
