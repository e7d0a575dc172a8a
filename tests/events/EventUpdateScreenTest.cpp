/*
 * Tests the screen that changes or deletes one stored run: the texts it opens with, its field
 * checks, its questions and its failure messages. A typical test stores a run, opens it, types
 * into fields, presses Update or Delete, and then reads the run back through Stored and checks the
 * totals. Success leads to the summary screen, while a refusal or failure leaves this screen up
 * with what was typed. Answers to message boxes have to be arranged before the press that raises
 * the box. Years count from 1900 and months from 0.
 */
#include "events/EventUpdateScreen.h"

#include "calendar/NumberText.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG04.h"
#include "screenkit/NotSavedMessage.h"
#include "state/LimitsState.h"
#include "store/engine/EngineError.h"
#include "tests/events/MaintenanceFixture.h"
#include "tests/support/FileFaults.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace eventtest {
namespace {

using EventUpdateTest = MaintenanceTest;

TEST(EventUpdateTitleTest, CarriesTheDateWithASecondBlankBeforeDaysBelowTen) {
    EXPECT_EQ(EventUpdateTitle(92, 2, 5), "Update Event Statistics for March  5, 1992");
    EXPECT_EQ(EventUpdateTitle(124, 11, 31), "Update Event Statistics for December 31, 2024");
}

TEST(FieldNumberTextTest, WritesPlainDecimalsThatFitTheField) {
    // 0.00001 must be written without an exponent. 59.949999999999818 is what floating point
    // leaves of 3779.95 seconds after 62 whole minutes, and must read "59.95". Five kilometres in
    // miles are cut to "3.10681818", ten characters, as long as the whole number in the last case.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {3.0, "3"},
        {3.1, "3.1"},
        {0.05, "0.05"},
        {0.00001, "0.00001"},
        {45.5, "45.5"},
        {59.949999999999818, "59.95"},
        {3.1068181818181824, "3.10681818"},
        {1234567890.0, "1234567890"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FieldNumberText(value), text) << value;
        // An empty message means that the text is accepted, so whatever the screen writes into the
        // field also passes the field's own check.
        EXPECT_TRUE(DistanceMessage(FieldNumberText(value)).empty()) << value;
    }
}

// One stored run, given by its seconds and miles, with the three texts the screen must open with.
// The name becomes the end of the test's name, so it has to be unique and made of letters and
// digits.
struct PrefillCase {
    const char* name;
    double seconds;
    double miles;
    std::string minutesText;
    std::string secondsText;
    std::string distanceText;
};

// TEST_P needs the parameter interface, and joining it to the fixture gives every case a fresh
// fixture of its own.
class PrefillTest : public MaintenanceTest, public ::testing::WithParamInterface<PrefillCase> {};

// Each opens with texts its own checks accept and that say the stored values; Update without a
// change gives them back exactly and keeps every total right.
TEST_P(PrefillTest, OpensWithAcceptedTextsAndUpdateUnchangedGivesBackTheStoredValues) {
    const PrefillCase& c = GetParam();
    const EventRecord run = StoreRun(124, 4, 18, c.seconds, c.miles, "River", "Easy");
    OpenUpdateScreen(run);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_MINUTES), c.minutesText);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_SECONDS), c.secondsText);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DISTANCE), c.distanceText);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_NAME), "River");
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DESCRIPTION), "Easy");
    EXPECT_TRUE(AreAllFieldsValid());
    // The texts are rounded, so they are compared within a tolerance relative to the value.
    // "3.10681818" is about 2e-9 below the stored miles, while 1e-8 * 3.1 allows about 3e-8.
    EXPECT_NEAR(DurationSeconds(c.minutesText, c.secondsText), c.seconds, 1e-6 * c.seconds);
    EXPECT_NEAR(LeadingNumber(c.distanceText), c.miles, 1e-8 * c.miles);

    // Enter presses Update. Reading the rounded texts back would store 3.10681818 miles for the
    // five kilometre run, so the exact comparisons below hold only if untouched fields return the
    // stored numbers.
    Press(pb::VK_RETURN);
    EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    const std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->seconds, c.seconds);
    EXPECT_EQ(stored->miles, c.miles);
    EXPECT_EQ(stored->route, "River");
    EXPECT_TRUE(TotalsAreRight());
}

// 3725 seconds are 62 minutes and 5 seconds, so "1:02" and "5"; whole minutes leave the seconds
// empty. Exactly an hour stays "60" and exactly a minute stays "0" and "60", so the next larger
// unit is used only above its limit. 90000 seconds are 25 hours, written as days, hours and
// minutes: "1:01:00".
INSTANTIATE_TEST_SUITE_P(
    StoredValues, PrefillTest,
    ::testing::Values(PrefillCase{"OverAnHour", 3725.0, 3.0, "1:02", "5", "3"},
                      PrefillCase{"ExactlyAnHour", 3600.0, 6.2, "60", "", "6.2"},
                      PrefillCase{"UnderAMinute", 45.5, 0.1, "0", "45.5", "0.1"},
                      PrefillCase{"TwentyFiveHours", 90000.0, 26.2, "1:01:00", "", "26.2"},
                      PrefillCase{"Exactly60Seconds", 60.0, 0.25, "0", "60", "0.25"},
                      PrefillCase{"TinyDistance", 1800.0, 0.05, "30", "", "0.05"},
                      PrefillCase{"LeftoverAbove59Point9", 3779.95, 1.0, "1:02", "59.95", "1"},
                      PrefillCase{"FiveKilometres", 1500.0, 5 * MilesPerKilometre, "25", "",
                                  "3.10681818"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EventUpdateTest, OpensWithTheTitleMilesAndTheCaretInMinutes) {
    const EventRecord run = StoreRun(124, 2, 5, 2700.0, 5.0);
    OpenUpdateScreen(run);
    EXPECT_EQ(TimesDrawn("Update Event Statistics for March  5, 2024"), 1u);
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG10_MILES), true);
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG10_KILOMETRES), false);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_MINUTES));
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    // The next paint of the main window asks for the title again, and only the title.
    driver.ClearRecording();
    // The recording is empty at this point, so the one title counted below comes from this paint,
    // which also uses up the repaint request.
    Expose();
    EXPECT_EQ(TimesDrawn("Update Event Statistics for March  5, 2024"), 1u);
    EXPECT_EQ(RepaintState, Repaint::Nothing);
}

TEST_F(EventUpdateTest, ADistanceInKilometresIsStoredInMilesWithItsTotals) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    // A second run on the same day makes the totals differ from the changed run's own values, so
    // the update has to adjust them and cannot simply write the run's new numbers.
    StoreRun(124, 4, 18, 600.0, 1.0);
    OpenUpdateScreen(run);
    SetField(PBKDLG10_DISTANCE, "5");
    // Choosing the unit after typing must not convert the number: 5 stays 5 and is now read as
    // kilometres, which gives 3.1068 miles.
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_KILOMETRES));
    driver.RunUntilIdle();
    // With one colon the field reads hours and minutes: 65 minutes are 3900 seconds.
    SetField(PBKDLG10_MINUTES, "1:05");
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->miles, 3.1068181818181824);
    EXPECT_EQ(stored->seconds, 3900.0);
    EXPECT_TRUE(TotalsAreRight());
}

// With kilometres chosen on the limits screen a run typed as 4 km opens as 4, is listed and asked
// about in kilometres, and an unchanged distance keeps the miles it was stored with.
TEST_F(EventUpdateTest, InKilometresARunOpensAsTypedAndKeepsItsStoredMiles) {
    // The unit is set before the question is worded and the screen opened, as both are expected to
    // follow it.
    DistanceUnit = calendar::DistanceUnit::Kilometres;
    const EventRecord run = StoreRun(124, 4, 18, 1500.0, 4 * MilesPerKilometre);
    EXPECT_EQ(DeleteQuestion(run),
              "Delete the run of May 18, 2024: 4 kilometers in 25:00 minutes?");
    OpenUpdateScreen(run);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DISTANCE), "4");
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG10_KILOMETRES), true);
    // Changing only the time makes this a real update while the distance stays untouched, so the
    // miles must match the stored value exactly. 26 minutes are 1560 seconds.
    SetField(PBKDLG10_MINUTES, "26");
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->miles, 4 * MilesPerKilometre);
    EXPECT_EQ(stored->seconds, 1560.0);
    EXPECT_TRUE(TotalsAreRight());
}

TEST_F(EventUpdateTest, TheKeyboardChoosesKilometresBetweenDistanceAndDescription) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    // The screen opens with the focus in the minutes, and the distance is three stops further on.
    for (int i = 0; i < 3; ++i) {
        Press(pb::VK_TAB);
    }
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_DISTANCE));
    // The typed digits replace the "3" already there, as the ten kilometres stored below show.
    driver.TypeText("10");
    Press(pb::VK_TAB);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_MILES));
    // The two units form one group with a single tab stop: an arrow key moves within it and checks
    // the button it reaches, and Tab leaves it.
    Press(pb::VK_DOWN);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_KILOMETRES));
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG10_KILOMETRES), true);
    Press(pb::VK_TAB);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_DESCRIPTION));
    // Going back enters the group at the checked button, not at its first one.
    Press(pb::VK_TAB, pb::KEY_SHIFT);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_KILOMETRES));
    // Enter still presses Update while a unit button has the focus. Ten kilometres are 6.2136
    // miles.
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->miles, 6.213636363636365);
    EXPECT_TRUE(TotalsAreRight());
}

TEST_F(EventUpdateTest, UpdateWithInvalidFieldsShowsTheWholeBannerAndFocusesTheFirstBadNumber) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    // Three fields are made invalid. The seconds come first among the bad numbers and must get the
    // focus, although the name is wrong too.
    SetField(PBKDLG10_SECONDS, "3:15");
    SetField(PBKDLG10_DISTANCE, "x");
    SetField(PBKDLG10_NAME, "A long route name");
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_UPDATE));
    driver.RunUntilIdle();
    EXPECT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG10_SECONDS));
    const auto banner = driver.RecordingOf(ActiveScreen).FindText(INVALID_INPUT_BANNER);
    ASSERT_EQ(banner.size(), 1u);
    const pb::Point at = banner[0]->points.at(0);
    EXPECT_EQ(at, (pb::Point{8, 300}));
    // Whole: every one of its pixels lies inside the screen's window.
    const std::optional<pb::Rect> screen = pb::GetWindowRect(ActiveScreen);
    ASSERT_TRUE(screen.has_value());
    // The banner is taken as 44 characters of 8 by 16 pixels. Starting at 8, 300 it ends at 8 +
    // 352 = 360 across and 316 down. The point is relative to the screen's window, so it is
    // compared with the window's width and height, not with its edges.
    EXPECT_LE(at.y + 16, screen->bottom - screen->top);
    EXPECT_LE(at.x + 44 * 8, screen->right - screen->left);
    EXPECT_EQ(Stored(run)->seconds, 1800.0);
}

TEST_F(EventUpdateTest, NoMessageOfTheUpdateScreenLiesUnderAControl) {
    OpenUpdateScreen(StoreRun(124, 4, 18, 1800.0, 3.0));
    // Each entry gives a field, a text its check refuses and the message that must then appear.
    ExpectMessagesClearOfControls(
        {{PBKDLG10_MINUTES, "1:2:3:4", MINUTES_BAD_FORMAT},
         {PBKDLG10_SECONDS, "x", SECONDS_NOT_NUMERIC},
         {PBKDLG10_NAME, "Park loop!!", NAME_TOO_LONG},
         {PBKDLG10_DISTANCE, "x", DISTANCE_NOT_NUMERIC},
         {PBKDLG10_DESCRIPTION, std::string(251, 'd'), DESCRIPTION_TOO_LONG}});
}

// Earlier imports could store a route of up to 14 characters and a description of up to 255:
// shown whole, and written back as they were when the runner leaves them alone; once edited,
// they are held to the screen's limits.
TEST_F(EventUpdateTest, LongerStoredTextsAreShownWholeAndKeptUntilEdited) {
    // These 13 characters are more than the 11 of "Park loop!!", which the screen refuses when
    // typed.
    const std::string route = "Riverside 14c";
    // This makes 255 characters, but in UTF-8 the last one takes two bytes, so counting bytes
    // would give 256 and could cut it in half.
    const std::string description = std::string(254, 'd') + "\u00e9";
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0, route, description);
    OpenUpdateScreen(run);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_NAME), route);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DESCRIPTION), description);
    EXPECT_EQ(NameValid, FIELD_VALID);
    EXPECT_EQ(DescriptionValid, FIELD_VALID);
    EXPECT_TRUE(driver.RecordingOf(ActiveScreen).FindText(NAME_TOO_LONG).empty());
    // Changing another field forces the run to be written, which is when an overlong text could be
    // cut or refused.
    SetField(PBKDLG10_MINUTES, "31");
    Press(pb::VK_RETURN);
    ASSERT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->seconds, 1860.0);
    EXPECT_EQ(stored->route, route);
    EXPECT_EQ(stored->description, description);

    Press(pb::VK_ESCAPE);
    OpenUpdateScreen(run);
    // One more character makes it an edited text, and the screen's limit applies. Typing the
    // stored text back lifts the limit again, so validity depends on comparing with what is
    // stored, not on whether the field was ever touched.
    SetField(PBKDLG10_NAME, route + "d");
    EXPECT_EQ(NameValid, FIELD_INVALID);
    SetField(PBKDLG10_NAME, route);
    EXPECT_EQ(NameValid, FIELD_VALID) << "the stored text, typed back, is as it was";
    SetField(PBKDLG10_DESCRIPTION, description + "x");
    EXPECT_EQ(DescriptionValid, FIELD_INVALID);
    // The name is valid again, so the description alone holds the update back.
    Press(pb::VK_RETURN);
    EXPECT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
}

TEST_F(EventUpdateTest, DeleteRemovesTheRunWhateverTheFieldsHoldAndTheListShowsIt) {
    // This run shares its month with the deleted one, so the month's total must shrink and not
    // disappear.
    const EventRecord kept = StoreRun(124, 4, 3, 1200.0, 2.0);
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    // A text that would stop an Update must not stand in the way of Delete.
    SetField(PBKDLG10_MINUTES, "not a time");
    AnswerMessageBoxes();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    ASSERT_EQ(messageBoxes.size(), 1u);
    // The recorded text holds the box's title, its question and its buttons. The question gives
    // the stored 30:00 minutes, not the text typed into the field.
    EXPECT_EQ(messageBoxes[0],
              "Delete: Delete the run of May 18, 2024: 3 miles in 30:00 minutes? Yes No ");
    // The summary follows, saying what was done.
    EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    EXPECT_GE(TimesDrawn("The run of May 18, 2024 was deleted."), 1u);
    EXPECT_FALSE(Stored(run).has_value());
    EXPECT_TRUE(Stored(kept).has_value());
    EXPECT_TRUE(TotalsAreRight());
    Press(pb::VK_ESCAPE);
    OpenEventSelection(124, 4);
    EXPECT_EQ(ListLines(), std::vector<std::string>{"May  3, 2024\t2 miles\t20:00 minutes"});
}

// Update holds a changed run to what Accept does: none of neither time nor distance, and an
// unlikely one only once the runner says Yes.
TEST_F(EventUpdateTest, UpdateRefusesAnEmptyRunAndAsksAboutAnUnlikelyOne) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    // Each field may be empty by itself; it is the two together that leave a run with nothing in
    // it.
    SetField(PBKDLG10_MINUTES, "");
    SetField(PBKDLG10_DISTANCE, "");
    driver.ClearRecording();
    Press(pb::VK_RETURN);
    ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(driver.RecordingOf(ActiveScreen).FindText(NO_TIME_NOR_DISTANCE).size(), 1u);
    EXPECT_EQ(Stored(run)->seconds, 1800.0);

    // "45:30" is read as 45 hours and 30 minutes, which for 3 miles is unlikely enough to be asked
    // about.
    SetField(PBKDLG10_MINUTES, "45:30");
    SetField(PBKDLG10_DISTANCE, "3");
    AnswerMessageBoxes();
    Press(pb::VK_RETURN);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_TRUE(messageBoxes[0].starts_with("Check the run: ")) << messageBoxes[0];
    // The answer given to this box does not confirm the run, so the screen stays and the stored
    // time is unchanged.
    ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(Stored(run)->seconds, 1800.0);
}

// No (the default of Enter is Yes) and Escape both keep the run and the screen as they were.
TEST_F(EventUpdateTest, DeleteAnsweredNoKeepsTheRun) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    SetField(PBKDLG10_NAME, "Hills");
    // The same steps run once for each way of declining: a click on No, then Escape.
    for (const auto& answer : {std::function<void(pb::WindowId)>{[this](pb::WindowId box) {
                                   driver.ClickControl(box, pb::IDNO);
                               }},
                               std::function<void(pb::WindowId)>{
                                   [this](pb::WindowId) { driver.PressKey(pb::VK_ESCAPE); }}}) {
        int32_t asked = 0;
        // The question waits for its answer while the click is still being handled, so the hook
        // that answers it must be in place beforehand. It runs when the driver is idle.
        driver.SetIdleHook([&] {
            ++asked;
            // The focus is on a button of the question, so that button's parent is the box itself.
            answer(pb::GetParent(pb::GetFocus()));
        });
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
        driver.RunUntilIdle();
        // One question for each press: declining must neither ask again nor skip the question in
        // the second round.
        EXPECT_EQ(asked, 1);
        ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
        EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_NAME), "Hills");
        EXPECT_TRUE(Stored(run).has_value());
    }
}

// The summary's Last Run names a run by its seconds and miles: deleting that run makes it the
// latest run left, or none, and changing it changes it.
TEST_F(EventUpdateTest, TheLastRunFollowsTheRunItNames) {
    // Reads seconds and miles from the stored limits row, so the checks cover what was saved and
    // not just the values in memory.
    const auto lastRunRow = [this] {
        LimitsRecord row{.type = LIMITS_PACE_ROW};
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, row), 0);
        return std::pair{row.distances[LAST_RUN_SECONDS_STEP], row.distances[LAST_RUN_MILES_STEP]};
    };
    const EventRecord older = StoreRun(123, 10, 2, 1500.0, 2.5);
    const EventRecord latest = StoreRun(124, 4, 18, 1800.0, 3.0);
    // Entered last but dated between the other two. When it is deleted, the run that takes its
    // place must be the latest by date, May 18, and not the one entered just before or first by
    // chance.
    const EventRecord named = StoreRun(124, 1, 7, 2400.0, 4.0);
    // Makes this run the one that Last Run names, by the same two numbers it is recognised by
    // later.
    ASSERT_EQ(KeepAsLastRun(named.seconds, named.miles), 0);
    AnswerMessageBoxes();

    OpenUpdateScreen(named);
    SetField(PBKDLG10_MINUTES, "41");
    Press(pb::VK_RETURN);
    // 41 minutes are 2460 seconds. The row must follow the change, or it would no longer match any
    // stored run and a later delete would not recognise it.
    EXPECT_EQ(lastRunRow(), (std::pair{2460.0, 4.0}));
    // The value in memory has to move together with the stored row.
    EXPECT_EQ(LastRunSeconds, 2460.0);

    Press(pb::VK_ESCAPE);
    OpenUpdateScreen(named);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    EXPECT_EQ(lastRunRow(), (std::pair{latest.seconds, latest.miles}));

    // A run that is not the last run leaves it alone.
    Press(pb::VK_ESCAPE);
    OpenUpdateScreen(older);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    EXPECT_EQ(lastRunRow(), (std::pair{latest.seconds, latest.miles}));

    Press(pb::VK_ESCAPE);
    OpenUpdateScreen(latest);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    // This was the only run left, so both the row and the values in memory fall back to zero.
    EXPECT_EQ(lastRunRow(), (std::pair{0.0, 0.0}));
    EXPECT_EQ(LastRunMiles, 0.0);
}

TEST_F(EventUpdateTest, CancelChangesNothingAndHelpAsksForItsHelp) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    // The text is valid and differs from the stored 30 minutes, so only Cancel's discarding it
    // keeps the run at 1800 seconds.
    SetField(PBKDLG10_MINUTES, "45");
    CollectMainWindowCommands();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_HELP));
    driver.RunUntilIdle();
    // Asking for help leaves the title due to be drawn again at the next paint.
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_CANCEL));
    driver.RunUntilIdle();
    EXPECT_EQ(mainWindowCommands, (std::vector<int32_t>{HELP_UPDATE_DELETE, SCREEN_MAIN_MENU}));
    EXPECT_EQ(Stored(run)->seconds, 1800.0);
}

// The table's file goes away under the screen: Update and Delete say so, change nothing, and
// keep what was typed; once the table is back, Update works.
TEST_F(EventUpdateTest, AFailedUpdateOrDeleteIsSaidAndTheScreenKeepsWhatWasTyped) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    OpenUpdateScreen(run);
    SetField(PBKDLG10_MINUTES, "45");
    SetField(PBKDLG10_NAME, "Hills");
    // Closing the table behind the open screen makes both the update and the delete fail in the
    // store.
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, Store), 0);
    AnswerMessageBoxes();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_UPDATE));
    driver.RunUntilIdle();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    // Three boxes in order: the failed update, the question before the delete, and the failed
    // delete. The question still comes because the run's details are already known to the screen.
    ASSERT_EQ(messageBoxes.size(), 3u);
    EXPECT_NE(messageBoxes[1].find("Delete the run of"), std::string::npos) << messageBoxes[1];
    EXPECT_NE(
        messageBoxes[0].find("The change to this run was not saved because the table is not open."),
        std::string::npos)
        << messageBoxes[0];
    EXPECT_NE(messageBoxes[0].find("what you typed is still on the screen"), std::string::npos);
    EXPECT_NE(messageBoxes[2].find("This run was not deleted because the table is not open."),
              std::string::npos)
        << messageBoxes[2];
    ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_MINUTES), "45");
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_NAME), "Hills");

    // The path is given again before the table is reopened; the run must then be found as it was.
    ASSERT_TRUE(SetTablePath(Store, TablePath()));
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, Store), 0);
    EXPECT_EQ(Stored(run)->seconds, 1800.0);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_UPDATE));
    driver.RunUntilIdle();
    EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    EXPECT_GE(TimesDrawn("The run of May 18, 2024 was changed."), 1u);
    // 45 minutes are 2700 seconds, taken from the text typed before the failures and never entered
    // again.
    EXPECT_EQ(Stored(run)->seconds, 2700.0);
    EXPECT_EQ(Stored(run)->route, "Hills");
    // Still the three earlier boxes, so the successful update raised none.
    EXPECT_EQ(messageBoxes.size(), 3u);
    EXPECT_TRUE(TotalsAreRight());
}

// The store rolls an update back when a total of the event is missing; the runner hears why.
TEST_F(EventUpdateTest, AnUpdateThatFindsATotalMissingChangesNothingAndSaysWhy) {
    const EventRecord run = StoreRun(124, 4, 18, 1800.0, 3.0);
    // The total is removed after the run was stored, so the run itself is intact and only
    // adjusting its totals can fail.
    DeleteTotalsByHand(RecordType::YearTotal);
    OpenUpdateScreen(run);
    // 80 minutes for 3.5 miles raise no question about an unlikely run, so the single box below is
    // the failure message.
    SetField(PBKDLG10_MINUTES, "1:20");
    SetField(PBKDLG10_DISTANCE, "3.5");
    AnswerMessageBoxes();
    Press(pb::VK_RETURN);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("The change to this run was not saved because a total it "
                                   "changes is missing from the table."),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DISTANCE), "3.5");
    const std::optional<EventRecord> stored = Stored(run);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->seconds, 1800.0);
    EXPECT_EQ(stored->miles, 3.0);
    EventRecord yearTotal;
    yearTotal.type = RecordType::YearTotal;
    yearTotal.year = 124;
    // The search returns 0 even though the total is gone and leaves another record in yearTotal.
    // Only the type tells whether the total was found, so it is compared to show that the failed
    // update did not create one.
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, yearTotal), 0);
    EXPECT_NE(yearTotal.type, RecordType::YearTotal);
}

TEST_F(EventUpdateTest, ARunNoLongerStoredIsSaidAndNothingElseIsOpenedForChange) {
    StoreRun(124, 4, 19, 1800.0, 3.0);
    EventRecord gone = StoreRun(124, 4, 18, 1800.0, 3.0);
    // No second run exists on May 18. The run on May 19 lies close after the missing one, and a
    // search that settles for a neighbour must not open it for change.
    gone.number = 2;
    AnswerMessageBoxes();
    // The screen is asked for but not expected to open, so the checks are on the message and the
    // main menu.
    AskForUpdateScreen(gone);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("This run cannot be changed because it is no longer in the "
                                   "table."),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    EXPECT_TRUE(TotalsAreRight());
}

// Started on a read-only log, so not at the main menu of a writable one.
using ReadOnlyUpdateTest = EventScreenTest;

// Said before anything can be typed, and the main menu comes back; the tables stay as they were.
TEST_F(ReadOnlyUpdateTest, AReadOnlyLogIsSaidBeforeAChangeIsTyped) {
    ASSERT_NO_FATAL_FAILURE(MakeReadOnlyLogWithARunToday());
    // Read before the program starts on the log, so starting up must leave the table's bytes
    // unchanged as well.
    const std::string before = ReadFileBytes(directory / "JOGTABLE.db");
    AnswerMessageBoxes();
    StartIntoMainMenu();
    // Drops what was said at the start, so the single box below belongs to the update screen.
    messageBoxes.clear();
    // Sets by hand what choosing a run in the list would set. The week has to agree with the date,
    // as it is part of what names the run.
    ChosenYear = WorkYear;
    ChosenMonth = WorkMonth;
    ChosenDay = WorkDay;
    ChosenWeek = WeekOfYear(WorkYear, WorkMonth, WorkDay);
    ChosenNumber = 1;
    PostToMain(pb::WM_COMMAND, SCREEN_UPDATE_DELETE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("No run can be changed or deleted because the log is "
                                   "read-only."),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole table, which EXPECT_EQ
    // would do.
    EXPECT_TRUE(ReadFileBytes(directory / "JOGTABLE.db") == before) << "the table changed";
}

TEST(StoreFailureReasonTest, SaysTheStoresReasonInPlainWords) {
    // The reasons carry no capital and no full stop because they are placed after "because" in a
    // longer sentence, as the last check shows.
    EXPECT_EQ(StoreFailureReason(static_cast<int32_t>(engine::ErrorCode::DiskFull)),
              "the disk is full");
    EXPECT_EQ(StoreFailureReason(static_cast<int32_t>(engine::ErrorCode::TableLocked)),
              "another program is using the log");
    EXPECT_EQ(StoreFailureReason(static_cast<int32_t>(engine::ErrorCode::TableNotOpen)),
              "the table is not open");
    EXPECT_EQ(StoreFailureReason(static_cast<int32_t>(engine::ErrorCode::NoSuchKey)),
              "a total it changes is missing from the table");
    EXPECT_EQ(NotSavedText("The run was not saved", "the disk is full", "Nothing changed."),
              "The run was not saved because the disk is full.\n\nNothing changed.");
}

// The summary's note after an Update or a Delete lies inside the screen area, which every screen
// clears: September has the longest month name.
TEST_F(EventUpdateTest, TheSummarysNoteAfterAnUpdateOrADeleteLiesInsideTheScreenArea) {
    const EventRecord changed = StoreRun(126, 8, 30, 1800.0, 3.0);
    const EventRecord deleted = StoreRun(126, 8, 29, 1800.0, 3.0);
    // Checks every drawing of the note against the left and right bounds. A fatal failure in here
    // leaves only the lambda, not the test.
    const auto expectInside = [this](std::string_view note) {
        const auto drawn = driver.RecordingOf(MainWindow).FindText(note);
        ASSERT_FALSE(drawn.empty()) << note;
        for (const pb::DrawOperation* text : drawn) {
            EXPECT_GE(text->rect.left, 10) << note;
            EXPECT_LE(text->rect.right, 620) << note;
        }
    };
    OpenUpdateScreen(changed);
    SetField(PBKDLG10_MINUTES, "31");
    // Cleared before the press, so the note is looked for only in what is drawn from here on.
    driver.ClearRecording();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_UPDATE));
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    expectInside(SummaryNote);
    Press(pb::VK_ESCAPE);

    OpenUpdateScreen(deleted);
    // While the question waits, its button has the focus, so the parent of the focused window is
    // the box in which Yes is clicked.
    driver.SetIdleHook([this] { driver.ClickControl(pb::GetParent(pb::GetFocus()), pb::IDYES); });
    driver.ClearRecording();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG10_DELETE));
    driver.RunUntilIdle();
    // Taken out once the question is answered, so that later idle moments do not click in whatever
    // window then holds the focus.
    driver.SetIdleHook({});
    ASSERT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    // The date proves that the note is the one for the deleted run and not left over from the
    // update of September 30.
    EXPECT_NE(SummaryNote.find("September 29, 2026"), std::string::npos) << SummaryNote;
    expectInside(SummaryNote);
}

} // namespace
} // namespace eventtest
