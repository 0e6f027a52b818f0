// The simulated gallery: one open request at a time, answered by whoever plays the player.

#include "packages/gallery.h"

#include <utility>

#include "platform/log.h"

namespace ve::packages::gallery {
namespace {

using ve::gallery::Permission;
using ve::gallery::PickCallback;

// Holds the state of a pretend image pick in one static record shared by both namespaces.
// pickImage stores the caller's callback there and tells the listener; answer later takes the
// callback out and runs it with a path or nothing. The permission set beforehand decides whether a
// request opens.
struct Picker {
    Permission next = Permission::Granted;
    std::optional<PickCallback> open;
    std::function<void()> opened;
};

Picker& picker() {
    static Picker instance;
    return instance;
}

}  // namespace

void setNextPermission(Permission permission) { picker().next = permission; }
Permission nextPermission() { return picker().next; }

Result<void> answer(std::optional<std::string> path) {
    if (!picker().open) return makeError("no gallery pick is open");
    // Taken out first: the callback may well open the next request.
    PickCallback callback = std::move(*picker().open);
    // Moving the callback out leaves the optional engaged, so without this reset isPicking would
    // stay true and the next pick would be refused.
    picker().open.reset();
    if (callback) callback(std::move(path));
    return {};
}

void onOpened(std::function<void()> listener) { picker().opened = std::move(listener); }

void reset() { picker() = Picker{}; }

}  // namespace ve::packages::gallery

namespace ve::gallery {

std::string_view permissionName(Permission permission) {
    switch (permission) {
        case Permission::Denied: return "Denied";
        case Permission::Granted: return "Granted";
        case Permission::ShouldAsk: return "ShouldAsk";
    }
    return "Denied";
}

Permission pickImage(PickCallback callback, std::string_view /*title*/, std::string_view /*mimeFilter*/) {
    auto& state = ve::packages::gallery::picker();
    const Permission permission = state.next;
    // Only Denied stops here: ShouldAsk opens a request just as Granted does.
    if (permission == Permission::Denied) return permission;
    if (state.open) {
        log::warning("The gallery is already open; this second request is ignored");
        return permission;
    }
    state.open = std::move(callback);
    // The request is stored before the listener runs, so a listener may call answer at once.
    if (state.opened) state.opened();
    return permission;
}

bool isPicking() { return ve::packages::gallery::picker().open.has_value(); }

}  // namespace ve::gallery
