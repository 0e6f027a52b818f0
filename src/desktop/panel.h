#pragma once
// The interface panel on the right of the window: the widgets of every active object under a
// root named "Canvas", listed top to bottom in hierarchy order. Texts are labels, buttons are
// boxes to click, sliders are bars. Kept apart from SDL: text is measured through a callback.

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace veltra_desktop {

struct PanelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct PanelItem {
    enum class Kind { Label, Button, Slider };

    Kind kind = Kind::Label;
    int depth = 0;  // levels below the Canvas, for indenting
    // A label's text, a button's caption (its object's name when it has none), a slider's object name.
    std::string text;
    float fraction = 0.0f;    // a slider's value across its range, 0 to 1
    bool pressable = false;   // a button that is enabled and interactable
    ve::Ref<ve::Button> button;
    PanelBox box;             // set by layoutPanel
};

// The widgets in order. A button's caption text is part of the button, not a label of its own.
std::vector<PanelItem> collectPanelItems(const std::vector<ve::SceneObject*>& roots);

// The height in pixels of a text wrapped at a width.
using MeasureText = std::function<int(const std::string& text, int wrapWidth)>;

inline constexpr int kPanelPadding = 10;
inline constexpr int kPanelGap = 6;
inline constexpr int kPanelIndent = 12;
inline constexpr int kButtonMinHeight = 30;
inline constexpr int kSliderHeight = 18;

// Stacks the items from the top of the area; items past its bottom get boxes below it.
void layoutPanel(std::vector<PanelItem>& items, PanelBox area, const MeasureText& measure);

// The button whose box holds the point, or null. Its Ref may read as null once it is removed.
const PanelItem* buttonAt(const std::vector<PanelItem>& items, int x, int y);

}  // namespace veltra_desktop
