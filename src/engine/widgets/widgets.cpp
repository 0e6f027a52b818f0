// The widget components, their registration, and what the headless runner shows of them.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/widgets/focus.h"
#include "engine/world.h"
#include "platform/focus.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/layout.h"
#include "platform/modal_hook.h"
#include "platform/render.h"
#include "platform/widgets.h"

namespace ve {

namespace {

// Counts plays of every audio source of one world.
struct AudioPlays {
    // World::extension builds its state from the world, hence the unused parameter.
    explicit AudioPlays(detail::World&) {}
    std::uint64_t count = 0;
};

// Cuts after limit UTF-8 characters; a byte that does not continue a sequence starts a character,
// so a valid sequence is never split.
std::string cutToCharacters(std::string text, int limit) {
    // A limit of zero or less means no limit.
    if (limit <= 0) return text;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xBF continue a character and are not counted. With limit 1, "éa" (C3 A9
        // 61) counts C3, skips A9 and is cut at index 2, which leaves the whole "é".
        if ((byte & 0xC0) == 0x80) continue;
        if (count == limit) {
            text.resize(i);
            break;
        }
        ++count;
    }
    return text;
}

}  // namespace

void registerWidgetTypes() {
    types().add<Text>("ve::Text");
    types().add<Slider>("ve::Slider");
    types().add<Button>("ve::Button");
    types().add<Image>("ve::Image");
    types().add<RawImage>("ve::RawImage");
    types().add<InputField>("ve::InputField");
    types().add<Animator>("ve::Animator");
    types().add<AudioSource>("ve::AudioSource");
    types().add<AudioListener>("ve::AudioListener");
    types().add<FocusSkip>("ve::FocusSkip");
    types().add<EscapeTarget>("ve::EscapeTarget");
    types().add<NotFirstFocus>("ve::NotFirstFocus");
    types().add<FocusScope>("ve::FocusScope");
    // How objects look belongs with how the interface looks: both are read by the front end only.
    types().add<Renderer>("ve::Renderer");
    types().add<Look>("ve::Look");
    types().add<MapPreview>("ve::MapPreview");
    registerLayoutTypes();
}

void Renderer::describe(TypeBuilder<Renderer>& t) { t.field("materials", &Renderer::materials_); }

void Look::describe(TypeBuilder<Look>& t) { t.field("art", &Look::art_).field("colors", &Look::colors_); }

void MapPreview::describe(TypeBuilder<MapPreview>& t) { t.field("mapName", &MapPreview::mapName_); }

// ---- Text ----

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_)
        .field("color", &Text::color_)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("fontStyle", &Text::fontStyle)
        .field("padding", &Text::padding)
        .operation("setText", &Text::setText);
}

Text* findText(const SceneObject& object) { return object.getComponentInChildren<Text>(true); }

// ---- Slider ----

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .operation("setValue", &Slider::setValue);
}

// Where the value lies in the range, from 0 to 1: 15 between 10 and 20 gives 0.5. An empty or
// reversed range gives 0 instead of a division by zero, and the negated test catches a NaN range
// as well.
float Slider::normalizedValue() const {
    const float range = max_ - min_;
    if (!(range > 0.0f)) return 0.0f;
    return std::clamp((value() - min_) / range, 0.0f, 1.0f);
}

// The lower bound is applied last, so it wins when the bounds are reversed: with min 5 and max 3,
// a value of 4 becomes 5. std::clamp would be undefined for such bounds, which can occur while
// they are set one after the other.
float Slider::clamped(float value) const {
    if (std::isnan(value)) return min_;
    return std::max(min_, std::min(value, max_));
}

// The common end of the three setters, which pass the value read before their change. Listeners
// hear only a real difference: lowering the maximum from 10 to 5 with the value at 8 stores and
// reports 5, while setting 12 with the value already at 10 reports nothing. The clamped value
// replaces the stored one, so widening the range later does not bring the 8 back.
void Slider::settle(float before) {
    value_ = clamped(value_);
    if (value_ != before) valueChanged_.raise(value_);
}

void Slider::setValue(float value) {
    const float before = this->value();
    value_ = value;
    settle(before);
}

void Slider::setMinValue(float min) {
    const float before = value();
    min_ = min;
    settle(before);
}

void Slider::setMaxValue(float max) {
    const float before = value();
    max_ = max;
    settle(before);
}

// ---- Button ----

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .field("colorTint", &Button::colorTint)
        .operation("press", &Button::press)
        .operation("setInteractable", &Button::setInteractable);
}

// Paired with onDisable: these two calls keep the focus state's list of running buttons up to
// date, and the focus order is built from that list.
void Button::onEnable() { detail::noteButtonRunning(*this, true); }
void Button::onDisable() { detail::noteButtonRunning(*this, false); }

// tapTarget decides who gets the press: this button, the open modal window's background button, or
// nobody.
void Button::press() {
    Button* target = ui::tapTarget(*this);
    if (target == this) {
        // The keys go on from the button last pressed, however it was pressed.
        focus::setFocus(this);
        // Runs after the focus is set, so a focus change made by the click's own operations comes
        // later and is not overwritten here.
        pressHere();
    } else if (target) {
        // Calls pressHere, not press: the target is already decided, and a press on the background
        // leaves the focus alone.
        target->pressHere();
    }
}

void Button::pressHere() {
    // Checked here and not in press, so that it also holds for a background button reached through
    // another one. A refused press runs no binding and raises no event.
    if (!object().activeInHierarchy() || !enabled() || !interactable_) return;
    // A called operation may add bindings to this very button; they count from the next press.
    const std::vector<Binding> calls = onClick_;
    for (const Binding& binding : calls) runBinding(binding);
    // Listeners hear the click after all the bindings have run.
    clicked_.raise();
}

std::string Button::caption() const {
    const Text* text = findText(object());
    return text ? text->text() : std::string();
}

// ---- Images ----

void Image::describe(TypeBuilder<Image>& t) { t.field("sprite", &Image::sprite_).field("color", &Image::color_); }

void RawImage::describe(TypeBuilder<RawImage>& t) {
    t.field("texture", &RawImage::texture_).field("color", &RawImage::color_);
}

// ---- InputField ----

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text_)
        .field("placeholder", &InputField::placeholder_)
        .field("textComponent", &InputField::textComponent_)
        .field("characterLimit", &InputField::characterLimit_)
        .operation("setText", &InputField::setText)
        .operation("focus", &InputField::focus)
        .operation("blur", &InputField::blur);
}

// The text is cut before it is compared, so with limit 3 and "abc" held, setting "abcd" is no
// change and raises nothing. The early return also ends the recursion when a listener sets the
// same text again. The shown texts are updated before the event, so listeners find them current.
void InputField::setText(std::string text) {
    text = cutToCharacters(std::move(text), characterLimit_);
    if (text == text_) return;
    text_ = std::move(text);
    showPlaceholderIfEmpty();
    valueChanged_.raise(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit;
    // Passes a copy of the current text through setText: a lower limit cuts it and raises the
    // change, a higher one has no effect on it.
    setText(text_);
}

void InputField::setPlaceholder(Text* placeholder) {
    placeholder_ = placeholder;
    showPlaceholderIfEmpty();
}

void InputField::focus() {
    // A disabled or inactive field cannot start typing, which matches onDisable ending it.
    if (!isActiveAndEnabled()) return;
    focused_ = true;
    detail::noteTyping(*this, true);
}

// Ends typing and raises endEdit_ once for each time the field had the focus. The flag is cleared
// before the event, so a listener that calls blur again gets no second one.
void InputField::blur() {
    if (!focused_) return;
    focused_ = false;
    detail::noteTyping(*this, false);
    endEdit_.raise(text_);
}

// Text filled in through the described field has not passed setText, so the limit is applied here.
// No change event is raised for it.
void InputField::onEnable() {
    text_ = cutToCharacters(std::move(text_), characterLimit_);
    showPlaceholderIfEmpty();
}

// Disabling a field that is being typed into ends the edit, endEdit_ included; for other fields
// blur does nothing.
void InputField::onDisable() { blur(); }

void InputField::setTextComponent(Text* shown) {
    textComponent_ = shown;
    showPlaceholderIfEmpty();
}

// Brings both shown texts in line with text_, so it must follow each change of the text or of
// either component. The placeholder is visible only while the text is empty, and either component
// may be unset.
void InputField::showPlaceholderIfEmpty() {
    if (Text* shown = placeholder_.get()) shown->setEnabled(text_.empty());
    if (Text* shown = textComponent_.get()) shown->setText(text_);
}

// ---- Animator ----

void Animator::setBool(std::string_view name, bool value) {
    // Looks up by view first, so a string is built only for a name not yet stored.
    if (auto it = bools_.find(name); it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

// A name that was never set reads as false, and asking does not add it.
bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// ---- Audio ----

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .operation("play", &AudioSource::play);
}

void AudioSource::play() {
    // Both counters count calls to play, whatever audio::play then does with the clip.
    ++plays_;
    ++detail::World::current().extension<AudioPlays>().count;
    // A source's clip is an interface sound (a button's click): heard while the game is paused.
    audio::play(clip_);
}

// Runs on every enable, so a source switched off and on again plays again.
void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

// Creates the counter if nothing has played yet, so the answer is then 0.
std::uint64_t totalAudioPlays() { return detail::World::current().extension<AudioPlays>().count; }

// ---- What the runner prints ----

nlohmann::json widgetState(const SceneObject& object) {
    nlohmann::json state = nlohmann::json::object();
    if (const auto* text = object.getComponent<Text>()) {
        state["text"] = text->text();
    } else if (const auto* field = object.getComponent<InputField>()) {
        state["text"] = field->text();
    }
    if (const auto* slider = object.getComponent<Slider>()) state["value"] = shownFloat(slider->value());
    if (const auto* button = object.getComponent<Button>()) {
        state["interactable"] = button->interactable();
        state["caption"] = button->caption();
    }
    if (const auto* image = object.getComponent<Image>()) {
        // An Image without a sprite prints null, which tells it apart from an object with no
        // Image, where the key is absent.
        state["sprite"] = image->sprite() ? nlohmann::json(image->sprite()->name()) : nlohmann::json(nullptr);
    }
    if (const auto* source = object.getComponent<AudioSource>()) state["plays"] = source->playCount();
    return state;
}

}  // namespace ve
