#include "screenkit/ScreenState.h"

#include "calendar/Calendar.h"
#include "platform/graphics/Brush.h"
#include "screenkit/ProgramState.h"

#include <iostream>

ScreenState Screen;

namespace {

[[maybe_unused]] const bool IS_SCREEN_REGISTERED = RegisterProgramValue(Screen);

// Whole-window coordinates: everything inside the frame, below the caption.
constexpr pb::Rect SCREEN_AREA{10, 24, 620, 420};

} // namespace

bool ClearScreenArea() {
    std::optional<pb::WindowDC> dc = pb::GetWindowDC(MainWindow);
    if (!dc) {
        return false;
    }
    dc->Dc().FillRect(SCREEN_AREA, pb::Brush::Solid(pb::WHITE));
    return true;
}

bool ReturnToMainMenu(pb::WindowId window) {
    return pb::PostMessage(window, pb::WM_COMMAND, SCREEN_MAIN_MENU, 0);
}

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
        return false;
    }
    SetWorkDateTo(now.Value());
    return true;
}
