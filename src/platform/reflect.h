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

#include "platform/field_codecs.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/result.h"

namespace ve {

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

// Every authored number has a range. The content's largest is a hundred thousand and a million is
// the physics' own bound on coordinates: past it a number is a slip of the pen (an anchor of 2^31,
// an acceleration of 1.8e19) that would put things out of the world or overflow later. A field
// registered with a check of its own has that range instead; colours are checked to 0..1 as read.
inline constexpr double kMostAuthoredMagnitude = 1'000'000.0;
Result<void> authoredRange(double value);
Result<void> authoredRange(Vec2 value);
Result<void> authoredRange(Vec3 value);
template <class F>
Result<void> authoredRange(const F&) {
    return {};
}
Result<void> authoredRange(float value);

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
        f.read = [member](void* instance, const nlohmann::json& value, ContentContext& context) -> Result<void> {
            if constexpr (std::is_floating_point_v<F> || std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3>) {
                F read = self(instance)->*member;
                if (auto r = FieldCodec<F>::read(read, value, context); !r) return r;
                if (auto ranged = authoredRange(read); !ranged) return ranged;
                self(instance)->*member = read;
                return {};
            } else {
                return FieldCodec<F>::read(self(instance)->*member, value, context);
            }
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
