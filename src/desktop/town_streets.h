#pragma once
// The streets of the town: roads and their markings, broken where another road or a zebra
// crosses; pavements and squares with a kerb where they meet a road, their corners rounded off
// where two roads meet; and the zebras' stripes.

#include <vector>

#include "desktop/town_pen.h"

namespace veltra_desktop::town {

struct Streets {
    std::vector<Box> roads;
    std::vector<Box> pavements;
    std::vector<Box> squares;
    std::vector<Box> crossings;
};

// Everything of the streets, in the order it lies on the ground: what is painted after them
// (halts, buildings, people, vehicles) stands on them.
void paintStreets(Pen& pen, const Streets& streets);

}  // namespace veltra_desktop::town
