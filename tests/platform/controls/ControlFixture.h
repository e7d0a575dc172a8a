/*
 * Gives control tests a main window, a modeless dialog holding the controls under test, and short
 * calls that play the user. SetUp makes the main window, and OpenDialog must come before anything
 * that looks up a control. Input goes to the main window in its own coordinates, translated from
 * the control's by At, and the loop is run until idle, so results can be checked at once. Commands
 * flow back through Procedure into notifications_, which the query methods search.
 */
#pragma once

#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/controls/Control.h"
#include "platform/controls/TextLayout.h"
#include "platform/headless/HeadlessDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb::test {

// A command a dialog procedure received from one of its controls.
struct Notification {
    // The whole wParam of the command.
    int32_t id = 0;
    // The high word of lParam, which says what happened to the control.
    uint16_t code = 0;
    uint16_t handleWord = 0;
    std::string text; // the control's text when its parent was told
};

// A main window with one modeless dialog over it, on the headless backend. The dialog's
// procedure keeps every command it gets.
class ControlFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so tests need not check the
        // main window again.
        ASSERT_TRUE(driver_.Status().IsOk()) << driver_.Status().Error().message;
        WindowClass mainClass;
        mainClass.name = "ControlTestMain";
        mainClass.procedure = DefWindowProcedure;
        ASSERT_TRUE(RegisterWindowClass(std::move(mainClass)).IsOk());
        WindowCreation creation;
        creation.className = "ControlTestMain";
        creation.text = "Controls";
        creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        creation.rect = {0, 0, 628, 430};
        PlatformResult<WindowId> main = CreateWindow(creation);
        ASSERT_TRUE(main.IsOk()) << main.Error().message;
        main_ = main.Value();
        driver_.ActivateHost(main_);
        driver_.RunUntilIdle();
    }

    // The fixture's procedure is set before the controls exist, so commands sent while the dialog
    // opens are recorded too.
    void OpenDialog(std::vector<DialogItem> items) {
        DialogTemplate dialogTemplate;
        dialogTemplate.cx = 200;
        dialogTemplate.cy = 125;
        dialogTemplate.items = std::move(items);
        PlatformResult<WindowId> dialog = CreateDialogFromTemplate(
            dialogTemplate, main_,
            [this](WindowId window, MessageId message, WParam wParam, LParam lParam) {
                return Procedure(window, message, wParam, lParam);
            });
        ASSERT_TRUE(dialog.IsOk()) << dialog.Error().message;
        // Stays NO_WINDOW until creation has returned, which is why Procedure works with the
        // window it is given and not with this field.
        dialog_ = dialog.Value();
        driver_.RunUntilIdle();
    }

    LResult Procedure(WindowId window, MessageId message, WParam wParam, LParam lParam) {
        if (message == WM_INITDIALOG) {
            // Leaves the first focus to the dialog, which gives it to the first tab stop.
            return 1;
        }
        if (message != WM_COMMAND) {
            return 0;
        }
        const auto id = static_cast<int32_t>(wParam);
        // The text is read now, since the control may have changed again by the time a test looks.
        // A command whose id has no control, such as Escape without a Cancel button, gets an empty
        // text.
        notifications_.push_back(
            {id, HiWord(lParam), LoWord(lParam), GetDialogItemText(window, id).value_or("")});
        return 1;
    }

    WindowId Item(int32_t id) const { return GetDialogItem(dialog_, id); }

    // The notifications of one control with one code.
    std::vector<Notification> NotificationsOf(int32_t id, uint16_t code) const {
        std::vector<Notification> found;
        for (const Notification& notification : notifications_) {
            if (notification.id == id && notification.code == code) {
                found.push_back(notification);
            }
        }
        return found;
    }
    // Whether the dialog got the command, whoever sent it (a button, Enter, Escape).
    bool GotCommand(int32_t id) const {
        for (const Notification& notification : notifications_) {
            if (notification.id == id) {
                return true;
            }
        }
        return false;
    }
    Point At(WindowId control, Point point) {
        // A control that cannot be placed gives a point far outside the 628 x 430 window, so the
        // input misses instead of hitting something else.
        return driver_.ControlPointInTopLevel(control, point).value_or(Point{-1000, -1000});
    }
    void Click(WindowId control, Point point) {
        driver_.Click(main_, At(control, point));
        driver_.RunUntilIdle();
    }
    void DoubleClick(WindowId control, Point point) {
        driver_.DoubleClick(main_, At(control, point));
        driver_.RunUntilIdle();
    }
    void Drag(WindowId control, Point from, Point to) {
        // Both ends are worked out before the drag starts, so a control that moves during it does
        // not shift the target.
        driver_.Drag(main_, At(control, from), At(control, to));
        driver_.RunUntilIdle();
    }
    void Press(uint32_t key, uint32_t modifiers = 0) {
        driver_.PressKey(key, modifiers);
        driver_.RunUntilIdle();
    }
    void Type(std::string_view text) {
        driver_.TypeText(text);
        driver_.RunUntilIdle();
    }
    void Focus(WindowId control) {
        // Sets the focus directly, without a click or a Tab that the control could react to.
        SetFocus(control);
        driver_.RunUntilIdle();
    }
    Rgb PixelOf(WindowId control, Point point) {
        // The odd colour stands for a pixel that could not be read, so a comparison with a real
        // colour fails.
        return driver_.PixelAt(main_, At(control, point)).value_or(Rgb{1, 2, 3});
    }
    // Measures with the control's own font, so positions worked out from it match the control's
    // text.
    TextMeasure MeasureOf(WindowId control) const { return TextMeasure(GetWindowFont(control)); }

    // The texts a control drew since the recording was last cleared, with where they went.
    std::vector<const DrawOperation*> TextsDrawnBy(WindowId control) const {
        // These are pointers and not copies: use them before the control draws again or the
        // recording is cleared.
        return driver_.RecordingOf(control).Find(DrawOp::TextOut);
    }

    headless::HeadlessDriver driver_;
    WindowId main_ = NO_WINDOW;
    WindowId dialog_ = NO_WINDOW;
    // Grows through the whole test, in order of arrival; clear it to look at one action alone.
    std::vector<Notification> notifications_;
};

} // namespace pb::test
