// The profile reader takes whatever is in the player's file: it must never crash or hang. Its fast
// paths must also agree with the tree on every input: the same record or the same error text when
// reading (the text read where it lies, with junk in the room after it, as the store reads a file),
// and the same bytes when writing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/player.h"
#include "platform/json.h"
#include "platform/text.h"

namespace ve::json::detail {
std::string writeThroughTree(const void* value, const Shape& shape, bool pretty);
Result<void> readThroughTree(std::string_view text, void* target, const Shape& shape);
}  // namespace ve::json::detail

namespace {

namespace json = ve::json;

std::string withJunkAfter(std::string text) {
    const std::size_t size = text.size();
    text.append(json::kReadPadding, '9');
    text.resize(size);
    return text;
}

void checkWritersAgree(const Veltra::Player& player) {
    for (const bool pretty : {false, true}) {
        if (json::toText(player, pretty) != json::detail::writeThroughTree(&player, json::detail::shapeOf<Veltra::Player>(), pretty)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = ve::ascii::decode({data, size});
    text = withJunkAfter(std::move(text));
    auto player = json::fromPaddedText<Veltra::Player>(text);

    Veltra::Player byTree;
    const ve::Result<void> tree = json::detail::readThroughTree(text, &byTree, json::detail::shapeOf<Veltra::Player>());
    if (player.ok() != tree.ok()) std::abort();
    if (!player.ok()) {
        if (player.error().message != tree.error().message) std::abort();
        return 0;
    }
    if (!(*player == byTree)) std::abort();
    checkWritersAgree(*player);
    (void)player->PlayerToString();
    return 0;
}
