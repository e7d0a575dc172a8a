#pragma once

// Values drawn from a fuzz input beyond what FuzzedDataProvider offers.

#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace fuzz {

// Any double, NaN, infinities and subnormals included, from the next eight bytes (zeros when the
// input runs out).
inline double AnyDouble(FuzzedDataProvider& input) {
    double value = 0.0;
    const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(sizeof value);
    if (!bytes.empty()) {
        std::memcpy(&value, bytes.data(), bytes.size());
    }
    return value;
}

} // namespace fuzz
