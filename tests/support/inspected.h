#pragma once
// What a field codec shows of a value, as the inspect command prints it.

#include <nlohmann/json.hpp>

#include "platform/reflect.h"

namespace test {

template <class T>
nlohmann::json inspected(const T& value) {
    nlohmann::json shown;
    ve::FieldCodec<T>::inspect(value, shown);
    return shown;
}

}  // namespace test
