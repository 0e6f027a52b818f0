#pragma once
// The field codecs: how one authored value of a registered type's field is read from a content
// file, copied into a template's copy and shown for inspection, and what a codec is given to do it
// (the content being read, the map of an original to its copy). platform/reflect.h registers
// fields through them; a type of the game that is authored its own way specialises
// ve::FieldCodec beside its declaration.

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/result.h"

namespace ve {

class Material;
class Sprite;

// An authored record of the resource store (a catalogue list, for instance), found by path.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return path_; }
    void setAssetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

// Resolves references while a content file is read; implemented by the content loader.
class ContentContext {
public:
    virtual ~ContentContext() = default;
    // An object of the file being read, or a template of the resource store. JSON null is none.
    virtual Result<SceneObject*> object(const nlohmann::json& reference) = 0;
    virtual Result<Component*> component(const nlohmann::json& reference) = 0;
    virtual Result<std::shared_ptr<Asset>> asset(const nlohmann::json& reference) = 0;
    virtual Result<std::shared_ptr<Material>> material(const nlohmann::json& reference) = 0;
    virtual Result<std::shared_ptr<Sprite>> sprite(const nlohmann::json& reference) = 0;
};

// Maps the objects and components of an original to those of its copy; anything outside the
// original maps to itself.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    virtual SceneObject* map(SceneObject* original) const = 0;
    virtual Component* map(Component* original) const = 0;
};

// ---- Field codecs: how one authored value is read, copied and shown. ----

// A float shown as the shortest decimal that reads back as it, so 0.3f shows as 0.3 and not as
// the double it widens to.
double shownFloat(float value);

// The range check of wholeNumber: v as a whole number within [min, max], or an error.
Result<std::int64_t> wholeNumberWithin(const nlohmann::json& v, std::int64_t min, std::int64_t max);

// A JSON whole number as T, or an error when it lies outside T's range (never wrapped).
template <class T>
Result<T> wholeNumber(const nlohmann::json& v) {
    static_assert(std::in_range<std::int64_t>(std::numeric_limits<T>::min()) &&
                  std::in_range<std::int64_t>(std::numeric_limits<T>::max()));
    auto n = wholeNumberWithin(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!n) return n.error();
    return static_cast<T>(*n);
}

// The steps on JSON values that the codec templates below take. This header sees the JSON type
// only as declared, so that the many files describing their types need not compile the JSON
// library; the engine defines these.
namespace codec {
// The number of items of a list, or an error when v is no list.
Result<std::size_t> listSize(const nlohmann::json& v);
const nlohmann::json& listItem(const nlohmann::json& list, std::size_t index);
void showNull(nlohmann::json& out);
void showEmptyList(nlohmann::json& out);
// Appends a null item to the list out and returns it.
nlohmann::json& appendItem(nlohmann::json& out);
}  // namespace codec

// A codec reads an authored value into a field, copies a field of an original into the copy, and
// shows a field as JSON in `out` (what the inspect command prints).
template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static Result<void> read(bool& out, const nlohmann::json& v, ContentContext&);
    static void copy(bool& out, const bool& in, const CopyMap&) { out = in; }
    static void inspect(const bool& v, nlohmann::json& out);
};
template <>
struct FieldCodec<int> {
    static Result<void> read(int& out, const nlohmann::json& v, ContentContext&);
    static void copy(int& out, const int& in, const CopyMap&) { out = in; }
    static void inspect(const int& v, nlohmann::json& out);
};
template <>
struct FieldCodec<float> {
    static Result<void> read(float& out, const nlohmann::json& v, ContentContext&);
    static void copy(float& out, const float& in, const CopyMap&) { out = in; }
    static void inspect(const float& v, nlohmann::json& out);
};
template <>
struct FieldCodec<double> {
    static Result<void> read(double& out, const nlohmann::json& v, ContentContext&);
    static void copy(double& out, const double& in, const CopyMap&) { out = in; }
    static void inspect(const double& v, nlohmann::json& out);
};
template <>
struct FieldCodec<std::string> {
    static Result<void> read(std::string& out, const nlohmann::json& v, ContentContext&);
    static void copy(std::string& out, const std::string& in, const CopyMap&) { out = in; }
    static void inspect(const std::string& v, nlohmann::json& out);
};
template <>
struct FieldCodec<Vec2> {
    static Result<void> read(Vec2& out, const nlohmann::json& v, ContentContext&);
    static void copy(Vec2& out, const Vec2& in, const CopyMap&) { out = in; }
    static void inspect(const Vec2& v, nlohmann::json& out);
};
template <>
struct FieldCodec<Vec3> {
    static Result<void> read(Vec3& out, const nlohmann::json& v, ContentContext&);
    static void copy(Vec3& out, const Vec3& in, const CopyMap&) { out = in; }
    static void inspect(const Vec3& v, nlohmann::json& out);
};
template <>
struct FieldCodec<Color> {
    static Result<void> read(Color& out, const nlohmann::json& v, ContentContext&);
    static void copy(Color& out, const Color& in, const CopyMap&) { out = in; }
    static void inspect(const Color& v, nlohmann::json& out);
};

// Enumerations are authored as their number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Result<void> read(E& out, const nlohmann::json& v, ContentContext& c) {
        int n = 0;
        auto r = FieldCodec<int>::read(n, v, c);
        if (r) out = static_cast<E>(n);
        return r;
    }
    static void copy(E& out, const E& in, const CopyMap&) { out = in; }
    static void inspect(const E& v, nlohmann::json& out) { FieldCodec<int>::inspect(static_cast<int>(v), out); }
};

template <>
struct FieldCodec<ObjectRef> {
    static Result<void> read(ObjectRef& out, const nlohmann::json& v, ContentContext& c);
    static void copy(ObjectRef& out, const ObjectRef& in, const CopyMap& m) { out = m.map(in.get()); }
    static void inspect(const ObjectRef& v, nlohmann::json& out);
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Result<void> read(Ref<T>& out, const nlohmann::json& v, ContentContext& c) {
        auto found = c.component(v);
        if (!found) return found.error();
        if (*found == nullptr) {
            out = nullptr;
            return {};
        }
        T* typed = dynamic_cast<T*>(*found);
        if (!typed) return makeError("the referenced component has another type");
        out = typed;
        return {};
    }
    static void copy(Ref<T>& out, const Ref<T>& in, const CopyMap& m) {
        out = in.get() ? dynamic_cast<T*>(m.map(static_cast<Component*>(in.get()))) : nullptr;
    }
    static void inspect(const Ref<T>& v, nlohmann::json& out) {
        if (v) {
            FieldCodec<std::string>::inspect(v->object().name(), out);
        } else {
            codec::showNull(out);
        }
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static Result<void> read(std::shared_ptr<T>& out, const nlohmann::json& v, ContentContext& c) {
        auto found = c.asset(v);
        if (!found) return found.error();
        if (!*found) {
            out = nullptr;
            return {};
        }
        out = std::dynamic_pointer_cast<T>(*found);
        if (!out) return makeError("the referenced asset has another type");
        return {};
    }
    static void copy(std::shared_ptr<T>& out, const std::shared_ptr<T>& in, const CopyMap&) { out = in; }
    static void inspect(const std::shared_ptr<T>& v, nlohmann::json& out) {
        if (v) {
            FieldCodec<std::string>::inspect(v->assetPath(), out);
        } else {
            codec::showNull(out);
        }
    }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static Result<void> read(std::shared_ptr<Material>& out, const nlohmann::json& v, ContentContext& c);
    static void copy(std::shared_ptr<Material>& out, const std::shared_ptr<Material>& in, const CopyMap&) {
        out = in;
    }
    static void inspect(const std::shared_ptr<Material>& v, nlohmann::json& out);
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static Result<void> read(std::shared_ptr<Sprite>& out, const nlohmann::json& v, ContentContext& c);
    static void copy(std::shared_ptr<Sprite>& out, const std::shared_ptr<Sprite>& in, const CopyMap&) {
        out = in;
    }
    static void inspect(const std::shared_ptr<Sprite>& v, nlohmann::json& out);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static Result<void> read(std::vector<T>& out, const nlohmann::json& v, ContentContext& c) {
        auto size = codec::listSize(v);
        if (!size) return size.error();
        std::vector<T> items(*size);
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto r = FieldCodec<T>::read(items[i], codec::listItem(v, i), c);
            if (!r) return makeError("item " + std::to_string(i) + ": " + r.error().message);
        }
        out = std::move(items);
        return {};
    }
    static void copy(std::vector<T>& out, const std::vector<T>& in, const CopyMap& m) {
        out.clear();
        out.resize(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) FieldCodec<T>::copy(out[i], in[i], m);
    }
    static void inspect(const std::vector<T>& v, nlohmann::json& out) {
        codec::showEmptyList(out);
        for (const auto& item : v) FieldCodec<T>::inspect(item, codec::appendItem(out));
    }
};

}  // namespace ve
