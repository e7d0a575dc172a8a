/*
 * Holds the program's one shared state, registers it for the common reset, and sets the working
 * date inside it from a given moment or the system clock.
 */
#include "state/SharedState.h"

#include "calendar/Calendar.h"
#include "state/ProgramValues.h"

#include <iostream>

SharedState Shared;

namespace {

[[maybe_unused]] const bool IS_SHARED_REGISTERED = RegisterProgramValue(Shared);

} // namespace

void SetWorkDateTo(const pb::LocalDateTime& moment) {
    const LogDay today = LogDayOf({moment.year, moment.month, moment.day});
    WorkYear = static_cast<int16_t>(today.year);
    WorkMonth = static_cast<int16_t>(today.month);
    WorkDay = static_cast<int16_t>(today.day);
}

bool SetWorkDateToToday() {
    pb::SystemResult<pb::LocalDateTime> now = pb::GetLocalDateTime();
    if (!now) {
        std::cerr << "pacebook: the local date cannot be read: " << now.Error().message << '\n';
        // LoadLimits ignores this answer, so a fresh process carries on with year 0, month 0, day
        // 1.
        return false;
    }
    SetWorkDateTo(now.Value());
    return true;
}
