#pragma once
// Handles to scene objects and components. Anything that keeps a reference beyond one call
// (listeners, timers, routines, fields that point at other objects) holds a Ref, which reads as
// none once its target has been removed. A stale Ref is detectable; it never dangles.

#include <memory>
#include <type_traits>

namespace ve {

namespace detail {
class World;
struct Liveness {
    bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point at. The liveness token outlives the object itself.
class Live {
public:
    Live() : life_(std::make_shared<detail::Liveness>()) {}
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    virtual ~Live() { life_->alive = false; }

    // False once the object was removed (at the end of the frame of its removal).
    bool alive() const { return life_->alive; }
    const std::shared_ptr<detail::Liveness>& liveness() const { return life_; }

private:
    friend class detail::World;
    void markRemoved() { life_->alive = false; }

    std::shared_ptr<detail::Liveness> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->liveness() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the Ref was set to something that has since been removed.
    bool stale() const { return life_ && !life_->alive; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> life_;
};

}  // namespace ve
