#pragma once
// The small steps the main menu's screens share (main_menu_handler.cpp defines them).

#include <string>

#include "core/player.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace Veltra {

void setShown(const ve::ObjectRef& object, bool shown);
void setText(const ve::Ref<ve::Text>& label, std::string text);
// A rating of 45 reads 0.45 on its gauge.
void setRating(const ve::Ref<ve::Slider>& slider, int stat);
void setCaption(const ve::Ref<ve::Button>& button, std::string caption);
// The profile's record of the vehicle, or null when it does not own it.
const Vehicle* ownedVehicle(const Player& player, int id);
bool ownsMap(const Player& player, int id);

}  // namespace Veltra
