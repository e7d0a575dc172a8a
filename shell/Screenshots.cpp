// Draws the README's pictures on the headless backend: the start-up notice as the program opens
// and the main menu once the notice is accepted. The tables it needs are made in a directory of
// its own and removed afterwards.
//
//   pacebook_screenshots <output directory>

#include "platform/Messages.h"
#include "platform/headless/HeadlessDriver.h"
#include "shell/ScreenState.h"
#include "shell/StartUp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

bool Save(pb::headless::HeadlessDriver& driver, const fs::path& file) {
    if (pb::PlatformStatus saved = driver.SaveFramePng(MainWindow, file.string()); !saved) {
        std::cerr << "pacebook_screenshots: " << file.string() << ": " << saved.Error().message
                  << '\n';
        return false;
    }
    std::cout << "wrote " << file.string() << '\n';
    return true;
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
