/*
 * Checks modal and modeless dialogs over the main window: who gets messages while the dialog's
 * loop runs, how it ends and with what value. DialogBoxFromTemplate does not return until the
 * dialog is over, so the test body cannot act meanwhile. Steps handed to Script beforehand do it,
 * run from the driver's idle hook inside the modal loop, and the procedure from Ending closes the
 * dialog when OK or Cancel arrives. The checks after the call then look at the returned value, the
 * logged commands and the state of the owner.
 */
#include "DialogTemplates.h"
#include "WindowTestSupport.h"
#include "platform/Backend.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb::testing {
namespace {

// Differs from IDOK and IDCANCEL, so the procedure from Ending logs it and leaves the dialog open.
constexpr WParam HELP_REQUEST = 203;

class ModalDialogTest : public WindowTest {
  protected:
    // Plays the user: each time the modal loop runs dry the next step runs.
    void Script(std::vector<std::function<void()>> steps) {
        // Call this once per test, before the dialog opens: next_ is not set back here, so a
        // second script would start in the middle.
        steps_ = std::move(steps);
        driver.SetIdleHook([this] {
            if (next_ < steps_.size()) {
                // The index moves on before the step runs, so a step that makes the loop idle
                // again gets the following step and not itself.
                steps_[next_++]();
            }
        });
    }

    // The limits screen's way: Cancel ends the dialog with the command's id.
    DialogProcedure Ending(CommandLog& commands) {
        // Holds the log by reference, so the log must outlive the dialog. The command is logged
        // first and the dialog ended after.
        return [&commands, inner = commands.Procedure()](WindowId d, MessageId m, WParam wp,
                                                         LParam lp) {
            const LResult handled = inner(d, m, wp, lp);
            if (m == WM_COMMAND && (wp == IDCANCEL || wp == IDOK)) {
                // Ten times the id, so a value given to EndDialog can be told from the plain
                // IDCANCEL that a quit produces.
                EXPECT_TRUE(EndDialog(d, static_cast<intptr_t>(wp) * 10).IsOk());
            }
            return handled;
        };
    }

    CommandLog log;

  private:
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

TEST_F(ModalDialogTest, TheOwnerGetsPaintAndSizeInsideTheLoopAndEndDialogGivesTheValue) {
    Script({[&] {
                EXPECT_FALSE(IsWindowEnabled(mainWindow));
                // Drops what opening the dialog sent to the owner. The events driven next are
                // handled before the loop is idle again, so the second step can count them.
                mainLog.clear();
                driver.ResizeHost(mainWindow, {640, 420});
                driver.DeactivateHost(mainWindow);
                driver.ActivateHost(mainWindow);
            },
            [&] {
                EXPECT_GE(CountMain(WM_SIZE), 1);
                EXPECT_EQ(CountMain(WM_ACTIVATE), 2);
                EXPECT_GE(CountMain(WM_PAINT), 1);
                // Escape reaches the dialog as the command IDCANCEL, which ends it and lets the
                // call below return.
                driver.PressKey(VK_ESCAPE);
            }});
    const PlatformResult<intptr_t> result =
        DialogBoxFromTemplate(EntryTemplate(), mainWindow, Ending(log));
    ASSERT_TRUE(result.IsOk()) << result.Error().message;
    EXPECT_EQ(result.Value(), IDCANCEL * 10);
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{IDCANCEL}));
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_EQ(GetFirstChild(mainWindow), NO_WINDOW);
}

TEST_F(ModalDialogTest, ClicksOnTheDisabledOwnerGoNowhere) {
    WindowId dialog = NO_WINDOW;
    auto procedure = [&, inner = Ending(log)](WindowId d, MessageId m, WParam wp, LParam lp) {
        // The dialog's id is needed while the call that creates it is still running, so it is
        // picked up from the messages themselves.
        dialog = d;
        return inner(d, m, wp, lp);
    };
    Script({[&] {
                mainLog.clear();
                driver.Click(mainWindow, {5, 5});
            },
            [&] {
                EXPECT_EQ(CountMain(WM_LBUTTONDOWN), 0);
                ASSERT_TRUE(driver.ClickControl(dialog, IDOK));
            }});
    // A failed dialog gives 0 here, which cannot equal the expected value.
    EXPECT_EQ(DialogBoxFromTemplate(EntryTemplate(), mainWindow, procedure).ValueOr(0), IDOK * 10);
}

TEST_F(ModalDialogTest, TheFilterSeesDialogKeyDownsWithTheDialogCodeAndCanTakeF1) {
    std::vector<std::pair<int32_t, WParam>> filtered;
    WindowId dialog = NO_WINDOW;
    // Returning true takes the message away from the dialog, returning false lets it go on. F1 is
    // taken and a command posted in its place.
    const MessageFilter previous = SetMessageFilter([&](int32_t code, Message& message) {
        if (message.message != WM_KEYDOWN) {
            return false;
        }
        filtered.emplace_back(code, message.wParam);
        if (code == MSGF_DIALOGBOX && message.wParam == VK_F1) {
            PostMessage(dialog, WM_COMMAND, HELP_REQUEST, 0);
            return true;
        }
        return false;
    });
    EXPECT_FALSE(previous);
    auto procedure = [&, inner = Ending(log)](WindowId d, MessageId m, WParam wp, LParam lp) {
        dialog = d;
        return inner(d, m, wp, lp);
    };
    // One key per idle moment, so the help request is dealt with before Tab, and Tab before Enter
    // closes the dialog.
    Script({[&] { driver.PressKey(VK_F1); }, [&] { driver.PressKey(VK_TAB); },
            [&] { driver.PressKey(VK_RETURN); }});
    EXPECT_EQ(DialogBoxFromTemplate(EntryTemplate(), mainWindow, procedure).ValueOr(0), IDOK * 10);
    EXPECT_EQ(filtered,
              (std::vector<std::pair<int32_t, WParam>>{
                  {MSGF_DIALOGBOX, VK_F1}, {MSGF_DIALOGBOX, VK_TAB}, {MSGF_DIALOGBOX, VK_RETURN}}));
    // F1 went no further than the filter: only the help request and Enter arrived.
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{HELP_REQUEST, IDOK}));
}

TEST_F(ModalDialogTest, AModelessDialogsMessagesPassTheFilterAndItCanHandThemOn) {
    std::vector<std::string> calls;
    SetMessageFilter([&](int32_t, Message& message) {
        if (message.message == WM_KEYDOWN) {
            calls.push_back("first");
        }
        return false;
    });
    // The lambda refers to the variable that this call is about to fill. That works because it is
    // read only when a message passes, after SetMessageFilter has handed back the filter it
    // replaced.
    const MessageFilter first = SetMessageFilter([&](int32_t code, Message& message) {
        if (message.message == WM_KEYDOWN) {
            calls.push_back("second");
        }
        return CallNextMessageFilter(first, code, message);
    });
    const WindowId dialog =
        CreateDialogFromTemplate(NoticeTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    driver.RunUntilIdle();
    calls.clear();
    driver.KeyDown('A');
    driver.RunUntilIdle();
    // The filter set last is asked first, and the earlier one hears of the key only because it is
    // called from there.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(ModalDialogTest, WithoutAnyInputTheLoopStallsInsteadOfHanging) {
    std::string stall;
    // The text comes as a view, so it is copied into a string for the check after the loop.
    driver.SetStallHandler([&](std::string_view message) { stall = message; });
    const PlatformResult<intptr_t> result =
        DialogBoxFromTemplate(EntryTemplate(), mainWindow, Ending(log));
    ASSERT_FALSE(result.IsOk());
    EXPECT_EQ(result.Error().code, PlatformErrorCode::Stalled);
    EXPECT_NE(stall.find("idle hook"), std::string::npos);
    // The failed call must clean up like a normal end: owner enabled again, dialog gone.
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_EQ(GetFirstChild(mainWindow), NO_WINDOW);
}

TEST_F(ModalDialogTest, AQuitEndsTheDialogAsCancelAndReachesTheOuterLoop) {
    // This dialog's procedure does not call EndDialog, so the quit alone ends it. The modal loop
    // has to pass the quit on, or the GetMessage below would not see code 3.
    Script({[] { PostQuitMessage(3); }});
    EXPECT_EQ(DialogBoxFromTemplate(EntryTemplate(), mainWindow, log.Procedure()).ValueOr(0),
              IDCANCEL);
    Message message;
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

// No script is set, so a loop that started anyway would have no input to end it, and the value 77
// would be lost.
TEST_F(ModalDialogTest, EndDialogDuringInitialisationEndsBeforeTheLoop) {
    auto procedure = [](WindowId d, MessageId m, WParam, LParam) -> LResult {
        if (m == WM_INITDIALOG) {
            EXPECT_TRUE(EndDialog(d, 77).IsOk());
        }
        return 0;
    };
    EXPECT_EQ(DialogBoxFromTemplate(EntryTemplate(), mainWindow, procedure).ValueOr(0), 77);
}

} // namespace
} // namespace pb::testing
