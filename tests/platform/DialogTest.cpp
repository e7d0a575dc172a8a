/*
 * Opens dialogs from the shared templates, feeds them keys, clicks and messages, and checks the
 * focus, the checked buttons and the commands that reached the dialog procedure. Open makes the
 * dialog a child of the fixture's story: mainWindow owns it and log supplies its procedure and
 * keeps its commands. Tests run the driver until idle between an input or a posted message and the
 * check on it, while a sent message is handled before SendMessage returns.
 */
#include "DialogTemplates.h"
#include "WindowTestSupport.h"
#include "platform/Backend.h"
#include "platform/controls/Control.h"
#include "platform/controls/Edit.h"

#include <gtest/gtest.h>
#include <vector>

namespace pb::testing {
namespace {

class DialogTest : public WindowTest {
  protected:
    WindowId Open(const DialogTemplate& dialogTemplate) {
        PlatformResult<WindowId> dialog =
            CreateDialogFromTemplate(dialogTemplate, mainWindow, log.Procedure());
        // The message after << is evaluated only when the check fails, so Error() is not asked of
        // a dialog that was created. The test goes on after a failure, with NO_WINDOW as the
        // handle.
        EXPECT_TRUE(dialog.IsOk()) << dialog.Error().message;
        driver.RunUntilIdle();
        return dialog.ValueOr(NO_WINDOW);
    }

    // Gives 0 when there is no id to read. No template item has the id 0, so the result cannot be
    // mistaken for a control.
    int32_t FocusedId() { return GetWindowId(GetFocus()).value_or(0); }

    void Press(uint32_t key, uint32_t modifiers = 0) {
        driver.PressKey(key, modifiers);
        driver.RunUntilIdle();
    }

    // Its answer to WM_INITDIALOG decides whether the dialog sets the first focus, so a test that
    // wants another answer sets initAnswer before Open.
    CommandLog log;
};

// The radio buttons come before the edits in the template but are no tab stops, so the walk has
// five stops. The fifth Tab wraps to Minutes, and the first Shift+Tab from there wraps the other
// way, to Cancel. Moving the focus must send no command.
TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsInTemplateOrder) {
    Open(EntryTemplate());
    EXPECT_EQ(FocusedId(), MINUTES) << "initialisation answered 1: the first tab stop";
    std::vector<int32_t> forward;
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        forward.push_back(FocusedId());
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{SECONDS, IDOK, HELP, IDCANCEL, MINUTES}));
    std::vector<int32_t> backward;
    for (int i = 0; i < 3; ++i) {
        Press(VK_TAB, KEY_SHIFT);
        backward.push_back(FocusedId());
    }
    EXPECT_EQ(backward, (std::vector<int32_t>{IDCANCEL, HELP, IDOK}));
    EXPECT_TRUE(log.commands.empty());
}

// The text is set before the focus arrives, as the selection is made on entry. Three characters
// give the range 0 to 3, with the end exclusive.
TEST_F(DialogTest, TabbingIntoAnEditSelectsItsText) {
    const WindowId dialog = Open(EntryTemplate());
    ASSERT_TRUE(SetDialogItemText(dialog, SECONDS, "125"));
    Press(VK_TAB);
    ASSERT_EQ(FocusedId(), SECONDS);
    const std::optional<EditSelection> selection = EditGetSelection(GetDialogItem(dialog, SECONDS));
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->start, 0);
    EXPECT_EQ(selection->end, 3);
}

// The two stops after Minutes are taken out in different ways, Seconds by disabling and Accept by
// hiding, so a single Tab has to pass both and land on Help.
TEST_F(DialogTest, TabSkipsDisabledAndHiddenControls) {
    const WindowId dialog = Open(EntryTemplate());
    EnableWindow(GetDialogItem(dialog, SECONDS), false);
    ShowWindow(GetDialogItem(dialog, IDOK), ShowCommand::Hide);
    Press(VK_TAB);
    EXPECT_EQ(FocusedId(), HELP);
}

// One run of EnterTest. The template is held as a function, so each case builds its own when the
// test runs.
struct EnterCase {
    const char* name;
    DialogTemplate (*makeTemplate)();
    int32_t tabs; // Tab presses before Enter
    WParam expected;
};

class EnterTest : public DialogTest, public ::testing::WithParamInterface<EnterCase> {};

// The count is asserted before the first command is read, since indexing an empty log would be
// undefined.
TEST_P(EnterTest, EnterSendsTheFocusedButtonElseTheDefaultElseOk) {
    Open(GetParam().makeTemplate());
    for (int32_t i = 0; i < GetParam().tabs; ++i) {
        Press(VK_TAB);
    }
    Press(VK_RETURN);
    ASSERT_EQ(log.commands.size(), 1u);
    EXPECT_EQ(log.commands[0].wParam, GetParam().expected);
    EXPECT_EQ(HiWord(log.commands[0].lParam), BN_CLICKED);
}

// The entry screen without Accept. No item with the id IDOK is left, so an IDOK command can come
// only from the fallback, not from a button.
DialogTemplate EditWithoutDefault() {
    DialogTemplate only = EntryTemplate();
    std::erase_if(only.items, [](const DialogItem& item) {
        return item.kind == DialogItemKind::DefaultPushButton;
    });
    return only;
}

// The tabs count from the first stop: on the entry screen three presses go Minutes, Seconds,
// Accept, Help, so Enter gives HELP. The names become part of the test names, so they must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterTest,
    ::testing::Values(EnterCase{"EditFocusedGivesTheDefault", EntryTemplate, 0, IDOK},
                      EnterCase{"FocusedPushButtonWins", EntryTemplate, 3, HELP},
                      EnterCase{"FocusedDefaultButton", MenuTemplate, 0, 101},
                      EnterCase{"OtherButtonOfAMenu", MenuTemplate, 1, 102},
                      EnterCase{"NoDefaultFocusedHelp", NoticeTemplate, 1, 1201},
                      EnterCase{"NoDefaultButtonAtAllGivesOk", EditWithoutDefault, 0, IDOK}),
    [](const ::testing::TestParamInfo<EnterCase>& testCase) { return testCase.param.name; });

// The focus is on the Minutes edit, so Enter looks to the default button. A disabled default must
// not be treated as a missing one, which would send IDOK.
TEST_F(DialogTest, EnterOnADisabledDefaultButtonDoesNothing) {
    const WindowId dialog = Open(EntryTemplate());
    EnableWindow(GetDialogItem(dialog, IDOK), false);
    Press(VK_RETURN);
    EXPECT_TRUE(log.commands.empty());
}

TEST_F(DialogTest, EscapeSendsCancelWithTheCancelButtonsHandle) {
    const WindowId dialog = Open(EntryTemplate());
    Press(VK_ESCAPE);
    ASSERT_EQ(log.commands.size(), 1u);
    EXPECT_EQ(log.commands[0].wParam, static_cast<WParam>(IDCANCEL));
    // The low word of lParam names the control that sent the command, the high word holds the
    // notification code. Escape has to fill in the button's handle as a click would.
    EXPECT_EQ(LoWord(log.commands[0].lParam), ControlHandleWord(GetDialogItem(dialog, IDCANCEL)));
}

TEST_F(DialogTest, TheDefaultFrameFollowsTheFocusedPushButton) {
    const WindowId dialog = Open(EntryTemplate());
    // Keeps just the button type bits, so that other style bits do not upset the comparison.
    auto kindOf = [&](int32_t id) {
        return GetWindowStyle(GetDialogItem(dialog, id)).value_or(0) & BS_TYPEMASK;
    };
    EXPECT_EQ(kindOf(IDOK), BS_DEFPUSHBUTTON);
    // With a non-zero lParam, wParam is the handle of the control to focus. Going through the
    // message, and not through SetFocus, lets the dialog move the default style along.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDialogItem(dialog, HELP), 1);
    EXPECT_EQ(kindOf(IDOK), BS_PUSHBUTTON);
    EXPECT_EQ(kindOf(HELP), BS_DEFPUSHBUTTON);
    // An edit cannot be the default button, so the style goes back to Accept, the default of the
    // template.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDialogItem(dialog, MINUTES), 1);
    EXPECT_EQ(kindOf(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kindOf(HELP), BS_PUSHBUTTON);
}

TEST_F(DialogTest, RadioButtonsExcludeEachOtherByClickAndByArrows) {
    const WindowId dialog = Open(EntryTemplate());
    // Sets the starting state without a command: the log checked after the click holds that click
    // alone.
    ASSERT_TRUE(CheckRadioButton(dialog, MILES, KILOMETRES, MILES));
    auto checked = [&](int32_t id) { return IsDialogButtonChecked(dialog, id); };
    EXPECT_EQ(checked(MILES), true);
    EXPECT_EQ(checked(KILOMETRES), false);

    ASSERT_TRUE(driver.ClickControl(dialog, KILOMETRES));
    driver.RunUntilIdle();
    EXPECT_EQ(checked(MILES), false);
    EXPECT_EQ(checked(KILOMETRES), true);
    EXPECT_EQ(FocusedId(), KILOMETRES);
    ASSERT_EQ(log.Ids(), (std::vector<WParam>{KILOMETRES}));

    // An arrow key moves the focus and also checks the button it reaches, and it sends a command
    // as a click does.
    Press(VK_UP);
    EXPECT_EQ(FocusedId(), MILES);
    EXPECT_EQ(checked(MILES), true);
    EXPECT_EQ(checked(KILOMETRES), false);
    // The arrows stay among the radio buttons of the group, wrapping.
    Press(VK_UP);
    EXPECT_EQ(FocusedId(), KILOMETRES);
    EXPECT_EQ(checked(KILOMETRES), true);
    Press(VK_DOWN);
    EXPECT_EQ(FocusedId(), MILES);
    // One click and three arrow moves make four commands, in the order the buttons were reached.
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{KILOMETRES, MILES, KILOMETRES, MILES}));
}

// A radio group's checked button is its one tab stop, wherever the group lies; with nothing
// checked the group keeps the stops of its template (here none).
TEST_F(DialogTest, TheCheckedRadioButtonIsItsGroupsTabStop) {
    const WindowId dialog = Open(EntryTemplate());
    // Cancel is the last item of the template, so the next Tab wraps to the start and shows which
    // stop comes first.
    SetFocus(GetDialogItem(dialog, IDCANCEL));
    Press(VK_TAB);
    EXPECT_EQ(FocusedId(), MINUTES) << "nothing checked";
    ASSERT_TRUE(CheckRadioButton(dialog, MILES, KILOMETRES, KILOMETRES));
    SetFocus(GetDialogItem(dialog, IDCANCEL));
    std::vector<int32_t> forward;
    for (int i = 0; i < 2; ++i) {
        Press(VK_TAB);
        forward.push_back(FocusedId());
    }
    // The radio buttons stand before the edits in the template, so once one is checked it comes
    // ahead of Minutes.
    EXPECT_EQ(forward, (std::vector<int32_t>{KILOMETRES, MINUTES}));
    Press(VK_TAB, KEY_SHIFT);
    EXPECT_EQ(FocusedId(), KILOMETRES);
    Press(VK_UP);
    EXPECT_EQ(IsDialogButtonChecked(dialog, MILES), true);
    // Leaves the group and comes back, since only entering it anew shows which of its buttons is
    // the stop. Forward from Miles the walk skips Kilometers.
    Press(VK_TAB);
    Press(VK_TAB, KEY_SHIFT);
    EXPECT_EQ(FocusedId(), MILES) << "the stop moved with the check";
}

TEST_F(DialogTest, APressDraggedOffTheButtonIsNoClick) {
    const WindowId dialog = Open(MenuTemplate());
    const WindowId graph = GetDialogItem(dialog, 102);
    // Both points are given relative to the Graph button and turned into main window coordinates,
    // which the mouse calls take. An x of -30 lies left of the button.
    const Point inside = *driver.ControlPointInTopLevel(graph, {10, 10});
    const Point outside = *driver.ControlPointInTopLevel(graph, {-30, 10});
    driver.Drag(mainWindow, inside, outside);
    driver.RunUntilIdle();
    EXPECT_TRUE(log.commands.empty());
    // A button captures the mouse while it is held. If the capture stayed after a release outside,
    // later mouse input would still go to it.
    EXPECT_EQ(GetCapture(), NO_WINDOW);
    driver.Drag(mainWindow, outside, inside);
    driver.RunUntilIdle();
    EXPECT_TRUE(log.commands.empty()) << "a release on a button that was not pressed";
    // The click also gives Graph the focus, so the space bar presses the same button and 102 is
    // logged twice.
    driver.Click(mainWindow, inside);
    driver.PressKey(VK_SPACE);
    driver.RunUntilIdle();
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{102, 102}));
}

// Shows the failure values for an id the dialog lacks: setters give false, queries give an empty
// optional, and GetDialogItem gives NO_WINDOW and sets the last error. The calls on HELP at the
// end prove that the dialog itself still works.
TEST_F(DialogTest, AMissingControlIsAnErrorValue) {
    const WindowId dialog = Open(EntryTemplate());
    EXPECT_EQ(GetDialogItem(dialog, 999), NO_WINDOW);
    EXPECT_EQ(PlatformLastError().code, PlatformErrorCode::NoSuchControl);
    EXPECT_FALSE(SetDialogItemText(dialog, 999, "x"));
    EXPECT_EQ(GetDialogItemText(dialog, 999), std::nullopt);
    EXPECT_EQ(IsDialogButtonChecked(dialog, 999), std::nullopt);
    EXPECT_FALSE(CheckRadioButton(dialog, MILES, KILOMETRES, 999));
    EXPECT_EQ(SendDialogItemMessage(dialog, 999, BM_GETCHECK, 0, 0), std::nullopt);
    EXPECT_FALSE(driver.ClickControl(dialog, 999));
    EXPECT_TRUE(SetDialogItemText(dialog, HELP, "Hilfe"));
    EXPECT_EQ(GetDialogItemText(dialog, HELP), std::optional<std::string>("Hilfe"));
}

TEST_F(DialogTest, ADialogMayDestroyItselfInsideACommand) {
    // The classic trap: the button (or the keyboard handling) goes on after the command that
    // destroyed it returns.
    WindowId dialog = NO_WINDOW;
    int32_t commands = 0;
    auto procedure = [&](WindowId d, MessageId m, WParam, LParam) -> LResult {
        if (m == WM_INITDIALOG) {
            return 1;
        }
        if (m == WM_COMMAND) {
            ++commands;
            DestroyWindow(d);
            // Posted after the dialog is gone, to a window that is still there. Counting these at
            // the end shows that the procedure ran on past DestroyWindow and that the message loop
            // survived.
            PostMessage(mainWindow, WM_USER, 0, 0);
            return 1;
        }
        return 0;
    };
    for (bool byKeyboard : {false, true}) {
        dialog = CreateDialogFromTemplate(MenuTemplate(), mainWindow, procedure).ValueOr(0);
        ASSERT_NE(dialog, NO_WINDOW);
        // The handle is fetched while the dialog exists, as it is needed to check that the child
        // went too.
        const WindowId button = GetDialogItem(dialog, 102);
        driver.RunUntilIdle();
        if (byKeyboard) {
            // Enter presses the default button, 101, where the other pass clicks 102. The
            // procedure destroys the dialog on either command.
            driver.PressKey(VK_RETURN);
        } else {
            driver.ClickControl(dialog, 102);
        }
        driver.RunUntilIdle();
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_FALSE(IsWindow(button));
        EXPECT_EQ(GetFocus(), NO_WINDOW);
    }
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(CountMain(WM_USER), 2);
}

TEST_F(DialogTest, InitialisationAnsweringZeroLeavesTheFocusAndNextControlMovesIt) {
    // Has to be set before Open, because WM_INITDIALOG is answered during creation.
    log.initAnswer = 0;
    const WindowId dialog = Open(EntryTemplate());
    EXPECT_EQ(GetFocus(), NO_WINDOW);
    PostMessage(dialog, WM_NEXTDLGCTL, GetDialogItem(dialog, SECONDS), 1);
    driver.RunUntilIdle();
    EXPECT_EQ(FocusedId(), SECONDS);
    // With lParam 0, wParam is a direction and no handle: 0 goes to the next tab stop, here from
    // Seconds to Accept, and 1 goes to the previous one.
    PostMessage(dialog, WM_NEXTDLGCTL, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(FocusedId(), IDOK);
    PostMessage(dialog, WM_NEXTDLGCTL, 1, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(FocusedId(), SECONDS);
}

TEST_F(DialogTest, TemplateUnitsPlaceTheDialogInTheOwnersClientArea) {
    const WindowId dialog = Open(MenuTemplate());
    // (39, 16) du = (117, 48) px from the client origin, which is (8, 39) on the screen.
    EXPECT_EQ(GetWindowRect(dialog), Rect::FromSize(8 + 117, 39 + 48, 139 * 3, 110 * 3));
    const WindowId addEvent = GetDialogItem(dialog, 101);
    // At three pixels a unit, the 55 by 14 button measures 165 by 42, and its place (80, 10) is
    // (240, 30) from the dialog's corner. The sums hold only because the dialog has no frame of
    // its own.
    EXPECT_EQ(GetClientRect(addEvent), (Rect{0, 0, 165, 42}));
    EXPECT_EQ(ClientToScreen(addEvent, {0, 0}), (Point{8 + 117 + 240, 39 + 48 + 30}));
    EXPECT_EQ(GetHostWindow(dialog), std::nullopt) << "a pop-up is drawn into its owner";
    EXPECT_EQ(GetRootWindow(addEvent), mainWindow);
    EXPECT_EQ(GetOwner(dialog), mainWindow);
}

TEST_F(DialogTest, TheCloseRequestBecomesCancelAndOwnerDestructionTakesTheDialog) {
    const WindowId dialog = Open(NoticeTemplate());
    PostMessage(dialog, WM_CLOSE, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{IDCANCEL}));
    // Taken before the owner is destroyed, as the dialog cannot be searched afterwards.
    const WindowId accept = GetDialogItem(dialog, IDOK);
    DestroyWindow(mainWindow);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(accept));
}

TEST_F(DialogTest, ClosingAnotherTopLevelWindowBringsBackTheKeyboardWithAnActivationAndAPaint) {
    const WindowId dialog = Open(NoticeTemplate());
    // Moves the focus off the first stop, so that a dialog which merely focused its first control
    // again would fail the check below.
    Press(VK_TAB);
    ASSERT_EQ(FocusedId(), 1201);
    WindowCreation viewer;
    viewer.className = "TESTMAIN";
    viewer.text = "Pace Book Help";
    viewer.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    viewer.rect = Rect::FromSize(300, 100, 400, 300);
    const WindowId help = CreateWindow(viewer).ValueOr(NO_WINDOW);
    ASSERT_NE(GetHostWindow(help), std::nullopt);
    driver.RunUntilIdle();
    EXPECT_EQ(GetFocus(), NO_WINDOW) << "the keyboard went to the other window";
    // Drops what opening the second window caused, so that the log holds only what its closing
    // brings.
    mainLog.clear();
    DestroyWindow(help);
    driver.RunUntilIdle();
    EXPECT_EQ(GetFocus(), GetDialogItem(dialog, 1201));
    std::vector<std::pair<MessageId, WParam>> seen;
    for (const Received& received : mainLog) {
        if (received.window == mainWindow &&
            (received.message == WM_ACTIVATE || received.message == WM_PAINT)) {
            seen.emplace_back(received.message, received.wParam);
        }
    }
    // Compares the whole filtered list, so a second activation, a second paint or the reverse
    // order fails too.
    EXPECT_EQ(seen,
              (std::vector<std::pair<MessageId, WParam>>{{WM_ACTIVATE, WA_ACTIVE}, {WM_PAINT, 0}}));
}

TEST_F(DialogTest, BadTemplatesAndOwnersAreRefused) {
    DialogTemplate empty = MenuTemplate();
    empty.cx = 0;
    EXPECT_EQ(CreateDialogFromTemplate(empty, mainWindow, log.Procedure()).Error().code,
              PlatformErrorCode::BadArguments);
    EXPECT_EQ(CreateDialogFromTemplate(MenuTemplate(), 12345, log.Procedure()).Error().code,
              PlatformErrorCode::NoSuchWindow);
    // Destroys the dialog while it is still being created. The caller must then get an error and
    // not the handle of a dead window.
    const auto destroyer = [](WindowId d, MessageId m, WParam, LParam) -> LResult {
        if (m == WM_INITDIALOG) {
            DestroyWindow(d);
        }
        return 0;
    };
    EXPECT_EQ(CreateDialogFromTemplate(MenuTemplate(), mainWindow, destroyer).Error().code,
              PlatformErrorCode::NoSuchWindow);
    const WindowId modeless = Open(MenuTemplate());
    // EndDialog is for modal dialogs; this one came from CreateDialogFromTemplate, so the call is
    // refused.
    EXPECT_EQ(EndDialog(modeless, 1).Error().code, PlatformErrorCode::NotModal);
}

} // namespace
} // namespace pb::testing
