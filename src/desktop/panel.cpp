/*
 * Flattens the canvases into a list of items, stacks them into boxes and finds the button under a
 * point. The steps depend on each other in that order: until the layout has run, the boxes have no
 * size and contain no point. The list holds copies of the texts and values, so it shows the state
 * at the time of collecting.
 */
#include "desktop/panel.h"

#include <algorithm>
#include <unordered_set>

namespace veltra_desktop {

namespace {

// Deeper items share the indent of the fourth level, 48 pixels, so deep nesting cannot use up the
// width.
constexpr int kMaxIndentLevels = 4;
constexpr int kButtonTextPadding = 8;

float fractionOf(const ve::Slider& slider) {
    const float range = slider.maxValue() - slider.minValue();
    // Written as a negation so that a NaN range lands here along with an empty or reversed one,
    // before the division.
    if (!(range > 0.0f)) return 0.0f;
    return std::clamp((slider.value() - slider.minValue()) / range, 0.0f, 1.0f);
}

// A button that cannot be pressed is listed too, with pressable false.
PanelItem buttonItem(const ve::SceneObject& object, ve::Button& button, int depth) {
    PanelItem item;
    item.kind = PanelItem::Kind::Button;
    item.depth = depth;
    item.text = button.caption();
    if (item.text.empty()) item.text = object.name();
    item.pressable = button.enabled() && button.interactable();
    item.button = &button;
    return item;
}

class Collector {
public:
    explicit Collector(std::vector<PanelItem>& out) : out_(out) {}

    // Depth grows with every object passed, whether or not it has a widget. An inactive object
    // drops its whole branch.
    void visit(const ve::SceneObject& object, int depth) {
        if (!object.activeSelf()) return;
        addWidgets(object, depth);
        for (const ve::SceneObject* child : object.children()) visit(*child, depth + 1);
    }

private:
    void addWidgets(const ve::SceneObject& object, int depth) {
        if (auto* button = object.getComponent<ve::Button>()) {
            out_.push_back(buttonItem(object, *button, depth));
            // Noted before the children are visited, because the caption's text may sit on a child
            // that would otherwise be listed again as a label.
            captions_.insert(ve::findText(object));
        }
        if (const auto* slider = object.getComponent<ve::Slider>()) {
            PanelItem item;
            item.kind = PanelItem::Kind::Slider;
            item.depth = depth;
            item.text = object.name();
            item.fraction = fractionOf(*slider);
            out_.push_back(std::move(item));
        }
        if (const auto* text = object.getComponent<ve::Text>()) {
            // Empty texts (a gauge with nothing bound yet) would only leave gaps in the list.
            if (text->enabled() && !text->text().empty() && !captions_.contains(text)) {
                PanelItem item;
                item.kind = PanelItem::Kind::Label;
                item.depth = depth;
                item.text = text->text();
                out_.push_back(std::move(item));
            }
        }
    }

    std::vector<PanelItem>& out_;
    std::unordered_set<const ve::Text*> captions_;
};

int heightOf(const PanelItem& item, int width, const MeasureText& measure) {
    switch (item.kind) {
        case PanelItem::Kind::Label: return measure(item.text, width);
        case PanelItem::Kind::Button:
            // The caption wraps 8 pixels in from each side. A text 40 high gives a button of 48,
            // while one of 15 gives the minimum of 30.
            return std::max(kButtonMinHeight, measure(item.text, width - 2 * kButtonTextPadding) + kButtonTextPadding);
        case PanelItem::Kind::Slider: return kSliderHeight;
    }
    return 0;
}

}  // namespace

std::vector<PanelItem> collectPanelItems(const std::vector<ve::SceneObject*>& roots) {
    std::vector<PanelItem> items;
    Collector collector(items);
    for (const ve::SceneObject* root : roots) {
        // The canvas only opens the walk: its own widgets are not listed, and its children start
        // at depth 0.
        if (root->name() != "Canvas" || !root->activeSelf()) continue;
        for (const ve::SceneObject* child : root->children()) collector.visit(*child, 0);
    }
    return items;
}

void layoutPanel(std::vector<PanelItem>& items, PanelBox area, const MeasureText& measure) {
    int y = area.y + kPanelPadding;
    for (PanelItem& item : items) {
        const int indent = std::min(item.depth, kMaxIndentLevels) * kPanelIndent;
        const int x = area.x + kPanelPadding + indent;
        // In an area 300 wide, an item at depth 2 is indented by 24 and gets 300 - 20 - 24 = 256.
        // The floor of 1 keeps the wrap width positive in a very narrow area.
        const int width = std::max(1, area.width - 2 * kPanelPadding - indent);
        item.box = {x, y, width, heightOf(item, width, measure)};
        y += item.box.height + kPanelGap;
    }
}

// Also returns buttons that are not pressable, so the caller has to look at that flag. The pointer
// refers into the list.
const PanelItem* buttonAt(const std::vector<PanelItem>& items, int x, int y) {
    for (const PanelItem& item : items) {
        if (item.kind == PanelItem::Kind::Button && item.box.contains(x, y)) return &item;
    }
    return nullptr;
}

}  // namespace veltra_desktop
