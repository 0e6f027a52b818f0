// The script commands of the livery flow: answering the gallery picker, choosing what its next
// request returns, and looking at stored images and materials.

#include "gallery_commands.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/image.h"
#include "platform/resources.h"
#include "packages/gallery.h"

namespace veltra_app {

namespace {

using ve::runner::Runner;

// {"width":W,"height":H,"topLeft":[r,g,b,a]}
std::string describeImage(const ve::Texture& image) {
    nlohmann::ordered_json shown;
    shown["width"] = image.width();
    shown["height"] = image.height();
    const ve::Rgba8 p = image.empty() ? ve::Rgba8{} : image.at(0, 0);
    shown["topLeft"] = {p.r, p.g, p.b, p.a};
    return shown.dump();
}

// pick FILE | pick cancel: answers the open gallery request.
ve::Result<void> commandPick(Runner&, const Runner::Args& args) {
    if (args.size() != 1) return ve::makeError("usage: pick FILE | pick cancel");
    if (!ve::gallery::isPicking()) return ve::makeError("no gallery pick is open");
    if (args[0] == "cancel") return ve::packages::gallery::answer(std::nullopt);
    return ve::packages::gallery::answer(args[0]);
}

// permission Granted|Denied|ShouldAsk: what the next gallery request returns.
ve::Result<void> commandPermission(Runner&, const Runner::Args& args) {
    using ve::gallery::Permission;
    if (args.size() == 1) {
        for (Permission p : {Permission::Granted, Permission::Denied, Permission::ShouldAsk}) {
            if (args[0] == ve::gallery::permissionName(p)) {
                ve::packages::gallery::setNextPermission(p);
                return {};
            }
        }
    }
    return ve::makeError("usage: permission Granted|Denied|ShouldAsk");
}

// A plain file name: the command looks at the data directory and nowhere else.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// datafile NAME: a PNG stored in the data directory, or none.
ve::Result<void> commandDatafile(Runner& runner, const Runner::Args& args) {
    if (args.size() != 1) return ve::makeError("usage: datafile NAME");
    if (!isPlainFileName(args[0])) return ve::makeError("datafile takes a file name inside the data directory");
    const std::string path = ve::files::join(ve::files::persistentDataPath(), args[0]);
    std::string shown = "none";
    if (ve::files::fileExists(path)) {
        auto bytes = ve::files::readAllBytes(path);
        auto image = bytes ? ve::decodePng(*bytes) : ve::Result<ve::Texture>(bytes.error());
        if (image) shown = describeImage(*image);
    }
    runner.print("datafile: " + args[0] + " " + shown);
    return {};
}

// material PATH: the main texture of a material of the resource store, or none.
ve::Result<void> commandMaterial(Runner& runner, const Runner::Args& args) {
    if (args.size() != 1) return ve::makeError("usage: material PATH");
    auto material = ve::resources::loadMaterial(args[0]);
    if (!material) return ve::makeError("no material at " + args[0]);
    auto texture = material->mainTexture();
    runner.print("material: " + args[0] + " " + (texture ? describeImage(*texture) : std::string("none")));
    return {};
}

}  // namespace

void addGalleryCommands(Runner& runner) {
    runner.addCommand("pick", commandPick);
    runner.addCommand("permission", commandPermission);
    runner.addCommand("datafile", commandDatafile);
    runner.addCommand("material", commandMaterial);
}

}  // namespace veltra_app
