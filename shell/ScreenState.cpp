#include "shell/ScreenState.h"

#include "platform/graphics/Brush.h"

#include <iostream>

pb::WindowId ActiveScreen = pb::NO_WINDOW;
Repaint RepaintState = Repaint::Nothing;
StatisticsView GraphWanted = StatisticsView::Unset;
StatisticsPeriod StatisticsType = StatisticsPeriod::Unset;
int16_t WorkYear = 0;
int16_t WorkMonth = 0;
int16_t WorkDay = 1;

pb::WindowId MainWindow = pb::NO_WINDOW;
std::string HelpPath;
StoreStatus Store;
EventRecord EventBuffer;
int16_t HomeLeft = 0;
int16_t HomeTop = 0;
int16_t HomeWidth = 0;
int16_t HomeHeight = 0;
int16_t ShownLeft = 0;
int16_t ShownTop = 0;
int16_t ShownWidth = 0;
int16_t ShownHeight = 0;
int32_t NoticePage = 0;

namespace {

// Whole-window coordinates: everything inside the frame, below the caption.
constexpr pb::Rect SCREEN_AREA{10, 24, 620, 420};

} // namespace

void ResetScreenState() {
    ActiveScreen = pb::NO_WINDOW;
    RepaintState = Repaint::Nothing;
    GraphWanted = StatisticsView::Unset;
    StatisticsType = StatisticsPeriod::Unset;
    WorkYear = 0;
    WorkMonth = 0;
    WorkDay = 1;
    MainWindow = pb::NO_WINDOW;
    HelpPath.clear();
    Store = StoreStatus{};
    EventBuffer = EventRecord{};
    HomeLeft = 0;
    HomeTop = 0;
    HomeWidth = 0;
    HomeHeight = 0;
    ShownLeft = 0;
    ShownTop = 0;
    ShownWidth = 0;
    ShownHeight = 0;
    NoticePage = 0;
}

bool ClearScreenArea(pb::WindowId /*screen*/) {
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
    WorkYear = static_cast<int16_t>(moment.year - 1900);
    WorkMonth = static_cast<int16_t>(moment.month - 1);
    WorkDay = static_cast<int16_t>(moment.day);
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
