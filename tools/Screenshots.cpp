// Draws the README's pictures on the headless backend: the start-up notice as the program opens,
// the main menu once the notice is accepted, the event entry with a run typed in, the summary
// after that run, the event selection and the update screen of a month of three runs, the daily
// graph of three weeks of runs, the limits screen with a minimum typed with a fraction of hours,
// and the report of each run over four weeks; then, with Kilometers chosen on the limits screen,
// the report, the summary after a run of 10 km and the graph again (the "-km" pictures). The
// tables it needs are made empty in a directory of its own and removed afterwards, and the entry
// is drawn for a fixed day, so every run draws the same pictures.
//
//   pacebook_screenshots <output directory>

#include "calendar/Calendar.h"
#include "calendar/DistanceUnits.h"
#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/controls/ListBox.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG03.h"
#include "resources/PBKDLG05.h"
#include "resources/PBKDLG09.h"
#include "resources/PBKDLG11.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "shell/StartUp.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 18 May 2024, as years since 1900, month from 0 and day.
constexpr int16_t PICTURE_YEAR = 124;
constexpr int16_t PICTURE_MONTH = 4;
constexpr int16_t PICTURE_DAY = 18;

bool Save(pb::headless::HeadlessDriver& driver, const fs::path& file) {
    if (pb::PlatformStatus saved = driver.SaveFramePng(MainWindow, file.string()); !saved) {
        std::cerr << "pacebook_screenshots: " << file.string() << ": " << saved.Error().message
                  << '\n';
        return false;
    }
    std::cout << "wrote " << file.string() << '\n';
    return true;
}

void Press(pb::headless::HeadlessDriver& driver, uint32_t key) {
    driver.PressKey(key);
    driver.RunUntilIdle();
}

void TypeField(pb::headless::HeadlessDriver& driver, std::string_view text) {
    driver.TypeText(text);
    driver.RunUntilIdle();
}

// The run typed in and where its pictures go; an empty name draws no picture of the entry.
struct TypedRun {
    std::string_view distance;
    std::string_view entryPicture;
    std::string_view summaryPicture;
};

// Typed as a user types a run, the distance in kilometres. Starts on the main menu.
bool DrawRunPictures(pb::headless::HeadlessDriver& driver, const fs::path& output,
                     const TypedRun& run) {
    // The date selection always opens on today, so the main menu is left and the entry opened
    // for the fixed day straight from the main window.
    Press(driver, pb::VK_ESCAPE);
    WorkYear = PICTURE_YEAR;
    WorkMonth = PICTURE_MONTH;
    WorkDay = PICTURE_DAY;
    pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_EVENT_ENTRY, 0);
    driver.RunUntilIdle();
    for (const std::string_view text : {"45", "30", "River"}) {
        TypeField(driver, text);
        Press(driver, pb::VK_TAB);
    }
    TypeField(driver, run.distance);
    const bool isFilled = driver.ClickControl(ActiveScreen, PBKDLG03_KILOMETRES) &&
                          driver.ClickControl(ActiveScreen, PBKDLG03_DESCRIPTION);
    driver.RunUntilIdle();
    TypeField(driver, "Easy run along the river");
    if (!isFilled) {
        std::cerr << "pacebook_screenshots: the event entry has no Kilometers or Description\n";
        return false;
    }
    bool isSaved = run.entryPicture.empty() || Save(driver, output / run.entryPicture);
    // The summary reads every period from today and shows no date: a run stored for today fills
    // all six lines alike, whatever day the pictures are drawn on.
    SetWorkDateToToday();
    Press(driver, pb::VK_RETURN);
    // The summary's last search is the lifetime total's.
    if (Store.result != 0) {
        std::cerr << "pacebook_screenshots: the summary found no run: " << Store.messageText
                  << '\n';
        return false;
    }
    isSaved = Save(driver, output / run.summaryPicture) && isSaved;
    Press(driver, pb::VK_ESCAPE);
    return isSaved;
}

struct PictureRun {
    int16_t daysBefore; // the picture's day
    double minutes;
    double miles;
};

// Four weeks of runs up to the picture's day, three or four a week with a long one, and a walk
// whose distance was not measured.
constexpr std::array<PictureRun, 13> REPORT_RUNS = {{
    {26, 31.5, 3.1},
    {24, 28.0, 3.0},
    {21, 62.25, 6.2},
    {19, 30.75, 3.1},
    {17, 24.0, 2.5},
    {14, 71.0, 7.0},
    {12, 33.5, 3.4},
    {10, 20.0, 0.0},
    {9, 29.0, 3.1},
    {7, 80.5, 8.0},
    {5, 31.0, 3.25},
    {2, 27.75, 3.0},
    {0, 45.5, 6.2 * MilesPerKilometre},
}};

bool Stored(int32_t command, EventRecord& event, std::string_view what) {
    if (StoreCommand(EVENT_TABLE, command, Store, event) != 0) {
        std::cerr << "pacebook_screenshots: " << what << ": " << Store.messageText << '\n';
        return false;
    }
    return true;
}

// The run's day: daysBefore the picture's day, at most a month before.
EventRecord PictureEvent(const PictureRun& run) {
    int32_t month = PICTURE_MONTH;
    int32_t day = PICTURE_DAY - run.daysBefore;
    if (day < 1) {
        month -= 1;
        day += MonthLength(PICTURE_YEAR, month);
    }
    return EventOn(PICTURE_YEAR, month, day, run.minutes * 60.0, run.miles);
}

bool StoreRuns(std::span<const PictureRun> runs) {
    for (const PictureRun& run : runs) {
        EventRecord event = PictureEvent(run);
        if (!Stored(STORE_INSERT, event, "a run cannot be stored")) {
            return false;
        }
    }
    return true;
}

// Each run is the only one of its day.
bool RemoveRuns(std::span<const PictureRun> runs) {
    for (const PictureRun& run : runs) {
        EventRecord event = PictureEvent(run);
        event.number = 1;
        if (!Stored(STORE_SEARCH, event, "a run is not found") ||
            !Stored(STORE_DELETE, event, "a run cannot be removed")) {
            return false;
        }
    }
    return true;
}

// Three weeks of runs up to the picture's day, every two or three days.
constexpr std::array<PictureRun, 10> GRAPH_RUNS = {{
    {22, 29.0, 3.1},
    {19, 42.0, 4.6},
    {17, 35.0, 3.8},
    {15, 65.0, 6.5},
    {12, 25.0, 2.4},
    {10, 49.0, 5.2},
    {8, 80.0, 8.0},
    {5, 38.0, 4.0},
    {3, 56.0, 5.9},
    {0, 45.5, 3.85},
}};

// The run typed in was stored for today, which would be the newest row of every report; the
// report's runs are the picture's, so the same picture is drawn on any day.
bool ReplaceTypedRun() {
    EventRecord typed = EventOn(WorkYear, WorkMonth, WorkDay, 0.0, 0.0);
    typed.number = 1;
    if (!Stored(STORE_SEARCH, typed, "the run typed in is not found") ||
        !Stored(STORE_DELETE, typed, "the run typed in cannot be removed")) {
        return false;
    }
    return StoreRuns(REPORT_RUNS);
}

// The daily graph of three weeks of runs up to the picture's day, opened as the statistics type
// menu opens it. The typed run stays, stored for today after them, so Forward is on whatever day
// the pictures are drawn on. Starts and ends on the main menu, its runs gone again.
bool DrawGraphPicture(pb::headless::HeadlessDriver& driver, const fs::path& output,
                      std::string_view picture) {
    Press(driver, pb::VK_ESCAPE);
    if (!StoreRuns(GRAPH_RUNS)) {
        return false;
    }
    WorkYear = PICTURE_YEAR;
    WorkMonth = PICTURE_MONTH;
    WorkDay = PICTURE_DAY;
    StatisticsType = StatisticsPeriod::Daily;
    GraphWanted = StatisticsView::Graph;
    pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_GRAPH, 0);
    driver.RunUntilIdle();
    const bool isSaved = Save(driver, output / picture);
    // Back through the statistics type menu to the main menu.
    Press(driver, pb::VK_ESCAPE);
    Press(driver, pb::VK_ESCAPE);
    return RemoveRuns(GRAPH_RUNS) && isSaved;
}

// From the main menu, where the summary's Return leads: Report, then Each Event on the
// picture's day.
bool DrawReportPicture(pb::headless::HeadlessDriver& driver, const fs::path& output,
                       std::string_view picture) {
    if (!driver.ClickControl(ActiveScreen, PBKDLG01_REPORT)) {
        return false;
    }
    driver.RunUntilIdle();
    WorkYear = PICTURE_YEAR;
    WorkMonth = PICTURE_MONTH;
    WorkDay = PICTURE_DAY;
    if (!driver.ClickControl(ActiveScreen, PBKDLG05_EACH_EVENT)) {
        std::cerr << "pacebook_screenshots: the statistics type menu has no Each Event\n";
        return false;
    }
    driver.RunUntilIdle();
    const bool isSaved = Save(driver, output / picture);
    // Back through the statistics type menu to the main menu.
    Press(driver, pb::VK_ESCAPE);
    Press(driver, pb::VK_ESCAPE);
    return isSaved;
}

// The limits screen is modal: its loop runs inside the main window's handling of its code and
// asks the idle hook for the user's next step each time it has nothing to do. Starts and ends on
// the main menu.
void RunLimitsScreen(pb::headless::HeadlessDriver& driver,
                     const std::vector<std::function<void()>>& steps) {
    Press(driver, pb::VK_ESCAPE);
    size_t next = 0;
    driver.SetIdleHook([&] {
        if (next < steps.size()) {
            steps[next++]();
        }
    });
    pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_LIMITS, 0);
    driver.RunUntilIdle();
    driver.SetIdleHook({});
}

bool DrawLimitsPicture(pb::headless::HeadlessDriver& driver, const fs::path& output) {
    bool isSaved = false;
    RunLimitsScreen(
        driver,
        {
            [] { pb::SetDialogItemText(ActiveScreen, PBKDLG11_EVENT_MINIMUM_TIME, "1.5:00"); },
            [&] {
                pb::ComposeAndPresentFrames();
                isSaved = Save(driver, output / "limits.png");
                driver.PressKey(pb::VK_ESCAPE);
            },
        });
    return isSaved;
}

// Kilometers chosen and accepted, so every screen shows kilometres from the next main menu on.
bool ChooseKilometres(pb::headless::HeadlessDriver& driver) {
    bool isChosen = false;
    RunLimitsScreen(driver,
                    {
                        [&] { isChosen = driver.ClickControl(ActiveScreen, PBKDLG11_KILOMETRES); },
                        [&] { driver.PressKey(pb::VK_RETURN); },
                    });
    if (!isChosen || DistanceUnit != calendar::DistanceUnit::Kilometres) {
        std::cerr << "pacebook_screenshots: Kilometers could not be chosen\n";
        return false;
    }
    return true;
}

// The report's runs, the summary of a run of 10 km typed for today, and the graph's runs, all in
// kilometres. Starts and ends on the main menu with the report's runs stored.
bool DrawKilometrePictures(pb::headless::HeadlessDriver& driver, const fs::path& output) {
    if (!ChooseKilometres(driver)) {
        return false;
    }
    bool isSaved = DrawReportPicture(driver, output, "report-km.png");
    if (!RemoveRuns(REPORT_RUNS)) {
        return false;
    }
    isSaved = DrawRunPictures(driver, output, {"10", "", "summary-km.png"}) && isSaved;
    return DrawGraphPicture(driver, output, "graph-km.png") && isSaved;
}

struct MaintenanceRun {
    int16_t day;
    double seconds;
    double miles;
    const char* route;
};

// The month the maintenance pictures show: three runs of the picture's month.
constexpr std::array<MaintenanceRun, 3> MAINTENANCE_RUNS = {{
    {PICTURE_DAY - 4, 1830.0, 3.1, "Park"},
    {PICTURE_DAY, 2730.0, 3.8, "River"},
    {PICTURE_DAY + 2, 3725.0, 6.2, "Hills"},
}};

// The event selection on the month of MAINTENANCE_RUNS with the second line selected, and the
// update screen for it. Starts and ends on the main menu, with the working date and the tables as
// it found them, so the report's picture holds only its own runs.
bool DrawMaintenancePictures(pb::headless::HeadlessDriver& driver, const fs::path& output) {
    std::array<EventRecord, MAINTENANCE_RUNS.size()> stored;
    for (size_t i = 0; i < MAINTENANCE_RUNS.size(); ++i) {
        const MaintenanceRun& run = MAINTENANCE_RUNS[i];
        stored[i] = EventOn(PICTURE_YEAR, PICTURE_MONTH, run.day, run.seconds, run.miles);
        stored[i].route = run.route;
        if (!Stored(STORE_INSERT, stored[i], "a run cannot be stored")) {
            return false;
        }
    }
    Press(driver, pb::VK_ESCAPE);
    WorkYear = PICTURE_YEAR;
    WorkMonth = PICTURE_MONTH;
    pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_EVENT_SELECTION, 0);
    driver.RunUntilIdle();
    Press(driver, pb::VK_DOWN);
    Press(driver, pb::VK_DOWN);
    if (pb::ListBoxGetCount(pb::GetDialogItem(ActiveScreen, PBKDLG09_EVENT_LIST)) != 3) {
        std::cerr << "pacebook_screenshots: the event selection does not list the three runs\n";
        return false;
    }
    bool isSaved = Save(driver, output / "event-selection.png");
    Press(driver, pb::VK_RETURN);
    isSaved = Save(driver, output / "event-update.png") && isSaved;
    Press(driver, pb::VK_ESCAPE);
    SetWorkDateToToday();
    for (EventRecord& run : stored) {
        isSaved = Stored(STORE_SEARCH, run, "a pictured run is not found") &&
                  Stored(STORE_DELETE, run, "a pictured run cannot be removed") && isSaved;
    }
    return isSaved;
}

bool DrawPictures(pb::headless::HeadlessDriver& driver, const fs::path& workDirectory,
                  const fs::path& output) {
    driver.SetMessagePump(HandleLoopMessage);
    if (std::optional<int32_t> ended = StartUp((workDirectory / "pacebook").string())) {
        std::cerr << "pacebook_screenshots: the program did not start (" << *ended << ")\n";
        return false;
    }
    driver.RunUntilIdle();
    bool isSaved = Save(driver, output / "notice.png");
    // Accept turns to the liability page, Accept again opens the main menu.
    driver.PressKey(pb::VK_RETURN);
    driver.RunUntilIdle();
    driver.PressKey(pb::VK_RETURN);
    driver.RunUntilIdle();
    isSaved = Save(driver, output / "main-menu.png") && isSaved;
    isSaved = DrawRunPictures(driver, output, {"6.2", "event-entry.png", "summary.png"}) && isSaved;
    isSaved = DrawMaintenancePictures(driver, output) && isSaved;
    isSaved = DrawGraphPicture(driver, output, "graph.png") && isSaved;
    isSaved = DrawLimitsPicture(driver, output) && isSaved;
    isSaved = ReplaceTypedRun() && DrawReportPicture(driver, output, "report.png") && isSaved;
    isSaved = DrawKilometrePictures(driver, output) && isSaved;
    pb::PostMessage(MainWindow, pb::WM_CLOSE, 0, 0);
    driver.RunUntilIdle();
    ShutDown();
    return isSaved;
}

std::optional<fs::path> MakeWorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "pacebook-screenshots-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "pacebook_screenshots: no temporary directory can be made\n";
        return std::nullopt;
    }
    return fs::path(pattern);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pacebook_screenshots <output directory>\n";
        return EXIT_FAILURE;
    }
    const fs::path output = argv[1];
    std::error_code error;
    fs::create_directories(output, error);
    const std::optional<fs::path> workDirectory = MakeWorkDirectory();
    if (error || !workDirectory) {
        std::cerr << "pacebook_screenshots: " << output.string() << ": " << error.message() << '\n';
        return EXIT_FAILURE;
    }
    bool isDrawn = false;
    {
        pb::headless::HeadlessDriver driver;
        isDrawn = driver.Status().IsOk() && DrawPictures(driver, *workDirectory, output);
    }
    fs::remove_all(*workDirectory, error);
    return isDrawn ? EXIT_SUCCESS : EXIT_FAILURE;
}
