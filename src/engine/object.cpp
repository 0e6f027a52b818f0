// Scene objects, components and the transform: the platform side that calls into the world.

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/world.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace ve {

using detail::World;

// ---- Component ----

void Component::setEnabled(bool enabled) {
    // Setting the value it already has ends here, so the world hears only of real changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // object_ is set by attach(); before that, only the flag is recorded.
    if (object_) object_->world_->onEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return running_; }

const TypeInfo* Component::type() const {
    // typeid(*this) names the most derived class. While the lookup finds nothing, type_ stays null
    // and the next call looks again.
    if (!type_) type_ = types().find(std::type_index(typeid(*this)));
    return type_;
}

std::string_view Component::typeName() const {
    const TypeInfo* t = type();
    return t ? std::string_view(t->name) : std::string_view("(unregistered)");
}

void Component::invoke(std::string_view operation, double delaySeconds) {
    // A period of 0 means one shot; invokeRepeating() refuses such periods, so the two kinds stay
    // distinct.
    object_->world_->addTimer(*this, operation, delaySeconds, 0.0);
}

void Component::invokeRepeating(std::string_view operation, double firstDelaySeconds, double periodSeconds) {
    if (periodSeconds <= 0.0) {
        log::error("InvokeRepeating needs a period above 0", object_);
        return;
    }
    object_->world_->addTimer(*this, operation, firstDelaySeconds, periodSeconds);
}

void Component::cancelInvoke() { object_->world_->cancelTimers(*this, {}, true); }

void Component::cancelInvoke(std::string_view operation) { object_->world_->cancelTimers(*this, operation, false); }

bool Component::isInvoking(std::string_view operation) const { return object_->world_->hasTimer(*this, operation); }

RoutineRef Component::startRoutine(Routine routine) { return object_->world_->startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineRef routine) { object_->world_->stopRoutine(routine.id()); }

void Component::stopAllRoutines() { object_->world_->stopRoutinesOf(*this); }

// ---- SceneObject ----

SceneObject::SceneObject(detail::World& world, std::string name, bool isTemplate)
    : world_(&world), template_(isTemplate), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    // One switched-off ancestor is enough to make the whole branch below it inactive.
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, since afterwards the old state could not be told. Under an
    // inactive parent it is false, whatever this object's own flag says.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_->onActiveChanged(*this, wasActive);
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

std::size_t SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    // An object that is not in the list gets the list's size, one past the last valid index.
    return static_cast<std::size_t>(it - list.begin());
}

void SceneObject::setAsLastSibling() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->children_.push_back(this);
    } else if (!template_) {
        world_->moveRootToEnd(this);
    }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so it also catches an object given itself as
    // parent. A cycle would make every walk up the parents endless.
    for (const SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            log::error("Cannot make an object a child of itself or of its own descendant", this);
            return;
        }
    }
    if (parent && parent->template_ != template_) {
        log::error("Cannot mix template objects and scene objects in one hierarchy", this);
        return;
    }
    // These must be taken while the old parent is still linked; after the relinking they would be
    // worked out through the new one.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const bool wasActive = activeInHierarchy();
    SceneObject* oldParent = parent_;
    if (parent_) {
        // The last child goes in constant time: taking a tree apart from its end stays linear.
        auto& siblings = parent_->children_;
        if (!siblings.empty() && siblings.back() == this) {
            siblings.pop_back();
        } else {
            std::erase(siblings, this);
        }
    } else if (!template_) {
        world_->removeRoot(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (!template_) {
        world_->addRoot(this);
    }
    // The cached matrix was built through the old parent. position() above has just refreshed it,
    // so this mark is not cut short and reaches the children too.
    markWorldDirty();
    // Only position and rotation are kept. The local scale stays as it is, so an object of scale 1
    // put under a parent of scale 2 doubles in size.
    if (keepWorldTransform) setPositionAndRotation(worldPosition, worldRotation);
    world_->onParentChanged(*this, oldParent, wasActive);
}

void SceneObject::setLocalRotation(Quat rotation) {
    localRotation_ = glm::normalize(rotation);
    markWorldDirty();
}

void SceneObject::markWorldDirty() const {
    // A dirty object's descendants are dirty already, because refreshing a child refreshes its
    // parents first. That is why the walk may stop here.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (const SceneObject* child : children_) child->markWorldDirty();
}

void SceneObject::refreshWorld() const {
    if (!worldDirty_) return;
    // Points are scaled first, then turned, then moved: with scale 2, no turn and position (5, 0,
    // 0), the point (1, 0, 0) lands on (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_) {
        // localToWorld() brings the parent up to date, which the direct read of its worldRotation_
        // on the next line relies on.
        worldMatrix_ = parent_->localToWorld() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

const glm::mat4& SceneObject::localToWorld() const {
    refreshWorld();
    return worldMatrix_;
}

Vec3 SceneObject::transformPoint(Vec3 local) const { return Vec3(localToWorld() * glm::vec4(local, 1.0f)); }

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    // Goes up to the root first, then undoes each level in reverse: move, turn, scale. In the
    // example of refreshWorld(), 7 becomes 2, then 1.
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A scale of 0 cannot be undone; dividing by 1 instead keeps infinities and NaN out of the
    // result.
    auto safe = [](float s) { return s == 0.0f ? 1.0f : s; };
    return unrotated / Vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

Vec3 SceneObject::position() const { return Vec3(localToWorld()[3]); }

void SceneObject::setPosition(Vec3 position) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(position) : position);
}

Quat SceneObject::rotation() const {
    refreshWorld();
    return worldRotation_;
}

void SceneObject::setRotation(Quat rotation) {
    // World rotation is the parent's times the local one, so the parent's inverse goes on the
    // left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void SceneObject::setPositionAndRotation(Vec3 position, Quat rotation) {
    setPosition(position);
    setRotation(rotation);
}

// Multiplying on the right turns the object about its own axes, not its parent's.
void SceneObject::rotateLocal(Vec3 degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

Component* SceneObject::attach(std::unique_ptr<Component> component) {
    // Taken before the move below, which leaves the unique_ptr empty.
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    // Whatever was stored here dates from before the new component joined.
    lookups_.clear();
    // Comes last, so the world is handed a component that already has its object and is in its
    // list.
    world_->onAttached(*raw);
    return raw;
}

}  // namespace ve
