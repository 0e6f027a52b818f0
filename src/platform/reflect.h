#pragma once
// The type table. Every component and asset type registers, once, its authored fields and its
// bindable operations. The same table serves loading a scene file, copying a template (references
// inside the copy are mapped into the copy), timers by name, control bindings and inspection.
//
//     class QuestManager : public ve::Component {
//     public:
//         static void describe(ve::TypeBuilder<QuestManager>& t) {
//             t.field("PlayerDistanceToActivate", &QuestManager::PlayerDistanceToActivate)
//              .operation("PlayerNearCheck", &QuestManager::PlayerNearCheck);
//         }
//     };
//     ve::types().add<QuestManager>("QuestManager");

#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <typeindex>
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

enum class ArgKind { None, Text, Object, Int, Float, Bool };

struct OperationArg {
    std::string text;
    ObjectRef object;
    double number = 0.0;
    bool flag = false;
};

struct OperationInfo {
    std::string name;
    // The first argument's kind; None when the operation takes no argument.
    ArgKind arg = ArgKind::None;
    // Every argument's kind, in order.
    std::vector<ArgKind> args;
    // Calls the operation with one value for each of args.
    std::function<void(Component&, std::span<const OperationArg>)> call;

    // Calls an operation of no argument (a is not used) or of one.
    void invoke(Component& c, const OperationArg& a) const {
        assert(args.size() <= 1);
        call(c, args.empty() ? std::span<const OperationArg>() : std::span<const OperationArg>(&a, 1));
    }
    // Calls it with one value for each argument.
    void invokeWith(Component& c, std::span<const OperationArg> values) const {
        assert(values.size() == args.size());
        call(c, values);
    }
};

struct FieldInfo {
    std::string name;
    // Older names the field is also read under ("_isOn" for "isOn").
    std::vector<std::string> aliases;
    // The instance is the Component* or Asset* of the object, as void*.
    std::function<Result<void>(void* instance, const nlohmann::json& value, ContentContext& context)> read;
    std::function<void(void* copy, const void* original, const CopyMap& map)> copy;
    // Shows the field as JSON in out.
    std::function<void(const void* instance, nlohmann::json& out)> show;

    // The field as JSON, as the inspect command prints it.
    nlohmann::json inspect(const void* instance) const;
};

class TypeInfo {
public:
    enum class Kind { Component, Asset };

    std::string name;
    Kind kind = Kind::Component;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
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

// ---- Operation arguments: the kinds a bindable operation may take, and how each is handed over. ----

template <class A>
struct OperationArgCodec;
template <>
struct OperationArgCodec<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static std::string from(const OperationArg& a) { return a.text; }
};
template <>
struct OperationArgCodec<SceneObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static SceneObject* from(const OperationArg& a) { return a.object.get(); }
};
template <>
struct OperationArgCodec<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int from(const OperationArg& a) { return static_cast<int>(a.number); }
};
template <>
struct OperationArgCodec<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float from(const OperationArg& a) { return static_cast<float>(a.number); }
};
template <>
struct OperationArgCodec<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool from(const OperationArg& a) { return a.flag; }
};

// ---- Registration ----

template <class T>
class TypeBuilder {
    using Root = std::conditional_t<std::is_base_of_v<Component, T>, Component, Asset>;

public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& field(std::string name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](void* instance, const nlohmann::json& value, ContentContext& context) {
            return FieldCodec<F>::read(self(instance)->*member, value, context);
        };
        f.copy = [member](void* copy, const void* original, const CopyMap& map) {
            FieldCodec<F>::copy(self(copy)->*member, self(original)->*member, map);
        };
        f.show = [member](const void* instance, nlohmann::json& out) {
            FieldCodec<F>::inspect(self(instance)->*member, out);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose authored value must also pass `check` (a range, say); a value that fails is a
    // content error and leaves the field as it was.
    template <class F, class Owner, class Check>
    TypeBuilder& field(std::string name, F Owner::*member, Check check) {
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.read = [member, check](void* instance, const nlohmann::json& value, ContentContext& context) -> Result<void> {
            F read = self(instance)->*member;
            if (auto r = FieldCodec<F>::read(read, value, context); !r) return r;
            if (Result<void> valid = check(read); !valid) return valid;
            self(instance)->*member = std::move(read);
            return {};
        };
        return *this;
    }

    // An operation of any number of arguments, each a text, an object, a whole number, a number
    // or a flag.
    template <class Owner, class... A>
    TypeBuilder& operation(std::string name, void (Owner::*fn)(A...)) {
        return add(std::move(name), {OperationArgCodec<std::remove_cvref_t<A>>::kind...},
                   [fn](Component& c, std::span<const OperationArg> values) {
                       callWith(cast(c), fn, values, std::index_sequence_for<A...>{});
                   });
    }

    // Another name the last field is read under, for content written before it was renamed.
    TypeBuilder& alias(std::string oldName) {
        assert(!info_.fields.empty());
        info_.fields.back().aliases.push_back(std::move(oldName));
        return *this;
    }

    // Takes over the fields and operations of a registered base type.
    TypeBuilder& inherits(const TypeInfo& base) {
        info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
        info_.operations.insert(info_.operations.end(), base.operations.begin(), base.operations.end());
        return *this;
    }

private:
    static T* self(void* instance) { return static_cast<T*>(static_cast<Root*>(instance)); }
    static const T* self(const void* instance) {
        return static_cast<const T*>(static_cast<const Root*>(instance));
    }
    static T& cast(Component& c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T&>(c);
        } else {
            std::abort();  // assets have no operations
        }
    }

    template <class Self, class Owner, class... A, std::size_t... I>
    static void callWith(Self& self, void (Owner::*fn)(A...), [[maybe_unused]] std::span<const OperationArg> values,
                         std::index_sequence<I...>) {
        assert(values.size() == sizeof...(A));
        (self.*fn)(OperationArgCodec<std::remove_cvref_t<A>>::from(values[I])...);
    }

    TypeBuilder& add(std::string name, std::vector<ArgKind> kinds,
                     std::function<void(Component&, std::span<const OperationArg>)> fn) {
        OperationInfo op;
        op.name = std::move(name);
        op.arg = kinds.empty() ? ArgKind::None : kinds.front();
        op.args = std::move(kinds);
        op.call = std::move(fn);
        info_.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& info_;
};

class TypeRegistry {
public:
    // Registers T under its content name (the C++ name, e.g. "Veltra::QuestPoint"). Registering a
    // type again returns the existing entry.
    template <class T>
    TypeInfo& add(std::string name) {
        if (auto it = byCpp_.find(typeid(T)); it != byCpp_.end()) return *it->second;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        if constexpr (std::is_base_of_v<Component, T>) {
            info->kind = TypeInfo::Kind::Component;
            info->createComponent = [] { return std::make_unique<T>(); };
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "registered types are components or assets");
            info->kind = TypeInfo::Kind::Asset;
            info->createAsset = [] { return std::make_unique<T>(); };
        }
        if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
            TypeBuilder<T> builder(*info);
            T::describe(builder);
        }
        TypeInfo& ref = *info;
        byCpp_.emplace(typeid(T), &ref);
        byName_.emplace(std::move(name), std::move(info));
        return ref;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byCpp_;
};

// The process-wide table.
TypeRegistry& types();

}  // namespace ve
