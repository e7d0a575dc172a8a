/*
 * Checks what ends up on the main window's pixels and in the driver's recording, both for fills
 * made through whole-window contexts and for controls that paint themselves. A test draws or
 * changes a control, runs the driver until idle so that the frame is composed, and then reads the
 * result. Two coordinate systems meet here: whole-window contexts count from the outer corner of
 * the frame, Pixel from the client area. In the main window (4, 23) of the first is (0, 0) of the
 * second.
 */
#include "DialogTemplates.h"
#include "WindowTestSupport.h"
#include "platform/Backend.h"
#include "platform/controls/Control.h"
#include "platform/graphics/StockObjects.h"
#include "platform/graphics/StylePainter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace pb::testing {
namespace {

constexpr Rgb RED{255, 0, 0};
constexpr Rgb BLUE{0, 0, 255};

class DrawingTest : public WindowTest {
  protected:
    void FillWholeWindow(WindowId window, const Rect& rect, Rgb color) {
        std::optional<WindowDC> dc = GetWindowDC(window);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(dc.has_value());
        dc->Dc().FillRect(rect, Brush::Solid(color));
    }
    // The fallback is an odd colour, so that a point without a pixel does not pass for black, red
    // or blue.
    Rgb Pixel(Point client) { return driver.PixelAt(mainWindow, client).value_or(Rgb{1, 2, 3}); }

    CommandLog log;
};

TEST_F(DrawingTest, TheWholeWindowContextIsOffsetByTheFrameAndCaptionAndClippedToTheClient) {
    // A single pixel, so that its neighbours staying white pins the offset exactly.
    FillWholeWindow(mainWindow, {4, 23, 5, 24}, RED);
    FillWholeWindow(mainWindow, {0, 0, 4, 23}, BLUE); // frame and caption: nothing to draw on
    FillWholeWindow(mainWindow, {620, 420, 640, 440}, BLUE); // runs past the bottom right
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel({0, 0}), RED);
    EXPECT_EQ(Pixel({1, 0}), WHITE);
    EXPECT_EQ(Pixel({0, 1}), WHITE);
    EXPECT_EQ(driver.WholeWindowPixelAt(mainWindow, {4, 23}), RED);
    // The fill starts at 620 - 4 = 616 and 420 - 23 = 397 and is cut at the client's last pixel,
    // (619, 402).
    EXPECT_EQ(Pixel({616, 397}), BLUE);
    EXPECT_EQ(Pixel({619, 402}), BLUE);
    EXPECT_EQ(Pixel({615, 397}), WHITE);
    // The recording keeps the program's own coordinates and where they lie.
    const auto fills = driver.RecordingOf(mainWindow).Find(DrawOp::FillRect);
    // The fill on the frame and caption is recorded as well, though it left no pixel: clipping
    // does not thin out the recording.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0]->rect, (Rect{4, 23, 5, 24}));
    EXPECT_EQ(fills[0]->origin, (Point{-4, -23}));
}

TEST_F(DrawingTest, WhatTheProgramDrewStaysThroughPaintsAndGrowsWhite) {
    // Covers the client square from (10, 10) up to but not including (20, 20).
    FillWholeWindow(mainWindow, {14, 33, 24, 43}, RED);
    driver.ExposeHost(mainWindow);
    driver.DeactivateHost(mainWindow);
    driver.ActivateHost(mainWindow);
    driver.ResizeHost(mainWindow, {700, 450});
    driver.RunUntilIdle();
    EXPECT_GE(CountMain(WM_PAINT), 1);
    EXPECT_EQ(Pixel({10, 10}), RED);
    EXPECT_EQ(Pixel({690, 440}), WHITE);
    // At 300 by 200 the red square still fits, while (400, 300) falls outside and must come back
    // white when the window grows again.
    driver.ResizeHost(mainWindow, {300, 200});
    driver.ResizeHost(mainWindow, {620, 403});
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel({10, 10}), RED) << "a shrink keeps what still fits";
    EXPECT_EQ(Pixel({400, 300}), WHITE);
}

TEST_F(DrawingTest, ADialogCoversTheMainWindowAndItsOwnDrawingStaysUnderItsControls) {
    // Fills the whole client area, 620 by 403 pixels, so that anything not blue later on belongs
    // to the dialog.
    FillWholeWindow(mainWindow, {4, 23, 624, 426}, BLUE);
    const WindowId dialog =
        CreateDialogFromTemplate(NoticeTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    ASSERT_NE(dialog, NO_WINDOW);
    // The notice lies at (138, 354), 306 x 48 pixels; its first button at (3, 3).
    FillWholeWindow(dialog, {0, 0, 2, 2}, RED);
    driver.RunUntilIdle();
    // One pixel left of the dialog; the next checks take its red corner and the first pixel past
    // that 2 by 2 square.
    EXPECT_EQ(Pixel({137, 354}), BLUE);
    EXPECT_EQ(Pixel({138, 354}), RED);
    EXPECT_EQ(Pixel({140, 356}), WHITE) << "dialogs sit on white";
    EXPECT_EQ(Pixel({138 + 3 + 50, 354 + 3 + 4}), BUTTON_FACE_COLOR);
    ShowWindow(dialog, ShowCommand::Hide);
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel({140, 356}), BLUE);
    ShowWindow(dialog, ShowCommand::Show);
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel({138, 354}), RED) << "the dialog's drawing stays while it is hidden";
    DestroyWindow(dialog);
    driver.RunUntilIdle();
    // The blue under the dialog was drawn once, at the start, and must reappear without the
    // program drawing it again.
    EXPECT_EQ(Pixel({138, 354}), BLUE);
}

TEST_F(DrawingTest, ADialogsDrawingCoversItsControlsUntilTheyPaintAgain) {
    const WindowId dialog =
        CreateDialogFromTemplate(NoticeTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    ASSERT_NE(dialog, NO_WINDOW);
    driver.RunUntilIdle();
    // The first button lies at (3, 3) in the dialog, which lies at (138, 354).
    const Point onButton{138 + 3 + 50, 354 + 3 + 4};
    ASSERT_EQ(Pixel(onButton), BUTTON_FACE_COLOR);
    // The strip spans x 40 to 59 and y 0 to 19 of the dialog, and the probed point is (53, 7)
    // there, so it is covered. (2, 2) is not.
    FillWholeWindow(dialog, {40, 0, 60, 20}, RED);
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel(onButton), RED) << "the old dialogs drew over their controls";
    EXPECT_EQ(Pixel({138 + 2, 354 + 2}), WHITE) << "only what changed is copied";
    // The first child is the template's first item, Accept, the button under the red strip.
    Invalidate(GetFirstChild(dialog));
    driver.RunUntilIdle();
    EXPECT_EQ(Pixel(onButton), BUTTON_FACE_COLOR) << "until the control painted itself again";
}

TEST_F(DrawingTest, ASmallDrawingOnAControlPresentsOnlyItsPixels) {
    const WindowId entry =
        CreateDialogFromTemplate(EntryTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    ASSERT_NE(entry, NO_WINDOW);
    driver.RunUntilIdle();
    // Read after the dialog has settled, so that the count rises by the small fill alone.
    const int32_t presents = driver.Host(mainWindow)->presentCount;
    FillWholeWindow(GetDialogItem(entry, IDOK), {2, 3, 12, 8}, RED);
    driver.RunUntilIdle();
    const auto* host = driver.Host(mainWindow);
    EXPECT_EQ(host->presentCount, presents + 1);
    // The fill runs from (2, 3) to (12, 8), right and bottom excluded, which makes 10 by 5. A
    // larger area would mean that more than the change was presented.
    EXPECT_EQ(host->presented.Width(), 10);
    EXPECT_EQ(host->presented.Height(), 5);
    EXPECT_EQ(Pixel({host->presented.left, host->presented.top}), RED);
    EXPECT_EQ(Pixel({host->presented.right - 1, host->presented.bottom - 1}), RED);
}

// Only the changed part of a frame is composed and presented again; the frame must still be the
// one a whole composition gives, whatever moved, went or came.
TEST_F(DrawingTest, AFrameComposedInPartsIsTheFrameComposedWhole) {
    FillWholeWindow(mainWindow, {4, 23, 624, 426}, BLUE);
    const WindowId entry =
        CreateDialogFromTemplate(EntryTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    ASSERT_NE(entry, NO_WINDOW);
    driver.RunUntilIdle();
    const WindowId accept = GetDialogItem(entry, IDOK);
    // The steps build on one another and run in this order: Cancel is destroyed while the dialog
    // exists, and the dialog itself goes last because earlier steps use its handle and its
    // controls.
    const auto steps = std::to_array<std::pair<const char*, std::function<void()>>>({
        {"a control hidden", [&] { ShowWindow(GetDialogItem(entry, HELP), ShowCommand::Hide); }},
        {"a control moved",
         [&] { MoveWindow(accept, Rect::FromSize(200, 20, 60, 30), Redraw::Yes); }},
        {"a control drawn on",
         [&] {
             FillWholeWindow(accept, {0, 0, 10, 10}, RED);
         }},
        {"text and a line over the dialog's controls",
         [&] {
             std::optional<WindowDC> dc = GetWindowDC(entry);
             // Returns from this lambda only; the loop below still compares the frame and goes on
             // with the next step.
             ASSERT_TRUE(dc.has_value());
             EXPECT_TRUE(dc->Dc().TextOut(5, 40, "Invalid input").IsOk());
             dc->Dc().SelectPen(Pen::Solid(RED, 3));
             dc->Dc().MoveTo(0, 100);
             dc->Dc().LineTo(180, 30);
             dc->Dc().DrawFocusRect({60, 60, 120, 90});
         }},
        {"a control gone", [&] { DestroyWindow(GetDialogItem(entry, IDCANCEL)); }},
        {"the dialog moved",
         [&] { MoveWindow(entry, Rect::FromSize(300, 200, 200, 150), Redraw::Yes); }},
        {"a dialog on top",
         [&] {
             EXPECT_TRUE(
                 CreateDialogFromTemplate(NoticeTemplate(), mainWindow, log.Procedure()).IsOk());
         }},
        {"the dialog gone", [&] { DestroyWindow(entry); }},
    });
    for (const auto& [what, step] : steps) {
        // Idle after each step, so each change is composed on its own on top of the frame before
        // it. Running them together could hide a part that was left stale.
        step();
        driver.RunUntilIdle();
        EXPECT_TRUE(driver.IsFrameAsComposedWhole(mainWindow)) << what;
    }
}

TEST_F(DrawingTest, TheDefaultButtonHasTheHeavierFrameAndTheFocusTheDottedRectangle) {
    const WindowId dialog =
        CreateDialogFromTemplate(EntryTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    driver.RunUntilIdle();
    const WindowId accept = GetDialogItem(dialog, IDOK);
    const WindowId help = GetDialogItem(dialog, HELP);
    auto pixelOf = [&](WindowId control, Point point) {
        return Pixel(*driver.ControlPointInTopLevel(control, point));
    };
    // Column 1 is the second pixel from the left edge, black only if the frame is two pixels wide.
    // Column 0 is black on the plain button too.
    EXPECT_EQ(pixelOf(accept, {1, 20}), BLACK) << "two-pixel frame";
    EXPECT_NE(pixelOf(help, {1, 20}), BLACK);
    EXPECT_EQ(pixelOf(help, {0, 20}), BLACK);
    EXPECT_TRUE(driver.RecordingOf(help).Find(DrawOp::DrawFocusRect).empty());

    // Without this, operations from the first painting would be counted with those caused by the
    // change of focus.
    driver.ClearRecording();
    SendMessage(dialog, WM_NEXTDLGCTL, help, 1);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.RecordingOf(help).Find(DrawOp::DrawFocusRect).size(), 1u);
    EXPECT_TRUE(driver.RecordingOf(accept).Find(DrawOp::DrawFocusRect).empty());
    EXPECT_EQ(pixelOf(help, {1, 20}), BLACK) << "the focused push button is the one Enter presses";
    EXPECT_NE(pixelOf(accept, {1, 20}), BLACK);
}

TEST_F(DrawingTest, DisabledControlsGreyTheirText) {
    const WindowId dialog =
        CreateDialogFromTemplate(EntryTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    driver.RunUntilIdle();
    // Takes a push button and a radio button, as both kinds must grey their text. The recording is
    // cleared for each, so the one text found comes from the repaint that disabling caused.
    for (int32_t id : {HELP, MILES}) {
        driver.ClearRecording();
        EnableWindow(GetDialogItem(dialog, id), false);
        driver.RunUntilIdle();
        const auto texts = driver.RecordingOf(GetDialogItem(dialog, id)).Find(DrawOp::TextOut);
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_EQ(texts[0]->textColor, DISABLED_TEXT_COLOR) << id;
    }
    driver.ClearRecording();
    EnableWindow(GetDialogItem(dialog, HELP), true);
    driver.RunUntilIdle();
    const auto texts = driver.RecordingOf(GetDialogItem(dialog, HELP)).Find(DrawOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->textColor, BLACK);
}

TEST_F(DrawingTest, TheDialogFontFitsTheTemplatesTexts) {
    const PlatformResult<Font> font = DialogFont("Helv", 14);
    ASSERT_TRUE(font.IsOk()) << font.Error().message;
    // The surface only backs the context for measuring; no text is drawn on it, so its size does
    // not matter.
    Surface scratch(10, 10);
    DeviceContext dc(scratch);
    dc.SelectFont(font.Value());
    // Dialog units are scaled by the base unit, so a font of another height would no longer match
    // the controls' sizes.
    EXPECT_EQ(dc.GetTextMetrics().height, DIALOG_BASE_UNIT_Y);
    struct Fit {
        const char* text;
        int32_t widthDu; // the control's width in dialog units
        int32_t chrome;  // pixels the control keeps for itself
    };
    // Push button texts lose the frame and edges; a radio button's the circle and gap.
    for (const Fit& fit : {Fit{"Select your choice =>", 77, 0}, Fit{"Maintenance", 55, 8},
                           Fit{"Modify Defaults", 55, 8}, Fit{"Kilometers", 42, 16},
                           Fit{"Tab to desired function", 89, 0}}) {
        // "Maintenance" has 55 units, or 165 pixels; less 8 for the frame and edges, the text may
        // be 157 wide.
        EXPECT_LE(dc.GetTextExtent(fit.text).width + fit.chrome, DialogUnitsToPixelsX(fit.widthDu))
            << fit.text;
    }
}

TEST_F(DrawingTest, AStaticTextIsDrawnLeftAlignedOnWhiteInTheDialogFont) {
    const WindowId dialog =
        CreateDialogFromTemplate(MenuTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    driver.RunUntilIdle();
    const auto texts = driver.Recording().FindText("Select your choice =>");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->rect.left, 0);
    EXPECT_EQ(texts[0]->rect.top, 0);
    EXPECT_EQ(texts[0]->font.faceName, "Helv");
    EXPECT_EQ(texts[0]->textColor, BLACK);
    // Somewhere on the text's line the glyphs darken the white.
    const WindowId label = GetChildById(dialog, -1);
    // Counts dark pixels along one row of the label. Asking for more than ten, and not for exact
    // positions, leaves room for how the glyphs are rasterised.
    int32_t dark = 0;
    for (int32_t x = 0; x < 200; ++x) {
        const Rgb pixel = Pixel(*driver.ControlPointInTopLevel(label, {x, 12}));
        dark += pixel.r < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 10);
}

TEST_F(DrawingTest, PressingATemplatesButtonsShowsThePressAndReachesTheProcedure) {
    const WindowId dialog =
        CreateDialogFromTemplate(MenuTemplate(), mainWindow, log.Procedure()).ValueOr(0);
    driver.RunUntilIdle();
    const WindowId graph = GetDialogItem(dialog, 102);
    const Point centre = *driver.ControlPointInTopLevel(graph, {80, 21});
    // Reads down column 20, away from the button's corners: row 0 is the frame and the rows below
    // show the lit or sunken edge.
    auto edge = [&](int32_t y) { return Pixel(*driver.ControlPointInTopLevel(graph, {20, y})); };
    EXPECT_EQ(edge(0), BLACK);
    EXPECT_EQ(edge(1), WHITE) << "light from the top left";
    driver.MouseDown(mainWindow, centre);
    driver.RunUntilIdle();
    // Focused, it has the default's two-pixel frame; pressed, its face sinks.
    EXPECT_EQ(edge(1), BLACK);
    EXPECT_EQ(edge(2), BUTTON_SHADOW_COLOR);
    // The press alone sends nothing; the command comes with the release over the button.
    EXPECT_TRUE(log.commands.empty());
    driver.MouseUp(mainWindow, centre);
    driver.RunUntilIdle();
    // The focus stays after the release, so the frame is still two pixels wide and the lit edge
    // lies in row 2, not in row 1 as at first.
    EXPECT_EQ(edge(2), WHITE);
    ASSERT_EQ(log.Ids(), (std::vector<WParam>{102}));
    EXPECT_EQ(LoWord(log.commands[0].lParam), ControlHandleWord(graph));

    // Graph has the focus from the click, so Shift+Tab goes back to Add Event and Enter sends its
    // id, 101.
    driver.PressKey(VK_TAB, KEY_SHIFT);
    driver.PressKey(VK_RETURN);
    driver.RunUntilIdle();
    EXPECT_EQ(log.Ids(), (std::vector<WParam>{102, 101}));
}

} // namespace
} // namespace pb::testing
