#pragma once

#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb::testing {

// What a window procedure was given.
struct Received {
    WindowId window = NO_WINDOW;
    MessageId message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
};

// The headless platform with a main window shaped as the program's: an overlapped window at
// (4, 16), 628 x 430, whose procedure logs every message.
class WindowTest : public ::testing::Test {
  protected:
    static constexpr Rect MAIN_RECT = Rect::FromSize(4, 16, 628, 430);

    void SetUp() override {
        ASSERT_TRUE(driver.Status().IsOk()) << driver.Status().Error().message;
        WindowClass mainClass;
        mainClass.name = "TESTMAIN";
        mainClass.style = CS_HREDRAW | CS_VREDRAW;
        mainClass.procedure = [this](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            mainLog.push_back({w, m, wp, lp});
            return DefWindowProcedure(w, m, wp, lp);
        };
        ASSERT_TRUE(RegisterWindowClass(std::move(mainClass)).IsOk());
        WindowCreation creation;
        creation.className = "TESTMAIN";
        creation.text = "Pace Book for Windows";
        creation.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        creation.rect = MAIN_RECT;
        PlatformResult<WindowId> created = CreateWindow(creation);
        ASSERT_TRUE(created.IsOk()) << created.Error().message;
        mainWindow = created.Value();
        ShowWindow(mainWindow, ShowCommand::Normal);
        driver.RunUntilIdle();
        mainLog.clear();
    }

    int32_t CountMain(MessageId message) const {
        int32_t count = 0;
        for (const Received& received : mainLog) {
            count += received.message == message ? 1 : 0;
        }
        return count;
    }

    // Before the test's own members go, which the procedures may use.
    void TearDown() override { DestroyWindow(mainWindow); }

    std::vector<Received> mainLog; // outlives the driver, whose end destroys the windows
    headless::HeadlessDriver driver;
    WindowId mainWindow = NO_WINDOW;
};

// A dialog procedure that logs the commands (not the edits' notifications) and answers 1 for
// every command (and for the initialisation, so the first tab stop gets the focus).
struct CommandLog {
    std::vector<Received> commands;
    LResult initAnswer = 1;

    DialogProcedure Procedure() {
        return [this](WindowId dialog, MessageId message, WParam wParam, LParam lParam) {
            if (message == WM_INITDIALOG) {
                return initAnswer;
            }
            if (message == WM_COMMAND) {
                if (HiWord(lParam) == BN_CLICKED) {
                    commands.push_back({dialog, message, wParam, lParam});
                }
                return LResult{1};
            }
            return LResult{0};
        };
    }
    std::vector<WParam> Ids() const {
        std::vector<WParam> ids;
        for (const Received& received : commands) {
            ids.push_back(received.wParam);
        }
        return ids;
    }
};

} // namespace pb::testing
