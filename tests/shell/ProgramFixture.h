#pragma once

// Runs the program's start-up on the headless backend in a fresh directory of its own, with the
// program's own message handling, and counts the repaint requests the screens receive.

#include "calendar/Calendar.h"
#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/headless/HeadlessDriver.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "shell/StartUp.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"
#include "tests/support/FileFaults.h"
#include "tests/support/MessageBoxAnswer.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.Status().IsOk()) << driver.Status().Error().message;
        ResetProgramState();
        driver.SetMessagePump([this](pb::Message& message) {
            if (message.message == pb::WM_COMMAND && message.wParam == COMMAND_REPAINT) {
                ++repaintRequests;
            }
            if (onMessage) {
                onMessage(message);
            }
            HandleLoopMessage(message);
        });
    }

    void TearDown() override {
        if (isStarted) {
            pb::DestroyWindow(MainWindow);
            ShutDown();
        }
    }

    std::string ExecutablePath() const {
        return programDirectory.value_or(directory.Directory()) + "pacebook";
    }

    // Both tables beside the program, with the default limits rows and these runs.
    void MakeLog(const std::vector<EventRecord>& runs) {
        ASSERT_EQ(StoreCommand(0, STORE_START, Store), 0) << Store.messageText;
        for (const auto& [table, name] : {std::pair{EVENT_TABLE, EVENT_TABLE_NAME},
                                          std::pair{LIMITS_TABLE, LIMITS_TABLE_NAME}}) {
            ASSERT_TRUE(SetTablePath(Store, directory / name));
            ASSERT_EQ(StoreCommand(table, STORE_OPEN, Store), 0) << Store.messageText;
        }
        for (EventRecord run : runs) {
            ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, Store, run), 0) << Store.messageText;
        }
        ASSERT_EQ(LoadLimits(), 0) << "the default limits rows: " << Store.messageText;
        for (const int32_t table : {EVENT_TABLE, LIMITS_TABLE}) {
            ASSERT_EQ(StoreCommand(table, STORE_CLOSE, Store), 0) << Store.messageText;
        }
        ASSERT_EQ(StoreCommand(0, STORE_STOP, Store), 0) << Store.messageText;
        ResetProgramState();
    }

    static EventRecord RunOn(int32_t year, int32_t month, int32_t day, std::string description) {
        return {.type = RecordType::Event,
                .year = year,
                .month = month,
                .week = WeekOfYear(year, month, day),
                .day = day,
                .number = 1,
                .seconds = 1800.0,
                .miles = 3.0,
                .route = "Park",
                .description = std::move(description)};
    }

    // Both tables holding one run of today, made read-only; from now on the files' permissions
    // bind this thread as they bind a runner.
    void MakeReadOnlyLogWithARunToday() {
        ASSERT_TRUE(SetWorkDateToToday());
        ASSERT_NO_FATAL_FAILURE(MakeLog({RunOn(WorkYear, WorkMonth, WorkDay, "")}));
        for (const std::string_view name : {EVENT_TABLE_NAME, LIMITS_TABLE_NAME}) {
            fs::permissions(directory.Path() / (std::string(name) + ".db"),
                            fs::perms::owner_read | fs::perms::group_read);
        }
        permissionsBind.emplace();
    }

    // A year of runs with long descriptions, then two pages of the event table scribbled over.
    void MakeDamagedLog() {
        std::vector<EventRecord> runs;
        for (int32_t day = 0; day < 28 * 12; ++day) {
            runs.push_back(RunOn(92, day / 28, day % 28 + 1,
                                 std::string(250, static_cast<char>('a' + day % 26))));
        }
        ASSERT_NO_FATAL_FAILURE(MakeLog(runs));
        DamageTwoLeafPages(directory / "JOGTABLE.db", "JOGTABLE");
    }

    // Plays the user of every message box shown from now on: reads its caption and lines into
    // messageBoxes, then presses OK.
    void AnswerMessageBoxes() {
        testsupport::AnswerMessageBoxes(
            driver, [this](std::string text) { messageBoxes.push_back(std::move(text)); });
    }

    // Start-up and every message it leads to.
    void Start() {
        const std::optional<int32_t> ended = StartUp(ExecutablePath());
        ASSERT_FALSE(ended.has_value()) << "start-up ended with " << *ended;
        isStarted = true;
        driver.RunUntilIdle();
    }

    // Accept twice: through the notice's two pages to the main menu.
    void StartIntoMainMenu() {
        Start();
        Press(pb::VK_RETURN);
        Press(pb::VK_RETURN);
    }

    void Press(uint32_t key, uint32_t modifiers = 0) {
        driver.PressKey(key, modifiers);
        driver.RunUntilIdle();
    }

    void PostToMain(pb::MessageId message, pb::WParam wParam) {
        ASSERT_TRUE(pb::PostMessage(MainWindow, message, wParam, 0));
        driver.RunUntilIdle();
    }

    // A paint of the main window, as the host asks for one when the window is uncovered.
    void Expose() {
        driver.ExposeHost(MainWindow);
        driver.RunUntilIdle();
    }

    // The screen shown now is the one made from this template, judged by a control only it has.
    bool IsShown(int32_t controlId, std::string_view text) const {
        return ActiveScreen != pb::NO_WINDOW &&
               pb::GetDialogItemText(ActiveScreen, controlId).value_or("") == text;
    }

    size_t TimesDrawn(std::string_view text) const {
        return driver.RecordingOf(MainWindow).FindText(text).size();
    }

    std::optional<pb::Rgb> WholePixel(int32_t x, int32_t y) const {
        return driver.WholeWindowPixelAt(MainWindow, {x, y});
    }

    TemporaryDirectory directory;
    // Where the program lies, ending in '/', when not in `directory`.
    std::optional<std::string> programDirectory;
    pb::headless::HeadlessDriver driver;
    std::vector<std::string> messageBoxes;
    std::optional<FilePermissionsBind> permissionsBind;
    std::function<void(const pb::Message&)> onMessage;
    int32_t repaintRequests = 0;
    bool isStarted = false;
};

} // namespace shelltest
