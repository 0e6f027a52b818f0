// The profile reader takes whatever is in the player's file: it must never crash or hang, and
// whatever it takes must survive a save: written and read again it is the same record, and written
// again the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/player.h"
#include "platform/json.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ve::ascii::decode({data, size});
    auto player = ve::json::fromText<Veltra::Player>(text);
    if (!player) return 0;
    const std::string saved = ve::json::toText(*player, true);
    auto again = ve::json::fromText<Veltra::Player>(saved);
    if (!again || !(*again == *player)) std::abort();
    if (ve::json::toText(*again, true) != saved) std::abort();
    (void)player->PlayerToString();
    return 0;
}
