// Draws the README's pictures on the headless backend: the start-up notice as the program opens,
// the main menu once the notice is accepted, the event entry with a run typed in, and the summary
// after that run. The tables it needs are made empty in a directory of its own and removed
// afterwards, and the entry is drawn for a fixed day, so every run draws the same pictures.
//
//   pacebook_screenshots <output directory>

#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG03.h"
#include "shell/ScreenState.h"
#include "shell/StartUp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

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

// Typed as a user types a run, the distance in kilometres. Starts on the main menu.
bool DrawRunPictures(pb::headless::HeadlessDriver& driver, const fs::path& output) {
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
    TypeField(driver, "6.2");
    const bool isFilled = driver.ClickControl(ActiveScreen, PBKDLG03_KILOMETERS) &&
                          driver.ClickControl(ActiveScreen, PBKDLG03_DESCRIPTION);
    driver.RunUntilIdle();
    TypeField(driver, "Easy run along the river");
    if (!isFilled) {
        std::cerr << "pacebook_screenshots: the event entry has no Kilometers or Description\n";
        return false;
    }
    bool isSaved = Save(driver, output / "event-entry.png");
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
    isSaved = Save(driver, output / "summary.png") && isSaved;
    Press(driver, pb::VK_ESCAPE);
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
    isSaved = DrawRunPictures(driver, output) && isSaved;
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
