// Objects and their lifecycle: creation in batches, copies, deferred removal, activation.

#include "engine/world.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/reflect.h"

namespace ve::detail {

namespace {

// Creates, copies, activates and removes a world's objects and runs the lifecycle hooks of their
// components. Objects made inside a batch wait in batch_ with inBuild_ set, so hooks hold off
// until the outermost endBatch hands them to runLifecycle. Outside a batch, changes of activity,
// enabling and attachment arrive through the on...Changed and onAttached handlers, which end in
// awake, enable and disable. destroy merely queues an object; removeNow unlinks it and moves its
// ownership from owned_ to removed_, where its memory lasts until freeRemoved.
void collectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (SceneObject* child : object->children()) collectSubtree(child, out);
}

// Objects of a subtree that are active in the hierarchy, parents before children.
void collectActive(SceneObject* object, std::vector<SceneObject*>& out) {
    // An inactive object cuts off its whole branch. Ancestors of the starting object are not
    // looked at, so the caller must know that they are active.
    if (!object->activeSelf()) return;
    out.push_back(object);
    for (SceneObject* child : object->children()) collectActive(child, out);
}

}  // namespace

// ---- Objects ----

SceneObject* World::makeObject(std::string name, SceneObject* parent, bool isTemplate) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), isTemplate));
    SceneObject* raw = object.get();
    owned_.emplace(raw, std::move(object));
    if (parent) {
        // The parent decides, whatever the caller asked for: createObject under a template yields
        // a template, and createTemplate under a live object yields a live one.
        raw->template_ = parent->template_;
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else if (!isTemplate) {
        roots_.push_back(raw);
    }
    // Tests the object's own flag, not the argument, because the parent may have changed it.
    // Templates stay out of the batch and so get no hooks from it.
    if (batchDepth_ > 0 && !raw->template_) {
        raw->inBuild_ = true;
        batch_.push_back(raw);
    }
    return raw;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    return makeObject(std::move(name), parent, false);
}

SceneObject* World::createTemplate(std::string name, SceneObject* parent) {
    return makeObject(std::move(name), parent, true);
}

void World::beginBatch() { ++batchDepth_; }

std::vector<SceneObject*> World::endBatch() {
    // Batches nest, and an inner end returns an empty list. An instantiate during a scene build
    // takes the depth from 2 to 1, and its copy waits for the build's own endBatch. Calls must
    // pair with beginBatch.
    if (--batchDepth_ > 0) return {};
    std::vector<SceneObject*> done;
    done.swap(batch_);
    for (SceneObject* o : done) o->inBuild_ = false;
    return done;
}

// All awakes come before the first enable, so an onEnable can rely on the other components of the
// batch being awake. Components are gathered as refs first, because a hook may add or remove some.
void World::runLifecycle(const std::vector<SceneObject*>& batch) {
    std::vector<Ref<Component>> comps;
    for (SceneObject* o : batch) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_) comps.emplace_back(c.get());
    }
    for (auto& r : comps) {
        Component* c = r.get();
        // Checked again for each component, since an earlier awake may have removed it or switched
        // its object off. Components awoken in a former activation skip this pass and are just
        // enabled below.
        if (c && !c->awoken_ && c->object().activeInHierarchy()) awake(*c);
    }
    for (auto& r : comps) {
        Component* c = r.get();
        // An object that was passed to destroy during the awake pass is not enabled any more.
        if (c && c->enabled_ && !c->running_ && c->object().activeInHierarchy() && !c->object().removalPending_) {
            enable(*c);
        }
    }
}

// Builds the objects and bare components and records each original with its copy. Field values
// wait for copyWithFields, because a field may refer to a part of the tree that does not exist
// yet.
SceneObject* World::cloneTree(const SceneObject& original, SceneObject* parent,
                              std::unordered_map<const SceneObject*, SceneObject*>& objects,
                              std::unordered_map<const Component*, Component*>& components) {
    SceneObject* copy = makeObject(original.name_, parent, false);
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    objects.emplace(&original, copy);
    for (const auto& c : original.components_) {
        const TypeInfo* type = c->type();
        // A skipped component gets no entry in the map, so copied fields that refer to it keep
        // pointing at the original.
        if (!type || !type->createComponent) {
            log::error("Cannot copy component of unregistered type on \"" + original.name_ + "\"");
            continue;
        }
        std::unique_ptr<Component> fresh = type->createComponent();
        fresh->enabled_ = c->enabled_;
        // Recorded before attach, because the move leaves fresh empty.
        components.emplace(c.get(), fresh.get());
        copy->attach(std::move(fresh));
    }
    for (const SceneObject* child : original.children_) cloneTree(*child, copy, objects, components);
    return copy;
}

namespace {
// Redirects references while fields are copied: one into the copied tree leads to its counterpart,
// one to anything outside stays as it is, and null stays null. It refers to the caller's maps,
// which must outlive it.
class MapOfCopy final : public CopyMap {
public:
    MapOfCopy(const std::unordered_map<const SceneObject*, SceneObject*>& objects,
              const std::unordered_map<const Component*, Component*>& components)
        : objects_(objects), components_(components) {}
    SceneObject* map(SceneObject* original) const override {
        auto it = objects_.find(original);
        return it == objects_.end() ? original : it->second;
    }
    Component* map(Component* original) const override {
        auto it = components_.find(original);
        return it == components_.end() ? original : it->second;
    }

private:
    const std::unordered_map<const SceneObject*, SceneObject*>& objects_;
    const std::unordered_map<const Component*, Component*>& components_;
};
}  // namespace

SceneObject* World::copyWithFields(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* copy = cloneTree(original, parent, objects, components);
    const MapOfCopy map(objects, components);
    for (auto [from, to] : components) {
        // type() is not null here, as cloneTree records only components with a registered type.
        // The map has no fixed order, so no component's copy may depend on another's being done.
        for (const FieldInfo& f : from->type()->fields) {
            f.copy(static_cast<void*>(to), static_cast<const void*>(from), map);
        }
    }
    return copy;
}

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    // The copy keeps the original's local position and rotation, now relative to parent.
    beginBatch();
    SceneObject* copy = copyWithFields(original, parent);
    // Hooks run once the fields are filled in. Inside an outer batch this list is empty, and the
    // copy is returned before it has awoken.
    runLifecycle(endBatch());
    return copy;
}

SceneObject* World::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    beginBatch();
    SceneObject* copy = copyWithFields(original, parent);
    // With a parent too, position and rotation are world values.
    copy->setPositionAndRotation(position, rotation);
    // Runs after the placement, so awake and onEnable already see the final position.
    runLifecycle(endBatch());
    return copy;
}

void World::destroy(SceneObject* object, double delaySeconds) {
    if (!object || !object->alive() || object->template_) return;
    if (delaySeconds > 0.0) {
        // At time 10 a delay of 2.5 is due at 12.5. removalPending_ stays unset, so the object can
        // still be destroyed earlier, and the ref copes with that.
        delayedRemovals_.push_back({ObjectRef(object), time_ + delaySeconds});
        return;
    }
    if (object->removalPending_) return;
    // Keeps the object from being queued twice. Only the object itself is marked, not its
    // children.
    object->removalPending_ = true;
    removeQueue_.emplace_back(object);
}

void World::keepAcrossSceneLoads(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object;
    while (root->parent_) root = root->parent_;
    // buildScene looks for this flag on roots alone, so marking the root keeps the whole tree, not
    // just the object passed in.
    root->survive_ = true;
}

void World::removeRoot(SceneObject* object) {
    // The last root goes in constant time; that is the common case of a re-parented new object.
    if (!roots_.empty() && roots_.back() == object) {
        roots_.pop_back();
    } else {
        std::erase(roots_, object);
    }
}

const std::vector<SceneObject*>& World::roots() const {
    if (removedRoots_) {
        // Reads alive() through the stored pointers, so it must run before the removed objects are
        // freed.
        std::erase_if(roots_, [](const SceneObject* r) { return !r->alive(); });
        removedRoots_ = false;
    }
    return roots_;
}

void World::freeRemoved() {
    (void)roots();  // no root may point at a freed object
    removed_.clear();
}

void World::moveRootToEnd(SceneObject* object) {
    removeRoot(object);
    roots_.push_back(object);
}

// Disables the whole subtree before the first onDestroy, so each onDisable still finds the tree in
// place. Parents come before their children in both passes.
void World::removeNow(SceneObject* object) {
    std::vector<SceneObject*> subtree;
    collectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            stopRoutinesOf(*c);
            // A component that never awoke gets no onDestroy. The flag is set before the call, so
            // a removal started from within the hook, or the one that follows in tearDown, does
            // not call it again.
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                Component* raw = c.get();
                guarded(*raw, [raw] { raw->onDestroy(); });
            }
        }
    }
    // An onDestroy may have reparented or removed parts of the tree; take it again.
    subtree.clear();
    // The hook may have removed this very object, and then the nested call has done the rest.
    if (!object->alive()) return;
    collectSubtree(object, subtree);
    if (object->parent_) {
        std::erase(object->parent_->children_, object);
        object->parent_ = nullptr;
    } else {
        // Taken off the root list in one pass for all the roots of this phase (see roots()):
        // erasing each from the list would cost the number of roots every time.
        removedRoots_ = true;
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) c->markRemoved();
        o->markRemoved();
    }
    // Kept, removed, until the phase ends, so the root list never points at freed memory.
    for (SceneObject* o : subtree) {
        o->children_.clear();
        if (auto it = owned_.find(o); it != owned_.end()) {
            removed_.push_back(std::move(it->second));
            owned_.erase(it);
        }
    }
}

// Runs the passes over all roots together, so no onDestroy starts while another tree of the scene
// is still enabled. The removeNow calls below then mostly unlink, as the flags show which hooks
// have run.
void World::tearDown(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots) collectSubtree(r, all);
    // Every component of the scene is disabled first, then every one is removed.
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) stopRoutinesOf(*c);
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                Component* raw = c.get();
                guarded(*raw, [raw] { raw->onDestroy(); });
            }
        }
    }
    for (SceneObject* r : roots) {
        // An onDestroy may already have removed this root; its memory is still held in removed_,
        // so it can be asked.
        if (r->alive()) removeNow(r);
    }
    freeRemoved();
}

// ---- Lifecycle ----

void World::activate(SceneObject& root) {
    std::vector<SceneObject*> objects;
    collectActive(&root, objects);
    runLifecycle(objects);
}

void World::deactivate(SceneObject& root) {
    // Everything below root that was active in the hierarchy before the switch.
    std::vector<SceneObject*> objects;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        objects.push_back(o);
        for (SceneObject* child : o->children_) {
            if (child->activeSelf_) walk(child);
        }
    };
    // Root is taken without a test because it may itself have just been switched off, in which
    // case collectActive would return nothing.
    walk(&root);
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : objects) {
        // Routines end here, when the object goes inactive. Disabling a single component through
        // onEnabledChanged leaves its routines alone.
        for (auto& c : o->components_) stopRoutinesOf(*c);
    }
}

void World::awake(Component& c) {
    // Set before the hook, so that a change of enabled_ inside awake does not awake the component
    // a second time.
    c.awoken_ = true;
    guarded(c, [&c] { c.awake(); });
}

void World::enable(Component& c) {
    c.running_ = true;
    // The slot is the index the component is about to take: with three entries in the list it gets
    // 3. disable uses it to find the entry without a search.
    c.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
    updateList_.push_back(&c);
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        startQueue_.emplace_back(&c);
    }
    guarded(c, [&c] { c.onEnable(); });
}

void World::disable(Component& c) {
    c.running_ = false;
    if (c.updateSlot_ >= 0) {
        // The entry is emptied, not erased, because erasing would shift later components away from
        // their stored slots. It also leaves the list's length alone for a loop that is running
        // over it.
        updateList_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        updateListHoles_ = true;
    }
    guarded(c, [&c] { c.onDisable(); });
}

// wasActive is the state before the change. Switching on a child of an inactive parent gives false
// before and after, so nothing runs. Objects in a batch are left to runLifecycle.
void World::onActiveChanged(SceneObject& object, bool wasActive) {
    if (object.template_ || object.inBuild_ || !object.alive()) return;
    const bool nowActive = object.activeInHierarchy();
    if (!wasActive && nowActive) activate(object);
    if (wasActive && !nowActive) deactivate(object);
}

void World::onEnabledChanged(Component& c) {
    SceneObject& o = c.object();
    if (o.template_ || o.inBuild_ || c.destroyed_ || !o.activeInHierarchy()) return;
    if (c.enabled_ && !c.running_) {
        if (!c.awoken_) awake(c);
        // Asked again because awake may have disabled the component, enabled it already or
        // deactivated its object.
        if (c.enabled_ && !c.running_ && o.activeInHierarchy()) enable(c);
    } else if (!c.enabled_ && c.running_) {
        disable(c);
    }
}

void World::onAttached(Component& c) {
    SceneObject& o = c.object();
    if (o.template_ || o.inBuild_ || !o.activeInHierarchy()) return;
    // Happens even for a disabled component; enabled_ decides just about the enable that follows.
    awake(c);
    if (c.enabled_ && !c.running_ && o.activeInHierarchy()) enable(c);
}

void World::onParentChanged(SceneObject& object, SceneObject* /*oldParent*/, bool wasActive) {
    // Moving an object under an inactive parent deactivates it like a switch would, so the old
    // parent is not needed.
    onActiveChanged(object, wasActive);
}

}  // namespace ve::detail
