#pragma once
// Scene objects and components.
//
// Lifecycle of a component, as the frame loop runs it:
//   awake()      once, when its object is first active in the hierarchy (for a scene being loaded:
//                every awake of the scene runs before any onEnable and any start);
//   onEnable()   each time it becomes active and enabled; onDisable() each time that ends;
//   start()      once, before its first update() or fixedUpdate();
//   update(), fixedUpdate() while active and enabled;
//   onDestroy()  when the object is removed (at the end of the frame) or its scene ends.
// Switching an object or a component to the state it already has does nothing.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace ve {

class SceneObject;
class TypeInfo;
class Collider;
struct Collision;

class Component : public Live {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The registered type, or null for a type that was never registered.
    const TypeInfo* type() const;
    std::string_view typeName() const;

    template <class T>
    T* getComponent() const;

    // Timers by name. The name is looked up once, in the table of operations the component's type
    // registered; an unknown name logs an error and starts nothing. Timers count scaled time and
    // end when the component is removed.
    void invoke(std::string_view operation, double delaySeconds);
    void invokeRepeating(std::string_view operation, double firstDelaySeconds, double periodSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation) const;

    // Starts a routine: it runs now until its first wait. A component whose object is not active
    // cannot start routines; the call logs an error and returns a routine that is not running.
    RoutineRef startRoutine(Routine routine);
    void stopRoutine(RoutineRef routine);
    void stopAllRoutines();

protected:
    virtual void awake() {}
    virtual void start() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}

private:
    friend class detail::World;
    friend class SceneObject;

    // Every frame and every physics step, for the components whose type has something to do
    // then. These two mark a component whose type left them alone, so the frame passes it over
    // from then on; being private, no override can call them and be passed over by mistake.
    virtual void update() { idleUpdate_ = true; }
    virtual void fixedUpdate() { idleFixedUpdate_ = true; }

    SceneObject* object_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // onEnable ran and onDisable has not
    bool destroyed_ = false;
    bool queuedForStart_ = false;
    bool idleUpdate_ = false;
    bool idleFixedUpdate_ = false;
    std::int32_t updateSlot_ = -1;
    std::vector<std::uint64_t> routines_;
};

class SceneObject : public Live {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy. setParent keeps the world position and rotation unless told otherwise.
    SceneObject* parent() const { return parent_; }
    void setParent(SceneObject* parent, bool keepWorldTransform = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;
    SceneObject* findChild(std::string_view name) const;
    std::size_t siblingIndex() const;
    void setAsLastSibling();

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 position) {
        localPosition_ = position;
        markWorldDirty();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat rotation);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale) {
        localScale_ = scale;
        markWorldDirty();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    void setPosition(Vec3 position);
    Quat rotation() const;
    void setRotation(Quat rotation);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(Vec3 position, Quat rotation);
    // Rotates by Euler angles about the object's own axes.
    void rotateLocal(Vec3 degrees);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // The local-to-world matrix (translation, rotation and scale of the whole parent chain).
    const glm::mat4& localToWorld() const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // This object first, then its descendants depth-first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Adds a component. On an active object outside a scene build, its awake and onEnable run
    // inside this call; its start waits for the next start phase.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component);

    // Removal was requested; the object is still there until the end of the frame.
    bool removalPending() const { return removalPending_; }
    // A template of the resource store: never part of a scene, its components never run.
    bool isTemplate() const { return template_; }
    bool surviveSceneLoads() const { return survive_; }

private:
    friend class detail::World;
    friend class Component;
    SceneObject(detail::World& world, std::string name, bool isTemplate);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    // What getComponent found for each type asked for, absent included: a frame asks the same few
    // objects for the same types many times, and components only ever join an object (attach
    // clears it), so each answer stands until the next attach.
    struct Lookup {
        const void* type;
        void* found;
    };
    const Lookup* findLookup(const void* type) const {
        for (const Lookup& lookup : lookups_) {
            if (lookup.type == type) return &lookup;
        }
        return nullptr;
    }
    // The world transform is cached; a change of a local transform or a parent invalidates this
    // object's and its descendants' caches. A clean object always has clean ancestors, so a
    // dirty one has a dirty subtree and marking can stop there.
    void markWorldDirty() const;
    void refreshWorld() const;

    detail::World* world_;
    // What a per-frame check of many objects reads (world position, the active flags) sits together.
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable bool worldDirty_ = true;
    bool activeSelf_ = true;
    bool template_ = false;
    bool survive_ = false;
    bool removalPending_ = false;
    bool inBuild_ = false;  // part of a scene or copy being built; lifecycle waits for the build
    SceneObject* parent_ = nullptr;
    mutable Quat worldRotation_ = identityRotation();
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1.0f};
};

using ObjectRef = Ref<SceneObject>;

namespace detail {
// One address per type, the key of SceneObject's lookups.
template <class T>
inline constexpr char kLookupKey = 0;
}  // namespace detail

template <class T>
T* SceneObject::getComponent() const {
    const void* key = &detail::kLookupKey<std::remove_cv_t<T>>;
    if (const Lookup* known = findLookup(key)) return static_cast<T*>(known->found);
    T* found = nullptr;
    for (const auto& c : components_) {
        if ((found = dynamic_cast<T*>(c.get()))) break;
    }
    lookups_.push_back({key, const_cast<std::remove_cv_t<T>*>(found)});
    return found;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* match = dynamic_cast<T*>(c.get())) out.push_back(match);
    }
    return out;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy() && !template_) return;
    for (const auto& c : components_) {
        if (auto* match = dynamic_cast<T*>(c.get())) {
            out.push_back(match);
            if (firstOnly) return;
        }
    }
    for (const SceneObject* child : children_) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace ve
