#include "events/ChosenEvent.h"

int32_t ChosenYear = 0;
int32_t ChosenMonth = 0;
int32_t ChosenDay = 0;
int32_t ChosenWeek = 0;
int32_t ChosenNumber = 0;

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

void ResetChosenEvent() {
    ChosenYear = 0;
    ChosenMonth = 0;
    ChosenDay = 0;
    ChosenWeek = 0;
    ChosenNumber = 0;
}
