#pragma once

// The program's state lives in one value per subsystem (the shared state, the limits in memory,
// the statistics page, ...), each a struct whose members start as a fresh process has them. Each
// value registers itself where it is defined, so one call puts every one of them back by
// assignment: neither a new member nor a new value can be missed by the reset.

#include <functional>

// Registers `value` to be assigned State{} by ResetProgramValues. Answers true, so a value's
// .cpp can register it in the initialiser of a constant beside its definition.
bool RegisterProgramValue(std::function<void()> reset);

template <typename State> bool RegisterProgramValue(State& value) {
    return RegisterProgramValue([&value] { value = State{}; });
}

// Every registered value back to its fresh state.
void ResetProgramValues();
