// Play scripts come from users and tools: the tokenizer must take any line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/runner/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ve::runner::tokenize(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
