/*
 * Defines the one chosen event, registers it as a program value and builds the store's search key
 * from its five numbers.
 */
#include "events/ChosenEvent.h"

#include "state/ProgramValues.h"

ChosenEvent Chosen;

namespace {

[[maybe_unused]] const bool IS_CHOSEN_REGISTERED = RegisterProgramValue(Chosen);

} // namespace

EventRecord ChosenEventKey() {
    EventRecord key;
    key.type = RecordType::Event;
    key.year = ChosenYear;
    key.month = ChosenMonth;
    key.week = ChosenWeek;
    key.day = ChosenDay;
    key.number = ChosenNumber;
    return key;
}
