#pragma once

// What every fuzz target shares: a broken promise of the code under test stops the run with the
// promise and the input's view of it, so libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Aborts with `promise` and `detail` when `isKept` is false.
inline void Require(bool isKept, std::string_view promise, std::string_view detail = {}) {
    if (isKept) {
        return;
    }
    std::fprintf(stderr, "broken: %.*s [%.*s]\n", static_cast<int>(promise.size()), promise.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

} // namespace fuzz
