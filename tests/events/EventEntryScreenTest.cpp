#include "events/EventEntryScreen.h"

#include "resources/PBKDLG01.h"
#include "resources/PBKDLG04.h"
#include "state/LimitsState.h"
#include "tests/events/EventFixture.h"
#include "tests/support/FileFaults.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace eventtest {
namespace {

using EventEntryTest = EventScreenTest;

// Takes the year from 1900 and the month from 0, as the date list does: 100, 1, 29 is the leap day
// of 2000.
TEST(EventEntryTitleTest, DaysBelowTenCarryASecondBlank) {
    EXPECT_EQ(EventEntryTitle(92, 2, 5), "Add Event Statistics for March  5, 1992");
    EXPECT_EQ(EventEntryTitle(100, 1, 29), "Add Event Statistics for Febuary 29, 2000");
}

// One run as typed and as it must be stored. An empty string leaves its field empty, and
// expectedMiles is in miles even when the distance is typed in kilometres.
struct SaveCase {
    const char* name;
    std::string minutes;
    std::string seconds;
    std::string distance;
    bool isKilometres;
    double expectedSeconds;
    double expectedMiles;
};

class EventSaveTest : public EventScreenTest, public ::testing::WithParamInterface<SaveCase> {};

// Follows one accepted run to the three places that must agree: the event table, the last run in
// the limits table, and the last run in memory. The doubles are compared exactly, so a change in
// the order of the conversion's arithmetic can fail here by the last bit.
TEST_P(EventSaveTest, AcceptStoresTheConvertedEventAndItsLastRun) {
    OpenEventEntry();
    const SaveCase& c = GetParam();
    SetField(PBKDLG03_MINUTES, c.minutes);
    SetField(PBKDLG03_SECONDS, c.seconds);
    SetField(PBKDLG03_DISTANCE, c.distance);
    if (c.isKilometres) {
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG03_KILOMETRES));
        driver.RunUntilIdle();
    }
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> event = StoredEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->seconds, c.expectedSeconds);
    EXPECT_EQ(event->miles, c.expectedMiles);
    EXPECT_EQ(event->flag, 0);
    // The record's type picks the row to search for; the search fills in the rest.
    LimitsRecord lastRun{.type = LIMITS_PACE_ROW};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, lastRun), 0);
    EXPECT_EQ(lastRun.distances[LAST_RUN_SECONDS_STEP], c.expectedSeconds);
    EXPECT_EQ(lastRun.distances[LAST_RUN_MILES_STEP], c.expectedMiles);
    // The last run shares its row with the paces, so storing it must change its two steps in
    // distances and leave the times as they were.
    EXPECT_EQ(lastRun.times, DEFAULT_PACES);
    EXPECT_EQ(LastRunSeconds, c.expectedSeconds);
    EXPECT_EQ(LastRunMiles, c.expectedMiles);
    // The summary follows.
    EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
}

// The colons decide the units: two parts are hours and minutes, three are days, hours and minutes.
// So "1:30" with 15 seconds is 5400 + 15 = 5415, and "1:00:05" with 7 is 86400 + 300 + 7 = 86707.
// A fraction counts as part of a minute, 90.5 x 60 = 5430, and reading stops at a blank, so "1 5"
// is one minute.
INSTANTIATE_TEST_SUITE_P(
    Conversions, EventSaveTest,
    ::testing::Values(SaveCase{"HoursMinutesAndSeconds", "1:30", "15", "3", false, 5415.0, 3.0},
                      SaveCase{"DaysHoursMinutes", "1:00:05", "7", "", false, 86707.0, 0.0},
                      SaveCase{"FractionOfMinutes", "90.5", "", "13.1", false, 5430.0, 13.1},
                      SaveCase{"DistanceAlone", "", "", "3", false, 0.0, 3.0},
                      SaveCase{"StopsAtTheBlank", "1 5", "", "", false, 60.0, 0.0},
                      SaveCase{"Kilometres", "45", "", "10", true, 2700.0, 6.213636363636365}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(UnlikelyRunQuestionTest, AsksOnlyAboutRunsOfAnUnlikelyPaceOrOverADay) {
    const auto ask = [](std::string minutes, std::string seconds, double miles) {
        EventEntryTexts texts;
        texts.minutes = minutes;
        texts.seconds = seconds;
        return UnlikelyRunQuestion(texts, DurationSeconds(minutes, seconds), miles);
    };
    EXPECT_EQ(ask("45:30", "", 5 * MilesPerKilometre),
              "45:30 in Minutes is 45 hours 30 minutes: 1:21:30:00 for 3.1068181818 miles, "
              "14:38:42.8 a mile.\nFor 45 minutes 30 seconds, type 45 in Minutes and 30 in "
              "Seconds.\nSave it as it is?");
    EXPECT_EQ(ask("3", "", 1.0), "This run is 3:00 for 1 mile, 3:00 a mile.\nSave it as it is?");
    EXPECT_EQ(ask("1:01", "", 1.0),
              "1:01 in Minutes is 1 hour 1 minute: 1:01:00 for 1 mile, 1:01:00 a mile.\nFor 1 "
              "minute 1 second, type 1 in Minutes and 1 in Seconds.\nSave it as it is?");
    // A time under a second is no run for any distance, whatever its pace comes to.
    EXPECT_EQ(ask("", "0.5", 0.001),
              "This run is :00.5 for 1.e-003 mile, 8:20 a mile.\nSave it as it is?");
    EXPECT_EQ(ask("1:00:30", "", 100.0),
              "1:00:30 in Minutes is 1 day 0 hours 30 minutes: 1:00:30:00 for 100 miles, "
              "14:42 a mile.\nSave it as it is?");
    // Inside the likely paces and a day, or without a time or a distance: nothing to ask.
    for (const auto& [minutes, seconds, miles] :
         {std::tuple{"3", "30", 1.0}, std::tuple{"60", "", 1.0}, std::tuple{"45:30", "", 0.0},
          std::tuple{"", "", 3.0}, std::tuple{"24:00", "", 24.0}, std::tuple{"1:30", "", 13.1}}) {
        EXPECT_EQ(ask(minutes, seconds, miles), std::nullopt) << minutes << " " << miles;
    }
}

// A distance typed in kilometres is asked about in kilometres.
TEST(UnlikelyRunQuestionTest, SpeaksInTheUnitTheDistanceWasTypedIn) {
    EventEntryTexts texts;
    texts.minutes = "45:30";
    texts.unit = calendar::DistanceUnit::Kilometres;
    EXPECT_EQ(UnlikelyRunQuestion(texts, DurationSeconds("45:30", ""), 5 * MilesPerKilometre),
              "45:30 in Minutes is 45 hours 30 minutes: 1:21:30:00 for 5 kilometers, "
              "9:06:00 a kilometer.\nFor 45 minutes 30 seconds, type 45 in Minutes and 30 in "
              "Seconds.\nSave it as it is?");
}

// The watch's 45:30 is asked about; No (Enter) keeps the fields as typed, Yes stores the run.
TEST_F(EventEntryTest, AnUnlikelyRunIsAskedAboutAndStoredOnlyOnYes) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "45:30");
    SetField(PBKDLG03_DISTANCE, "5");
    pb::SetFocus(Item(PBKDLG03_DISTANCE));
    AnswerMessageBoxes();
    Press(pb::VK_RETURN);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_TRUE(messageBoxes[0].starts_with("Check the run: 45:30 in Minutes is 45 hours 30 "
                                            "minutes"))
        << messageBoxes[0];
    ASSERT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
    EXPECT_FALSE(HasAnyEvent());
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG03_MINUTES), "45:30");
    // The question was about the time: the caret waits in Minutes to put it right.
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));

    driver.SetIdleHook([this] { driver.ClickControl(pb::GetParent(pb::GetFocus()), pb::IDYES); });
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> event = StoredEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->seconds, 163800.0);
}

// A pace no runner runs, typed as plain minutes, is most often a distance in the wrong unit or
// with a digit too many: after No the caret waits in Distance.
TEST_F(EventEntryTest, NoToAQuestionAboutThePaceLeavesTheCaretInDistance) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "30");
    SetField(PBKDLG03_DISTANCE, "100");
    pb::SetFocus(Item(PBKDLG03_ACCEPT));
    AnswerMessageBoxes();
    Press(pb::VK_RETURN);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_FALSE(HasAnyEvent());
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_DISTANCE));
}

// While the question waits, the runner clicks the main window and the screen's Cancel under the
// box: the click on the screen goes nowhere, and the main window's activation goes to the box,
// which keeps the keyboard, so Enter answers it.
TEST_F(EventEntryTest, ActivatingTheMainWindowWhileAQuestionWaitsActivatesTheQuestion) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "45:30");
    SetField(PBKDLG03_DISTANCE, "5");
    const pb::WindowId screen = ActiveScreen;
    pb::WindowId box = pb::NO_WINDOW;
    int32_t step = 0;
    bool isStillWaiting = false;
    driver.SetIdleHook([&] {
        switch (step++) {
        case 0:
            box = pb::GetParent(pb::GetFocus());
            driver.ActivateHost(MainWindow);
            driver.Click(MainWindow, {590, 380});
            driver.ClickControl(screen, PBKDLG03_CANCEL);
            break;
        case 1:
            EXPECT_EQ(pb::GetRootWindow(pb::GetFocus()), box);
            EXPECT_EQ(driver.Backend().FocusedHost(), pb::GetHostWindow(box).value_or(0));
            driver.PressKey(pb::VK_RETURN);
            break;
        default:
            isStillWaiting = true;
            driver.ClickControl(box, pb::IDNO);
            break;
        }
    });
    Press(pb::VK_RETURN);
    driver.SetIdleHook({});
    EXPECT_NE(box, pb::NO_WINDOW);
    EXPECT_FALSE(isStillWaiting) << "Enter did not reach the question";
    EXPECT_FALSE(pb::IsWindow(box));
    EXPECT_FALSE(HasAnyEvent());
    EXPECT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
}

// A run refused as a whole, with the sentence it must be refused with. The typed texts are also
// what the fields must still hold afterwards.
struct RefusalCase {
    const char* name;
    std::string minutes;
    std::string distance;
    std::string reason;
};

class RunRefusalTest : public EventScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

// Fields that pass their checks can still make no run, or none a runner can have run: said in
// the banner's place, nothing stored, the texts kept.
TEST_P(RunRefusalTest, AcceptRefusesARunOutOfBoundsInPlainWords) {
    OpenEventEntry();
    const RefusalCase& c = GetParam();
    SetField(PBKDLG03_MINUTES, c.minutes);
    SetField(PBKDLG03_DISTANCE, c.distance);
    // Drops what was drawn while the fields were filled, so the count below covers just what
    // Accept draws.
    driver.ClearRecording();
    Press(pb::VK_RETURN);
    ASSERT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
    EXPECT_FALSE(HasAnyEvent());
    const auto said = driver.RecordingOf(ActiveScreen).FindText(c.reason);
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(
        driver.RecordingOf(ActiveScreen).Texts());
    // The same point as the invalid input banner's, which the test with an invalid field checks
    // too.
    EXPECT_EQ(said[0]->points.at(0), (pb::Point{8, 300}));
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG03_MINUTES), c.minutes);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG03_DISTANCE), c.distance);
}

// Each bound is passed by a small step: "7:00:01" is seven days and one minute, 1000.1 is a tenth
// of a mile too far, 0.0009 is just under a thousandth. Typed zeros count as nothing typed and get
// the same sentence as empty fields.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RunRefusalTest,
    ::testing::Values(
        RefusalCase{"EveryFieldEmpty", "", "", "Type the time or the distance of the run."},
        RefusalCase{"ZerosTyped", "0", "0.0", "Type the time or the distance of the run."},
        RefusalCase{"OverAWeek", "7:00:01", "",
                    "This run cannot be saved: the time is over 7 days."},
        RefusalCase{"OverAThousandMiles", "", "1000.1",
                    "This run cannot be saved: the distance is over 1,000 miles."},
        RefusalCase{"UnderAThousandthOfAMile", "30", "0.0009",
                    "This run cannot be saved: the distance is under 0.001 mile."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Once every field is right again the banner goes, and what lay under it is drawn again.
TEST_F(EventEntryTest, TheBannerIsClearedOnceEveryFieldIsValidAgain) {
    // Two fields are wrong at first, yet the banner is drawn once. Correcting both must remove
    // their messages as well as the banner.
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "4x");
    SetField(PBKDLG03_DISTANCE, "4y");
    Press(pb::VK_RETURN);
    ASSERT_EQ(driver.RecordingOf(ActiveScreen).FindText(INVALID_INPUT_BANNER).size(), 1u);
    // Counts the pure red pixels of the finished frame. A recording lists what was drawn, while
    // the frame shows what still stands after later drawing.
    const auto redPixels = [this] {
        const pb::Surface* frame = driver.Frame(MainWindow);
        const uint32_t red = pb::Surface::Pack(pb::Rgb{255, 0, 0});
        return frame == nullptr ? 0 : std::ranges::count(frame->Pixels(), red);
    };
    SetField(PBKDLG03_MINUTES, "45");
    SetField(PBKDLG03_DISTANCE, "4");
    EXPECT_EQ(redPixels(), 0) << "a message or the banner still stands";
    // A second round with one wrong field: the banner must come back on Accept and go again, so
    // clearing it cannot be a thing that works once.
    SetField(PBKDLG03_DISTANCE, "4z");
    Press(pb::VK_RETURN);
    SetField(PBKDLG03_DISTANCE, "4");
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(EventEntryTest, OpensWithTheTitleMilesAndTheCaretInMinutes) {
    OpenEventEntry();
    EXPECT_EQ(TimesDrawn(EventEntryTitle(WorkYear, WorkMonth, WorkDay)), 1u);
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG03_MILES), true);
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG03_KILOMETRES), false);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));
    EXPECT_EQ(RepaintState, Repaint::AtNext);
}

// The checked unit is a stop of its own after Distance, and the arrows switch it.
TEST_F(EventEntryTest, TabWalksTheFieldsInEntryOrder) {
    OpenEventEntry();
    // Starts with the control focused on opening, so eight Tabs give the nine stops expected.
    // Kilometres is missing from them because the pair of units is one stop, held by the checked
    // button.
    std::vector<pb::WindowId> visited{pb::GetFocus()};
    for (int i = 0; i < 8; ++i) {
        Press(pb::VK_TAB);
        visited.push_back(pb::GetFocus());
    }
    const std::vector<pb::WindowId> expected = {
        Item(PBKDLG03_MINUTES),  Item(PBKDLG03_SECONDS), Item(PBKDLG03_NAME),
        Item(PBKDLG03_DISTANCE), Item(PBKDLG03_MILES),   Item(PBKDLG03_DESCRIPTION),
        Item(PBKDLG03_ACCEPT),   Item(PBKDLG03_HELP),    Item(PBKDLG03_CANCEL)};
    EXPECT_EQ(visited, expected);
}

TEST_F(EventEntryTest, TheKeyboardChoosesKilometresBetweenDistanceAndDescription) {
    OpenEventEntry();
    // Minutes to Seconds, to Name, to Distance.
    for (int i = 0; i < 3; ++i) {
        Press(pb::VK_TAB);
    }
    driver.TypeText("10");
    Press(pb::VK_TAB);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MILES));
    Press(pb::VK_DOWN);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_KILOMETRES));
    EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG03_KILOMETRES), true);
    Press(pb::VK_TAB);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_DESCRIPTION));
    // Going back lands on Kilometres and not on Miles, which shows that the stop moves with the
    // checked unit.
    Press(pb::VK_TAB, pb::KEY_SHIFT);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_KILOMETRES));
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> event = StoredEvent();
    ASSERT_TRUE(event.has_value());
    // No time is typed, so there is no pace to ask about and the run is stored at once.
    EXPECT_EQ(event->miles, 6.213636363636365);
}

// Typed as a user would, Enter pressed in the Description field.
TEST_F(EventEntryTest, TypedRunWithEnterInTheDescriptionIsStoredWhole) {
    OpenEventEntry();
    // Long enough to show a limit in the field or a cut in the stored record, as the whole text is
    // compared.
    const std::string description(250, 'w');
    // Each text is followed by a Tab, so the loop fills Minutes, Seconds and Name and leaves the
    // focus in Distance. 1:15 and 30 seconds make 4500 + 30 = 4530.
    for (const char* text : {"1:15", "30", "Park loop"}) {
        driver.TypeText(text);
        Press(pb::VK_TAB);
    }
    driver.TypeText("5");
    Press(pb::VK_TAB); // onto the unit
    Press(pb::VK_TAB);
    driver.TypeText(description);
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> event = StoredEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->seconds, 4530.0);
    EXPECT_EQ(event->miles, 5.0);
    EXPECT_EQ(event->route, "Park loop");
    EXPECT_EQ(event->description, description);
}

// The refusal must keep the typed text and leave the screen usable: correcting the one field and
// pressing Enter again stores 45 x 60 = 2700 seconds.
TEST_F(EventEntryTest, AcceptWithAnInvalidFieldStoresNothingUntilItIsCorrected) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "4x");
    driver.ClearRecording();
    Press(pb::VK_RETURN);
    EXPECT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
    EXPECT_FALSE(HasAnyEvent());
    const auto banner = driver.RecordingOf(ActiveScreen).FindText(INVALID_INPUT_BANNER);
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0]->points.at(0), (pb::Point{8, 300}));
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG03_MINUTES), "4x");

    SetField(PBKDLG03_MINUTES, "45");
    Press(pb::VK_RETURN);
    const std::optional<EventRecord> event = StoredEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->seconds, 2700.0);
}

// The banner lies partly over the Description field; the fields repaint only their caret and
// selection as the focus passes, so the banner stays whole until the screen is drawn again.
TEST_F(EventEntryTest, TheBannerStaysWhileTabWalksEveryField) {
    // The description is filled before the wrong minutes are accepted, so the banner is drawn over
    // a field with text in it, and a full repaint of that field would take red pixels away.
    OpenEventEntry();
    SetField(PBKDLG03_DESCRIPTION, "Along the river");
    SetField(PBKDLG03_MINUTES, "4x");
    Press(pb::VK_RETURN);
    const auto redPixels = [this] {
        const pb::Surface* frame = driver.Frame(MainWindow);
        const uint32_t red = pb::Surface::Pack(pb::Rgb{255, 0, 0});
        return frame == nullptr ? 0 : std::ranges::count(frame->Pixels(), red);
    };
    const auto shown = redPixels();
    // Rules out a missing frame or banner, either of which would count 0 and make every comparison
    // in the loop hold.
    ASSERT_GT(shown, 0);
    // Nine Tabs, one for each stop, bring the focus back to where it began; the check after the
    // loop confirms the round was complete.
    for (int i = 0; i < 9; ++i) {
        Press(pb::VK_TAB);
        EXPECT_EQ(redPixels(), shown) << "after Tab " << i + 1 << " on control "
                                      << pb::GetWindowId(pb::GetFocus()).value_or(0);
    }
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES)) << "round every stop";
}

// The minutes typed here are valid, so it is the cancelling, not a refused field, that keeps the
// table empty.
TEST_F(EventEntryTest, CancelStoresNothingAndReturnsToTheMainMenu) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "45");
    Press(pb::VK_ESCAPE);
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    EXPECT_FALSE(HasAnyEvent());
}

// A save that fails is said in plain words, the run stays on the screen as typed, and Accept
// saves it once the cause is gone.
class FailedSaveTest : public EventEntryTest {
  protected:
    // 4530 seconds over 5 miles is 906 a mile, or 15:06. That is a likely pace, so no question
    // about the run adds to the message boxes the tests count.
    void TypeRun() {
        SetField(PBKDLG03_MINUTES, "1:15");
        SetField(PBKDLG03_SECONDS, "30");
        SetField(PBKDLG03_NAME, "Park loop");
        SetField(PBKDLG03_DISTANCE, "5");
        SetField(PBKDLG03_DESCRIPTION, "Windy");
    }

    // Compares all five texts with those of TypeRun; a change there has to be made here too.
    void ExpectRunStillTyped() {
        ASSERT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept")) << "the entry screen closed";
        for (const auto& [id, text] :
             {std::pair{PBKDLG03_MINUTES, "1:15"}, std::pair{PBKDLG03_SECONDS, "30"},
              std::pair{PBKDLG03_NAME, "Park loop"}, std::pair{PBKDLG03_DISTANCE, "5"},
              std::pair{PBKDLG03_DESCRIPTION, "Windy"}}) {
            EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, id).value_or(""), text) << id;
        }
    }

    // Accept, with the one message it must show; the screen and the table are checked after.
    void AcceptAndExpectMessage(std::string_view sentence) {
        // The list is emptied just before the key press, so boxes from opening the screens do not
        // count. A fatal failure in here returns from this helper alone, which is why callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        AnswerMessageBoxes();
        messageBoxes.clear();
        Press(pb::VK_RETURN);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_TRUE(messageBoxes[0].starts_with("Not saved: ")) << messageBoxes[0];
        EXPECT_NE(messageBoxes[0].find(sentence), std::string::npos) << messageBoxes[0];
    }

    // The second half of a failed save: the same screen, untouched since, must now store the run
    // without a word and move on to the summary.
    void AcceptAndExpectStored() {
        messageBoxes.clear();
        Press(pb::VK_RETURN);
        // The message is built only when the check fails, and then the list has a first entry, so
        // the index is in range.
        EXPECT_TRUE(messageBoxes.empty()) << messageBoxes[0];
        EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
        const std::optional<EventRecord> event = StoredEvent();
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->seconds, 4530.0);
        EXPECT_EQ(event->description, "Windy");
        EXPECT_EQ(LastRunSeconds, 4530.0);
    }
};

// Another program holds the event table locked: Accept waits for it a moment, then says so.
TEST_F(FailedSaveTest, ALockedLogIsSaidAndTheRunIsSavedOnceTheLockIsGone) {
    OpenEventEntry();
    TypeRun();
    // Taken after the screen is open and the run typed, so that the lock meets the save and not
    // the opening of the log.
    WriteLockHolder otherProgram(directory / "JOGTABLE.db");
    ASSERT_NO_FATAL_FAILURE(
        AcceptAndExpectMessage("This run was not saved because another program is using the log."));
    ExpectRunStillTyped();
    // A run that was not stored must not become the last run either.
    EXPECT_EQ(LastRunSeconds, 0.0);
    otherProgram.Release();
    // The table is asked once the lock is gone; an event here would mean that the failed Accept
    // had written after all, and the next one would store the run twice.
    EXPECT_FALSE(HasAnyEvent());
    AcceptAndExpectStored();
}

TEST_F(FailedSaveTest, AFullDiskIsSaidAndTheRunIsSavedOnceThereIsRoom) {
    const SmallDisk disk("1m");
    // Where the small disk cannot be set up the test is skipped with the reason, not failed.
    if (!disk.Failure().empty()) {
        GTEST_SKIP() << disk.Failure();
    }
    // Has to come before the screens are opened, so that the log is created on the small disk.
    programDirectory = disk / "";
    OpenEventEntry();
    TypeRun();
    // Filled last: the tables are created while there is still room, and the save is the step that
    // runs out of it.
    FillDisk(disk / "filler");
    ASSERT_NO_FATAL_FAILURE(
        AcceptAndExpectMessage("This run was not saved because the disk is full."));
    ExpectRunStillTyped();
    EXPECT_FALSE(HasAnyEvent());
    std::filesystem::remove(disk / "filler");
    AcceptAndExpectStored();
}

// Any other failure is said with the store's own sentence.
TEST_F(FailedSaveTest, AClosedTableIsSaidInTheStoresWords) {
    OpenEventEntry();
    TypeRun();
    // Closes the event table behind the screen's back, a failure that is neither a lock nor a full
    // disk, so the sentence has to come from the store.
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, Store), 0);
    ASSERT_NO_FATAL_FAILURE(AcceptAndExpectMessage("This run was not saved because the table"));
    ExpectRunStillTyped();
}

// The run is stored but row 657 is locked: said, and the summary follows, since a second Accept
// would store the run twice; the last run stays the one before.
TEST_F(FailedSaveTest, ALastRunThatCannotBeWrittenIsSaidAndTheSummaryFollows) {
    OpenEventEntry();
    TypeRun();
    // Locks the limits table alone; the event table stays free, so the first of the two writes
    // succeeds and the second fails.
    WriteLockHolder otherProgram(directory / "JOGUSER.db");
    ASSERT_NO_FATAL_FAILURE(AcceptAndExpectMessage("This run was saved, but not kept as the last "
                                                   "run because another program is using the "
                                                   "log."));
    EXPECT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    EXPECT_TRUE(StoredEvent().has_value());
    EXPECT_EQ(LastRunSeconds, 0.0);
    otherProgram.Release();
    // Reads the row back after the release, so that the stored last run is checked as well as the
    // one in memory.
    LimitsRecord lastRun{.type = LIMITS_PACE_ROW};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, lastRun), 0);
    EXPECT_EQ(lastRun.distances[LAST_RUN_SECONDS_STEP], 0.0);
}

// The log is said to be read-only before anything is typed, and the main menu comes back.
TEST_F(EventEntryTest, AReadOnlyLogIsSaidBeforeARunIsTyped) {
    ASSERT_NO_FATAL_FAILURE(MakeReadOnlyLogWithARunToday());
    AnswerMessageBoxes();
    OpenDateSelection();
    // Forgets what was said while the date screen opened; the one box counted below belongs to the
    // Enter that would otherwise open the entry.
    messageBoxes.clear();
    Press(pb::VK_RETURN);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("No run can be added because the log is read-only."),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
}

// Damage found by the background check is said as the notice is left, and a run typed all the
// same is refused in plain words and kept on the screen; the damaged table is not written.
TEST_F(FailedSaveTest, ADamagedLogIsSaidWhenTheNoticeIsLeftAndNeverWritten) {
    ASSERT_NO_FATAL_FAILURE(MakeDamagedLog());
    // The bytes are taken before the program opens the log, so a write at any later step, opening
    // included, shows in the comparison at the end.
    const std::string before = ReadFileBytes(directory / "JOGTABLE.db");
    AnswerMessageBoxes();
    OpenEventEntry();
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("The table " + (directory / "JOGTABLE.db") + " is damaged."),
              std::string::npos)
        << messageBoxes[0];
    // The box names the damaged table and must leave out the other one.
    EXPECT_EQ(messageBoxes[0].find("JOGUSER.db"), std::string::npos) << messageBoxes[0];
    EXPECT_NE(messageBoxes[0].find("The log is damaged"), std::string::npos) << messageBoxes[0];

    TypeRun();
    ASSERT_NO_FATAL_FAILURE(
        AcceptAndExpectMessage("This run was not saved because the log is damaged."));
    ExpectRunStillTyped();
    // Compared inside EXPECT_TRUE so that a failure prints the short sentence and not the bytes of
    // two whole tables.
    EXPECT_TRUE(ReadFileBytes(directory / "JOGTABLE.db") == before) << "the damaged table changed";
}

} // namespace
} // namespace eventtest
