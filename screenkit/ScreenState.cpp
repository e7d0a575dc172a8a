#include "screenkit/ScreenState.h"

#include "calendar/Calendar.h"
#include "platform/graphics/Brush.h"
#include "screenkit/ProgramState.h"

#include <iostream>

ScreenState Screen;

namespace {

[[maybe_unused]] const bool IS_SCREEN_REGISTERED = RegisterProgramValue(Screen);

} // namespace

// The whole window, not only where the screens mean to draw (10, 24 to 620, 420): a text that
// runs past that area, or a window made larger, leaves nothing behind for the next screen. The
// whole-window context clips to the client area, so the frame and caption stay.
bool ClearScreenArea() {
    std::optional<pb::WindowDC> dc = pb::GetWindowDC(MainWindow);
    const std::optional<pb::Rect> outer = pb::GetWindowRect(MainWindow);
    if (!dc || !outer) {
        return false;
    }
    dc->Dc().FillRect({0, 0, outer->Width(), outer->Height()}, pb::Brush::Solid(pb::WHITE));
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
