// The profile reader takes whatever is in the player's file: it must never crash or hang.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/player.h"
#include "platform/json.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ve::ascii::decode({data, size});
    auto player = ve::json::fromText<Veltra::Player>(text);
    if (player) (void)player->PlayerToString();
    return 0;
}
