#pragma once

#include "core/player.h"

namespace Veltra {

// Whoever owns the scene's copy of the profile: the achievements change it through its owner, who
// saves it once and shows what changed.
class ProfileKeeper {
public:
    virtual ~ProfileKeeper() = default;
    virtual Player* KeptProfile() = 0;
    virtual void KeptProfileChanged() = 0;
};

}  // namespace Veltra
