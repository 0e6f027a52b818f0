#pragma once
// What a result says for an assertion's message: its error, or "(ok)" when it holds a value.

#include <string>

#include "platform/result.h"

namespace test {

template <typename T>
std::string messageOf(const ve::Result<T>& result) {
    return result.ok() ? "(ok)" : result.error().message;
}

}  // namespace test
