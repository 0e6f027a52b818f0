#pragma once
// Interface widgets as components: texts, sliders, buttons, images, input fields, and the
// animator and audio parts that screens and vehicles carry. The headless engine keeps their state
// and behaviour; the desktop front end draws them.
//
// A button's authored onClick list binds to public operations of components by name, the way
// content does everywhere else:
//
//     "onClick": [{"target": {"object": "menu", "type": "Veltra::MenuSceneManager"},
//                  "operation": "SceneLoader", "text": "Town"}]
//
// A binding with an unknown operation, or an argument the operation does not take, logs an error
// when it is read and again when it is pressed; it never stops the press or the program.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

// Images and raw images hold their pictures by pointer: image.h is for those who make or read them.
class Sprite;
class Texture;
// Where a widget sits is platform/layout.h's.
class RectTransform;

// Registers every widget type in the type table; calling it again does nothing.
void registerWidgetTypes();

// What texts and images share: a colour that tints them, its alpha the opacity.
class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    float alpha() const { return color_.a; }
    void setAlpha(float alpha) { color_.a = alpha; }

protected:
    Color color_;
};

// Horizontal and vertical placement of a text in its rectangle.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// 0 left or top, 1 centre, 2 right or bottom.
inline int horizontalOf(TextAlignment a) { return static_cast<int>(a) % 3; }
inline int verticalOf(TextAlignment a) { return static_cast<int>(a) / 3; }

enum class FontStyle { Normal, Bold };

// Alignments and font styles are authored by name: "MiddleCenter", "Bold".
template <>
struct FieldCodec<TextAlignment> {
    static Result<void> read(TextAlignment& out, const nlohmann::json& v, ContentContext&);
    static void copy(TextAlignment& out, const TextAlignment& in, const CopyMap&) { out = in; }
    static void inspect(const TextAlignment& v, nlohmann::json& out);
};
template <>
struct FieldCodec<FontStyle> {
    static Result<void> read(FontStyle& out, const nlohmann::json& v, ContentContext&);
    static void copy(FontStyle& out, const FontStyle& in, const CopyMap&) { out = in; }
    static void inspect(const FontStyle& v, nlohmann::json& out);
};

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // How it is drawn: a size in layout units, a place in its rectangle (a text wider than the
    // rectangle wraps), a style.
    int fontSize = 18;
    TextAlignment alignment = TextAlignment::MiddleLeft;
    FontStyle fontStyle = FontStyle::Normal;
    // Kept free inside the rectangle, left and right, top and bottom, in layout units: a text on
    // a panel's own object does not touch the panel's edges.
    Vec2 padding{0.0f, 0.0f};

    static void describe(TypeBuilder<Text>& t);

private:
    std::string text_;
};

// The first Text on the object or its descendants, depth-first in child order, whether or not
// they are active; null when there is none.
Text* findText(const SceneObject& object);

class Slider : public Component {
public:
    // Always in [min, max], authored values too; with min above max, min wins.
    float value() const { return clamped(value_); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setValue(float value);
    void setMinValue(float min);
    void setMaxValue(float max);

    // Raised with the new value whenever it changes, also when a new range moves it.
    Event<float>& valueChanged() { return valueChanged_; }

    // Optional parts the layout places at the value: the fill reaches from the left edge to it,
    // the handle stands on it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // A fraction of the range, 0 to 1.
    float normalizedValue() const;

    static void describe(TypeBuilder<Slider>& t);

private:
    float clamped(float value) const;
    // Clamps the stored value to the range and tells the listeners if value() now reads otherwise.
    void settle(float before);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    Event<float> valueChanged_;
};

// One authored call of a control: an operation of a component, found by name in its type's table,
// with no argument, a text, an object, or several arguments:
//
//     {"target": ..., "operation": "Open", "args": ["Coins", "You found coins", 3, 2.5, true, {"object": "id"}]}
//
// A listed number without a fraction may go to a whole-number or a number argument.
struct BindingArg {
    ArgKind kind = ArgKind::Text;
    OperationArg value;
};

struct Binding {
    Ref<Component> target;
    std::string operation;
    ArgKind arg = ArgKind::None;  // None, Text or Object: the single argument below
    std::string text;
    ObjectRef object;
    // Several arguments, in order; when there are any, arg is None and text and object are unused.
    std::vector<BindingArg> args;

    static Binding call(Component* target, std::string operation);
    static Binding withText(Component* target, std::string operation, std::string text);
    static Binding withObject(Component* target, std::string operation, SceneObject* object);
    static Binding withArgs(Component* target, std::string operation, std::vector<BindingArg> args);
};

// Calls a binding now. A removed or empty target is skipped quietly; an operation the target's
// type does not have, or one that takes another argument, logs an error. An operation that throws
// is logged, not passed on. Returns whether the operation ran.
bool runBinding(const Binding& binding);

template <>
struct FieldCodec<Binding> {
    static Result<void> read(Binding& out, const nlohmann::json& v, ContentContext& c);
    static void copy(Binding& out, const Binding& in, const CopyMap& m);
    static void inspect(const Binding& v, nlohmann::json& out);
};

// Raw images show a texture of the resource store, authored as {"texture": "<path with extension>"}.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static Result<void> read(std::shared_ptr<Texture>& out, const nlohmann::json& v, ContentContext& c);
    static void copy(std::shared_ptr<Texture>& out, const std::shared_ptr<Texture>& in, const CopyMap&) { out = in; }
    static void inspect(const std::shared_ptr<Texture>& v, nlohmann::json& out);
};

class Button : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    // A tap. While modal windows are shown it may go elsewhere (see platform/modal_hook.h).
    // Nothing happens unless the button's object is active, the component enabled and the button
    // interactable; then the authored bindings run in order, then the code listeners. A tap that
    // reaches the button moves the keyboard focus to it (platform/focus.h).
    void press();

    const std::vector<Binding>& bindings() const { return onClick_; }
    void addBinding(Binding binding) { onClick_.push_back(std::move(binding)); }

    template <class C>
    void addListener(C* component, void (C::*operation)()) {
        clicked_.add(component, operation);
    }
    template <class C>
    void removeListener(C* component, void (C::*operation)()) {
        clicked_.remove(component, operation);
    }
    std::size_t listenerCount() const { return clicked_.listenerCount(); }

    // The text of findText on the button's object, or empty.
    std::string caption() const;

    // Whether the button's own image shows its state (brighter under the pointer, darker while
    // held, grey while not interactable); off for a face that must look the same whatever the
    // state, such as a window's dimmed backdrop.
    bool colorTint = true;

    static void describe(TypeBuilder<Button>& t);

protected:
    // An enabled button on an active object is one the keyboard focus may stop on.
    void onEnable() override;
    void onDisable() override;

private:
    void pressHere();

    bool interactable_ = true;
    std::vector<Binding> onClick_;
    Event<> clicked_;
};

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    static void describe(TypeBuilder<Image>& t);

private:
    std::shared_ptr<Sprite> sprite_;
};

// An image of a whole texture made at run time (a photo from the gallery, for instance).
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    static void describe(TypeBuilder<RawImage>& t);

private:
    std::shared_ptr<Texture> texture_;
};

class InputField : public Component {
public:
    const std::string& text() const { return text_; }
    // Cut to the character limit (in UTF-8 characters, never inside one).
    void setText(std::string text);

    int characterLimit() const { return characterLimit_; }
    // 0 or less: no limit. A lower limit cuts the text at once.
    void setCharacterLimit(int limit);

    Text* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Text* placeholder);

    // The text that shows what was typed; the field keeps it in step with its text.
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* shown);

    // Typing goes to a focused field. Only an active, enabled field takes focus; disabling it
    // ends the edit.
    void focus();
    bool isFocused() const { return focused_; }
    void blur();

    Event<std::string>& valueChanged() { return valueChanged_; }
    // Raised with the text when a focused field loses focus.
    Event<std::string>& endEdit() { return endEdit_; }

    static void describe(TypeBuilder<InputField>& t);

protected:
    // Authored text is cut to the limit here, once every field has been read.
    void onEnable() override;
    void onDisable() override;

private:
    // The placeholder shows while there is no text; the text component shows the text.
    void showPlaceholderIfEmpty();

    std::string text_;
    Ref<Text> placeholder_;
    Ref<Text> textComponent_;
    int characterLimit_ = 0;
    bool focused_ = false;
    Event<std::string> valueChanged_;
    Event<std::string> endEdit_;
};

// Holds the parameters screens and vehicles set on their animations; nothing is played headless.
class Animator : public Component {
public:
    void setBool(std::string_view name, bool value);
    // An unknown parameter reads false.
    bool getBool(std::string_view name) const;

private:
    std::map<std::string, bool, std::less<>> bools_;
};

class AudioSource : public Component {
public:
    const std::string& clip() const { return clip_; }
    void setClip(std::string clip) { clip_ = std::move(clip); }
    bool playOnAwake() const { return playOnAwake_; }

    // A play is counted, here and in the world's total, and its clip (when it has one) is heard as
    // an interface sound (platform/audio.h).
    void play();
    std::uint64_t playCount() const { return plays_; }

    static void describe(TypeBuilder<AudioSource>& t);

protected:
    // Like the players it stands in for, a play-on-awake source starts each time it is enabled.
    void onEnable() override;

private:
    std::string clip_;
    bool playOnAwake_ = true;
    std::uint64_t plays_ = 0;
};

// Plays of every audio source of the current world.
std::uint64_t totalAudioPlays();

// Where the world is heard from; vehicles carry one, and display copies have theirs disabled.
class AudioListener : public Component {};

// What the headless runner shows of an object's widgets, with keys only for the widgets present:
// "text" (a Text on the object itself, else an InputField's text), "value" (Slider),
// "interactable" and "caption" (Button), "sprite" (Image: the sprite's name or null), "plays"
// (AudioSource: how often it played).
nlohmann::json widgetState(const SceneObject& object);

}  // namespace ve
