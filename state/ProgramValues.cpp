#include "state/ProgramValues.h"

#include <utility>
#include <vector>

namespace {

// A function's own static, so registering from another file's static initialisation finds it made.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

} // namespace

bool RegisterProgramValue(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void ResetProgramValues() {
    for (const std::function<void()>& reset : Resets()) {
        reset();
    }
}
