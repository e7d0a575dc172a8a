/*
 * Drives list boxes in a dialog with clicks, keys, wheel turns and direct calls, then checks the
 * selection, the top line, the owner's notifications and what was drawn. The fixture opens a
 * sorted, notifying box beside a quiet one and measures the line height, from which row positions
 * and page sizes are derived. Painting waits until the driver runs idle, so tests that read
 * recorded drawing clear the recording first, let the driver run and then look. Tests that need
 * other boxes destroy that dialog and open their own.
 */
#include "platform/controls/ListBox.h"

#include "platform/controls/ScrollBar.h"
#include "platform/graphics/StylePainter.h"
#include "tests/platform/controls/ControlFixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb {
namespace {

constexpr int32_t DAYS = 204;   // sorted, notifying, as the day list
constexpr int32_t EVENTS = 901; // unsorted with tab stops, as the event list
constexpr int32_t QUIET = 905;  // neither sorted nor notifying
// The sunken edge (2) and the line margin (2) lie left of a line's text.
constexpr int32_t TEXT_LEFT = 4;
constexpr int32_t INSIDE_TOP = 2;
constexpr Rgb NAVY{0, 0, 128};

// A one-digit day gets an extra blank, so day 5 gives "Febuary  5, 1992", as long as the line for
// day 15. Since a blank sorts before a digit, the order of the texts is the order of the days.
std::string DayLine(int32_t day) {
    return std::string("Febuary ") + (day < 10 ? " " : "") + std::to_string(day) + ", 1992";
}

class ListBoxTest : public test::ControlFixture {
  protected:
    void SetUp() override {
        ControlFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        constexpr uint32_t BARS = WS_BORDER | WS_VSCROLL | WS_HSCROLL;
        OpenDialog({
            {DialogItemKind::ListBox, DAYS, "", 54, 10, 141, 84,
             BARS | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS, true},
            {DialogItemKind::ListBox, QUIET, "", 0, 96, 50, 28, WS_BORDER, true},
            {DialogItemKind::DefaultPushButton, IDOK, "OK", 54, 96, 14, 14, 0, true},
        });
        days_ = Item(DAYS);
        ASSERT_NE(days_, NO_WINDOW);
        lineHeight_ = MeasureOf(days_).LineHeight();
    }

    // Replaces the fixture's dialog, so days_ names a destroyed window afterwards and the new box
    // has to be fetched with Item(EVENTS).
    void OpenEventList() {
        DestroyWindow(dialog_);
        OpenDialog({
            {DialogItemKind::ListBox, EVENTS, "", 52, 9, 146, 98,
             WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_USETABSTOPS, true},
            {DialogItemKind::DefaultPushButton, IDOK, "OK", 52, 106, 16, 14, 0, true},
        });
    }

    // Day n ends up at index n - 1. A failed assertion returns from this helper alone, and the
    // calling test runs on.
    void AddDays(int32_t count) {
        for (int32_t day = 1; day <= count; ++day) {
            ASSERT_TRUE(ListBoxAddString(days_, DayLine(day)).has_value());
        }
        driver_.RunUntilIdle();
    }
    // Whole lines in view: the box was asked for 252 pixels, edge included.
    int32_t PageLines() const { return (252 - 2 * INSIDE_TOP) / lineHeight_; }
    // The middle of a line's height, in the box's own coordinates. The row counts from the top of
    // the view, so it equals the line's index only while the box is not scrolled.
    Point LinePoint(int32_t row) const {
        return {60, INSIDE_TOP + row * lineHeight_ + lineHeight_ / 2};
    }
    int32_t Selection(WindowId list) const { return ListBoxGetCurrentSelection(list).value_or(-1); }
    int32_t Top(WindowId list) const { return ListBoxGetTopIndex(list).value_or(-99); }
    size_t SelectionChanges(int32_t id) const { return NotificationsOf(id, LBN_SELCHANGE).size(); }

    WindowId days_ = NO_WINDOW;
    int32_t lineHeight_ = 1;
};

TEST_F(ListBoxTest, SortedLinesKeepTheDaysInOrder) {
    std::vector<int32_t> order(29);
    for (int32_t i = 0; i < 29; ++i) {
        // 11 and 29 share no factor, so the products run through all 29 remainders: 1, 12, 23, 5,
        // 16 and so on. Day 5 already has to go between lines that are there.
        order[i] = (i * 11) % 29 + 1; // every day once, out of order
    }
    for (int32_t day : order) {
        ASSERT_TRUE(ListBoxAddString(days_, DayLine(day)).has_value());
    }
    ASSERT_EQ(ListBoxGetCount(days_), 29);
    for (int32_t index = 0; index < 29; ++index) {
        EXPECT_EQ(ListBoxGetText(days_, index), DayLine(index + 1)) << index;
    }
    ListBoxResetContent(days_);
    // The result is the index where the line went. Day 15 enters the empty box at 0, and day 5
    // then goes in before it, also at 0.
    EXPECT_EQ(ListBoxAddString(days_, "Febuary 15, 1992"), 0);
    EXPECT_EQ(ListBoxAddString(days_, "Febuary  5, 1992"), 0) << "a blank before a digit";

    ListBoxResetContent(days_);
    for (const char* word : {"beta", "Gamma", "alpha", "Alpha2", "10"}) {
        ListBoxAddString(days_, word);
    }
    // Ordering by character code would put Alpha2 and Gamma ahead of alpha, since capitals come
    // first in ASCII. Without case, alpha precedes Alpha2 because it is the shorter beginning of
    // it.
    const std::vector<std::string> expected{"10", "alpha", "Alpha2", "beta", "Gamma"};
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(ListBoxGetText(days_, static_cast<int32_t>(index)), expected[index])
            << "compared without case";
    }
}

// A box shows whole lines: its height inside the edge shrinks to a whole number of lines, unless
// its style asks it not to.
TEST_F(ListBoxTest, TheBoxShrinksToWholeLinesUnlessToldNotTo) {
    constexpr int32_t KEPT = 906;
    DestroyWindow(dialog_);
    OpenDialog({
        {DialogItemKind::ListBox, DAYS, "", 54, 10, 141, 84, WS_BORDER | WS_VSCROLL, true},
        {DialogItemKind::ListBox, QUIET, "", 0, 96, 50, 28, 0, true},
        {DialogItemKind::ListBox, KEPT, "", 60, 96, 50, 28, WS_BORDER | LBS_NOINTEGRALHEIGHT, true},
    });
    const auto height = [this](int32_t id) {
        return GetWindowRect(Item(id)).value_or(Rect{}).Height();
    };
    const auto top = [this](int32_t id) {
        const Rect rect = GetWindowRect(Item(id)).value_or(Rect{});
        return ScreenToClient(dialog_, {rect.left, rect.top}).value_or(Point{}).y;
    };
    // At a line height of 1 every height is a whole number of lines, and the expectations below
    // would hold without the box shrinking.
    ASSERT_GT(lineHeight_, 1);
    // The edge takes 2 pixels at the top and at the bottom. If a line were 16 high, the 248 pixels
    // inside would hold 15 lines, 240 pixels, and the box would end up 244 high.
    EXPECT_EQ(height(DAYS), 2 * INSIDE_TOP + (252 - 2 * INSIDE_TOP) / lineHeight_ * lineHeight_);
    EXPECT_EQ(height(QUIET), 84 / lineHeight_ * lineHeight_);
    EXPECT_EQ(height(KEPT), 84);
    // The height comes off at the bottom: the tops stay at 10 and 96 dialog units, 3 pixels each.
    EXPECT_EQ(top(DAYS), 30);
    EXPECT_EQ(top(QUIET), 288);
}

// The lines grow from c, a, b to c, x, a, b and then c, x, a, b, z, as inserting at -1 means at
// the end. Adding and inserting return the new line's index, deleting returns the number of lines
// left.
TEST_F(ListBoxTest, UnsortedLinesStayWhereTheyWerePut) {
    const WindowId quiet = Item(QUIET);
    EXPECT_EQ(ListBoxAddString(quiet, "c"), 0);
    EXPECT_EQ(ListBoxAddString(quiet, "a"), 1);
    EXPECT_EQ(ListBoxAddString(quiet, "b"), 2);
    EXPECT_EQ(ListBoxInsertString(quiet, 1, "x"), 1);
    EXPECT_EQ(ListBoxInsertString(quiet, -1, "z"), 4);
    ASSERT_TRUE(ListBoxSetCurrentSelection(quiet, 2)); // "a"
    EXPECT_EQ(ListBoxDeleteString(quiet, 0), 4);
    std::vector<std::string> lines;
    for (int32_t index = 0; index < 4; ++index) {
        lines.push_back(ListBoxGetText(quiet, index).value_or("?"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "a", "b", "z"}));
    EXPECT_EQ(Selection(quiet), 1) << "the selection follows its line";
    EXPECT_EQ(ListBoxDeleteString(quiet, 1), 3);
    EXPECT_FALSE(ListBoxGetCurrentSelection(quiet).has_value()) << "its line went";

    ASSERT_TRUE(ListBoxSetCurrentSelection(quiet, 0));
    EXPECT_TRUE(ListBoxSetCurrentSelection(quiet, -1));
    EXPECT_FALSE(ListBoxGetCurrentSelection(quiet).has_value()) << "-1 clears";

    // Three lines are left, x, b and z, so 3 is the first index past the end. Deleting gives -1 no
    // special meaning, unlike inserting and selecting.
    EXPECT_FALSE(ListBoxGetText(quiet, 3).has_value());
    EXPECT_FALSE(ListBoxDeleteString(quiet, -1).has_value());
    EXPECT_FALSE(ListBoxInsertString(quiet, 9, "far").has_value());
    EXPECT_FALSE(ListBoxSetCurrentSelection(quiet, 3));
    EXPECT_FALSE(ListBoxAddString(main_, "not a list").has_value());
    EXPECT_FALSE(ListBoxGetCount(NO_WINDOW).has_value());
}

TEST_F(ListBoxTest, ResetEmptiesTheBox) {
    AddDays(31);
    ASSERT_TRUE(ListBoxSetTopIndex(days_, 10));
    ASSERT_TRUE(ListBoxSetCurrentSelection(days_, 12));
    ASSERT_TRUE(ListBoxResetContent(days_));
    EXPECT_EQ(ListBoxGetCount(days_), 0);
    EXPECT_FALSE(ListBoxGetCurrentSelection(days_).has_value());
    EXPECT_EQ(Top(days_), 0);
}

TEST_F(ListBoxTest, AClickSelectsAndTellsTheOwnerOnce) {
    AddDays(5);
    Click(days_, LinePoint(2));
    EXPECT_EQ(GetFocus(), days_);
    EXPECT_EQ(Selection(days_), 2);
    const std::vector<test::Notification> changes = NotificationsOf(DAYS, LBN_SELCHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().handleWord, ControlHandleWord(days_));
    Click(days_, LinePoint(2));
    EXPECT_EQ(SelectionChanges(DAYS), 1u) << "the same line again changes nothing";
    // Five lines fill rows 0 to 4, so row 7 is empty space in the box. The count checked after the
    // next step covers this click too: it must not have notified the owner.
    Click(days_, LinePoint(7));
    EXPECT_EQ(Selection(days_), 2) << "below the last line";

    ASSERT_TRUE(ListBoxSetCurrentSelection(days_, 4));
    EXPECT_EQ(SelectionChanges(DAYS), 1u) << "the program's own choice is not notified";
}

// A focus request naming the box itself, sent rather than posted (the queue turns a posted one
// into SetFocus before the box sees it), moves the focus to the box as an edit's does.
TEST_F(ListBoxTest, AFocusRequestPostedToItselfTakesTheFocusBack) {
    AddDays(3);
    // The button gets the focus first, so that the box has something to take back. The earlier
    // notes are counted because the box may have had the focus before.
    Focus(Item(IDOK));
    const size_t focusNotes = NotificationsOf(DAYS, LBN_SETFOCUS).size();
    ASSERT_TRUE(SendMessage(days_, WM_SETFOCUS, days_, 0).has_value());
    driver_.RunUntilIdle();
    EXPECT_EQ(GetFocus(), days_);
    EXPECT_EQ(NotificationsOf(DAYS, LBN_SETFOCUS).size(), focusNotes + 1)
        << "once, for the focus it took";
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndTheTopLineFollows) {
    AddDays(31);
    Focus(days_);
    const int32_t page = PageLines();
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 31);
    struct Step {
        uint32_t key;
        int32_t selection;
        int32_t top;
    };
    const std::vector<Step> steps{
        {VK_DOWN, 0, 0},
        {VK_DOWN, 1, 0},
        {VK_UP, 0, 0},
        {VK_UP, 0, 0},
        {VK_END, 30, 31 - page},
        {VK_HOME, 0, 0},
        {VK_NEXT, page - 1, 0},
        {VK_NEXT, 2 * (page - 1), 2 * (page - 1) - page + 1},
        {VK_PRIOR, page - 1, page - 1},
        {VK_END, 30, 31 - page},
        {VK_DOWN, 30, 31 - page},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Press(steps[i].key);
        EXPECT_EQ(Selection(days_), steps[i].selection) << "step " << i;
        EXPECT_EQ(Top(days_), steps[i].top) << "step " << i;
    }
    EXPECT_EQ(SelectionChanges(DAYS), 9u) << "one for each step that moved";
}

TEST_F(ListBoxTest, ATypedLetterJumpsToTheNextLineStartingWithIt) {
    const WindowId quiet = Item(QUIET);
    for (const char* fruit : {"apple", "banana", "Blueberry", "cherry"}) {
        ListBoxAddString(quiet, fruit);
    }
    Focus(quiet);
    // The search starts after the selected line, ignores case and wraps round: b finds banana,
    // then Blueberry, and B goes past the end back to banana. A letter that begins no line leaves
    // the selection alone.
    for (auto [typed, expected] : std::vector<std::pair<const char*, int32_t>>{
             {"b", 1}, {"b", 2}, {"B", 1}, {"z", 1}, {"a", 0}}) {
        Type(typed);
        EXPECT_EQ(Selection(quiet), expected) << typed;
    }
}

TEST_F(ListBoxTest, TheWheelScrollsThreeLinesANotch) {
    AddDays(31);
    const Point inside = At(days_, LinePoint(1));
    driver_.Wheel(main_, inside, -1);
    driver_.RunUntilIdle();
    EXPECT_EQ(Top(days_), 3);
    driver_.Wheel(main_, inside, 1);
    driver_.RunUntilIdle();
    EXPECT_EQ(Top(days_), 0);
    // Twenty notches ask for 60 lines, more than there are, so the top stops where the last line
    // sits at the bottom of the view.
    driver_.Wheel(main_, inside, -20);
    driver_.RunUntilIdle();
    EXPECT_EQ(Top(days_), 31 - PageLines());
}

TEST_F(ListBoxTest, ADoubleClickTellsANotifyingOwner) {
    AddDays(5);
    DoubleClick(days_, LinePoint(3));
    EXPECT_EQ(Selection(days_), 3);
    const std::vector<test::Notification> doubles = NotificationsOf(DAYS, LBN_DBLCLK);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles.front().handleWord, ControlHandleWord(days_));
    EXPECT_EQ(notifications_.back().code, LBN_DBLCLK) << "after the selection change";

    // Without LBS_NOTIFY the double click still selects, but the owner hears of neither event.
    const WindowId quiet = Item(QUIET);
    ListBoxAddString(quiet, "one");
    DoubleClick(quiet, LinePoint(0));
    EXPECT_EQ(Selection(quiet), 0);
    EXPECT_TRUE(NotificationsOf(QUIET, LBN_DBLCLK).empty());
    EXPECT_TRUE(NotificationsOf(QUIET, LBN_SELCHANGE).empty());
}

TEST_F(ListBoxTest, TabStopsPlaceTheColumns) {
    OpenEventList();
    const WindowId events = Item(EVENTS);
    // Stops are in dialog units and count from the left of the text, so the x behind a leading tab
    // lands 6 pixels in, at the first stop.
    const std::array<int32_t, 2> stops{2, 3};
    ASSERT_TRUE(ListBoxSetTabStops(events, stops));
    ListBoxAddString(events, "March  5, 1992\t3.1 miles\t30 minutes");
    ListBoxAddString(events, "\tx");
    driver_.ClearRecording();
    Invalidate(events);
    driver_.RunUntilIdle();
    const TextMeasure measure = MeasureOf(events);
    // Past the two narrow stops (6 and 9 pixels) the columns fall every 32 units, 96 pixels.
    const int32_t distance = (measure.Width("March  5, 1992") / 96 + 1) * 96;
    // A tab goes to the next multiple of 96 strictly past the end of the text before it: an end at
    // 90 goes to 96, an end at 96 to 192. The end of this column's text includes the distance at
    // which it starts.
    const int32_t time = ((distance + measure.Width("3.1 miles")) / 96 + 1) * 96;
    std::vector<std::pair<std::string, int32_t>> drawn;
    for (const DrawOperation* text : TextsDrawnBy(events)) {
        drawn.emplace_back(text->text, text->rect.left);
    }
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"March  5, 1992", TEXT_LEFT},
        {"3.1 miles", TEXT_LEFT + distance},
        {"30 minutes", TEXT_LEFT + time},
        {"x", TEXT_LEFT + 6},
    };
    EXPECT_EQ(drawn, expected);
}

TEST_F(ListBoxTest, ADisabledBoxIsGreyAndTakesNoInput) {
    AddDays(5);
    ASSERT_TRUE(ListBoxSetCurrentSelection(days_, 1));
    EnableWindow(days_, false);
    // Disabling has to cause the repaint by itself, as nothing invalidates the box before its
    // texts are read.
    driver_.ClearRecording();
    driver_.RunUntilIdle();
    const std::vector<const DrawOperation*> texts = TextsDrawnBy(days_);
    ASSERT_EQ(texts.size(), 5u);
    for (const DrawOperation* text : texts) {
        EXPECT_EQ(text->textColor, DISABLED_TEXT_COLOR) << text->text;
    }
    Click(days_, LinePoint(3));
    // Sent straight to the box, these messages do not depend on the focus, so the box itself has
    // to refuse them. Handled, either would move the selection, as the lines all begin with F.
    SendMessage(days_, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(days_, WM_CHAR, 'F', 0);
    EXPECT_EQ(Selection(days_), 1);
    EXPECT_EQ(SelectionChanges(DAYS), 0u);
    EnableWindow(days_, true);
    Click(days_, LinePoint(3));
    EXPECT_EQ(Selection(days_), 3);
}

TEST_F(ListBoxTest, TheScrollBarScrollsByArrowTrackAndThumb) {
    AddDays(31);
    const int32_t maxTop = 31 - PageLines();
    // The bar runs down the right inside the edge: x 405..421, from y 2 to the edge at the bottom
    // (the box holds whole lines).
    const int32_t bottom = GetClientRect(days_).value_or(Rect{}).Height() - INSIDE_TOP;
    const Rect bar{405, 2, 421, bottom};
    // The box is 423 pixels wide; inside the edge the bar takes the last 16, so x 413 is its
    // middle. The arrows are hit 8 pixels from either end of the bar.
    Click(days_, {413, bottom - 8});
    EXPECT_EQ(Top(days_), 1) << "down arrow";
    Click(days_, {413, 10});
    EXPECT_EQ(Top(days_), 0) << "up arrow";
    Click(days_, {413, 200});
    EXPECT_EQ(Top(days_), PageLines() - 1) << "the track below the thumb pages";
    // Worked out from the current top line, because the click in the track has just moved the
    // thumb.
    const Rect thumb =
        ScrollBar(ScrollOrientation::Vertical, bar, Top(days_), maxTop).PartRect(ScrollPart::Thumb);
    ASSERT_FALSE(thumb.IsEmpty());
    const Point grip{413, thumb.top + 5};
    Drag(days_, grip, {413, bottom - 1});
    EXPECT_EQ(Top(days_), maxTop) << "thumb dragged to the bottom";
    const Rect bottomThumb =
        ScrollBar(ScrollOrientation::Vertical, bar, maxTop, maxTop).PartRect(ScrollPart::Thumb);
    Drag(days_, {413, bottomThumb.top + 5}, {413, 3});
    EXPECT_EQ(Top(days_), 0) << "and back to the top";
    EXPECT_FALSE(ListBoxGetCurrentSelection(days_).has_value()) << "scrolling selects nothing";
}

TEST_F(ListBoxTest, AHorizontalBarShowsOnlyForLinesWiderThanTheBox) {
    AddDays(31);
    driver_.ClearRecording();
    Invalidate(days_);
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.RecordingOf(days_).Find(DrawOp::Polygon).size(), 2u)
        << "the arrows of the vertical bar only";

    OpenEventList();
    const WindowId events = Item(EVENTS);
    const std::string wide(60, 'W');
    ListBoxAddString(events, wide);
    // Adding the line has to cause the repaint by itself. A single line needs no vertical bar, so
    // the two arrows counted next belong to the horizontal one.
    driver_.ClearRecording();
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.RecordingOf(events).Find(DrawOp::Polygon).size(), 2u)
        << "the arrows of the horizontal bar";
    // The bar's right arrow: the box is 438 x 294, the bar 16 high inside the edge.
    Click(events, {428, 284});
    driver_.ClearRecording();
    Invalidate(events);
    driver_.RunUntilIdle();
    ASSERT_FALSE(TextsDrawnBy(events).empty());
    EXPECT_EQ(TextsDrawnBy(events).front()->rect.left,
              TEXT_LEFT - MeasureOf(events).AverageWidth());
}

// The day list is filled hidden: nothing is drawn until it shows, and then once.
TEST_F(ListBoxTest, FilledWhileHiddenItPaintsOnceWhenShown) {
    ShowWindow(days_, ShowCommand::Hide);
    driver_.RunUntilIdle();
    driver_.ClearRecording();
    ListBoxResetContent(days_);
    for (int32_t day = 1; day <= 31; ++day) {
        ListBoxAddString(days_, DayLine(day));
        if (day == 20) {
            // Just 20 lines exist at this point, so index 19 is the last and has nothing below it
            // to fill the view. It must stay the top line while eleven more are added.
            ListBoxSetTopIndex(days_, 19);
            ListBoxSetCurrentSelection(days_, 19);
        }
        driver_.RunUntilIdle();
    }
    EXPECT_EQ(driver_.RecordingOf(days_).Size(), 0u);
    ShowWindow(days_, ShowCommand::Show);
    driver_.RunUntilIdle();
    EXPECT_EQ(Top(days_), 19) << "the chosen day is the top line";
    EXPECT_EQ(Selection(days_), 19);
    std::vector<std::string> drawn;
    for (const DrawOperation* text : TextsDrawnBy(days_)) {
        drawn.push_back(text->text);
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), DayLine(20));
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), DayLine(20)), 1) << "one paint";

    driver_.ClearRecording();
    // The box is visible now, so the redraw flag alone holds the painting back. Setting it again
    // has to bring the repaint without a call to Invalidate.
    SendMessage(days_, WM_SETREDRAW, 0, 0);
    ListBoxAddString(days_, "Febuary 99, 1992");
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.RecordingOf(days_).Size(), 0u) << "redraw off";
    SendMessage(days_, WM_SETREDRAW, 1, 0);
    driver_.RunUntilIdle();
    EXPECT_FALSE(TextsDrawnBy(days_).empty());
}

TEST_F(ListBoxTest, TheSelectedLineIsNavyInASunkenBox) {
    AddDays(5);
    Focus(days_);
    Press(VK_DOWN);
    Press(VK_DOWN);
    ASSERT_EQ(Selection(days_), 1);
    // Well to the right of the day texts, so the pixel shows the line's background: the navy must
    // run across the line, not just behind the letters.
    const int32_t rightOfText = 380;
    EXPECT_EQ(PixelOf(days_, {rightOfText, INSIDE_TOP + lineHeight_ + 3}), NAVY);
    EXPECT_EQ(PixelOf(days_, {rightOfText, INSIDE_TOP + 3}), WHITE);
    // The sunken edge is two pixels deep, dark grey outside and black within.
    EXPECT_EQ(PixelOf(days_, {0, 0}), DARK_GREY);
    EXPECT_EQ(PixelOf(days_, {1, 1}), BLACK);
    driver_.ClearRecording();
    Invalidate(days_);
    driver_.RunUntilIdle();
    const std::vector<const DrawOperation*> focus =
        driver_.RecordingOf(days_).Find(DrawOp::DrawFocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus.front()->rect.top, INSIDE_TOP + lineHeight_) << "around the current line";
}

} // namespace
} // namespace pb
