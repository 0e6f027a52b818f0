// Compiled by the Architecture tests, and expected to compile: the platform headers see the JSON
// library only as declared, so the game files that include them do not compile all of it.
#include "all_platform_headers.h"

#include <nlohmann/json_fwd.hpp>
#include <type_traits>

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a platform header includes <nlohmann/json.hpp>; include <nlohmann/json_fwd.hpp> and keep the JSON code in the engine"
#endif

namespace {

template <class T, class = void>
constexpr bool isComplete = false;
template <class T>
constexpr bool isComplete<T, std::void_t<decltype(sizeof(T))>> = true;

static_assert(!isComplete<nlohmann::json>, "a platform header defines the JSON type in full");

}  // namespace
