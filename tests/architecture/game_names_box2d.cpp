// Compiled as game code by the Architecture tests, and expected not to compile: the physics
// header keeps Box2D to the engine, so game code that includes it still cannot name a Box2D body.
#include "platform/physics.h"

b2Body* probeBody = nullptr;
