/*
 * Opens the limits screen, types and clicks in it as a runner would, and checks its texts, fault
 * messages, stored rows and the scales in memory. Most tests hand a list of steps to
 * RunLimitsScreen, which plays them one at a time while the screen's own loop is idle and returns
 * once the screen has closed. Accept writes the rows to the store, and the main menu then reads
 * them back into the shared scales, so a test can compare the table with memory after a run. The
 * scales, unit and field statuses are globals shared with the program, so a comparison with
 * earlier values needs a copy taken beforehand. Each script has to end by closing the screen.
 */
#include "limits/LimitsScreen.h"

#include "limits/LimitChecks.h"
#include "platform/Backend.h"
#include "platform/help/HelpViewer.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG11.h"
#include "state/LimitsState.h"
#include "store/StoreError.h"
#include "tests/shell/ProgramFixture.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using LimitsRows = std::array<LimitsRecord, LIMITS_ROW_COUNT>;

constexpr int32_t EVENT_MINIMUM_TIME = PBKDLG11_EVENT_MINIMUM_TIME;
constexpr int32_t EVENT_MAXIMUM_TIME = PBKDLG11_EVENT_MAXIMUM_TIME;
constexpr int32_t EVENT_MINIMUM_DISTANCE = PBKDLG11_EVENT_MINIMUM_DISTANCE;
constexpr int32_t EVENT_MAXIMUM_DISTANCE = PBKDLG11_EVENT_MAXIMUM_DISTANCE;

// The program on the headless backend, at the main menu. The limits screen is modal: its loop
// runs inside the main window's handling of 1550, and each time it has nothing to do the next
// step of the script plays the user.
class LimitsScreenTest : public shelltest::ProgramTest {
  protected:
    // A stall that the driver reports becomes a test failure with its message, so a script that
    // leaves the screen open without a further step does not pass unnoticed.
    void SetUp() override {
        ProgramTest::SetUp();
        driver.SetStallHandler([](std::string_view message) { ADD_FAILURE() << message; });
        StartIntoMainMenu();
    }

    // The hook goes first, so that no step of a script can run while the base class takes the
    // program down.
    void TearDown() override {
        driver.SetIdleHook({});
        ProgramTest::TearDown();
    }

    // Leaves the main menu (its Escape opens nothing) and runs the limits screen through the
    // steps; the screen is expected to have closed by the last one.
    void RunLimitsScreen(std::vector<std::function<void()>> steps) {
        Press(pb::VK_ESCAPE);
        ASSERT_EQ(ActiveScreen, pb::NO_WINDOW);
        // Counts the steps begun, and the hook below reads and raises it. After the run it tells
        // how far the script got.
        size_t next = 0;
        // A step that only looks gives the loop nothing to do; the empty message wakes it for
        // the next one.
        driver.SetIdleHook([&] {
            if (next < steps.size()) {
                // The index is raised before the step runs. If a step itself lets the loop go idle
                // again, the hook goes on with the following step and does not repeat the same
                // one.
                steps[next++]();
                pb::PostMessage(MainWindow, pb::WM_NULL, 0, 0);
            }
        });
        PostToMain(pb::WM_COMMAND, SCREEN_LIMITS);
        // The hook refers to the steps and the counter of this call, so it must be gone before
        // they are.
        driver.SetIdleHook({});
        // A screen that closes early would leave the expectations of the remaining steps unchecked
        // without any failure, so the count is compared with the script's length.
        EXPECT_EQ(next, steps.size()) << "the screen closed before the script ended";
    }

    static std::string Text(int32_t id) {
        // A missing field gives a text that matches no expected value, so the comparison fails and
        // names the problem.
        return pb::GetDialogItemText(ActiveScreen, id).value_or("<no field>");
    }

    // As the program fills a field: its text-changed notification runs the check at once.
    static void SetField(int32_t id, std::string_view text) {
        ASSERT_TRUE(pb::SetDialogItemText(ActiveScreen, id, text)) << id;
    }

    // The statuses lie in the order of the field ids, so the distance from the first time field is
    // the index. The id must be that of a time or pace field.
    static int16_t TimeStatus(int32_t id) {
        return LimitFieldStatus[static_cast<size_t>(id - PBKDLG11_FIRST_TIME_FIELD)];
    }

    // Distances share the array with the times and begin at their own offset in it; passing a time
    // field's id here would read the wrong slot.
    static int16_t DistanceStatus(int32_t id) {
        return LimitFieldStatus[LIMIT_DISTANCE_STATUS_OFFSET +
                                static_cast<size_t>(id - PBKDLG11_FIRST_DISTANCE_FIELD)];
    }

    // What the message box showed since the recording was last cleared, label and message.
    bool IsMessageShown(std::string_view label, std::string_view message) const {
        // Looks for the two texts separately and anywhere in the recording. A test clears the
        // recording before the action it checks, since a message drawn earlier would satisfy this
        // too.
        const pb::DrawRecording& drawn = driver.RecordingOf(ActiveScreen);
        return !drawn.FindText(label).empty() && !drawn.FindText(message).empty();
    }

    // A failed click ends this helper but not the step that called it, so the expectations after
    // it still run.
    void ClickOn(int32_t id) { ASSERT_TRUE(driver.ClickControl(ActiveScreen, id)) << id; }

    // Reads the seven rows 651 to 657 in order: index 0 is the event, 1 to 5 are the day, week,
    // month, year and lifetime, and 6 is the pace. The unit's row 658 is not among them. Failures
    // are recorded without stopping, so a row that could not be read stays in the result.
    LimitsRows ReadRows() {
        LimitsRows rows{};
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].type = LIMITS_EVENT_ROW + static_cast<int32_t>(i);
            EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, rows[i]), 0) << i;
        }
        return rows;
    }

    bool IsMainMenuShown() const { return IsShown(PBKDLG01_ADD_EVENT, "Add Event"); }
};

// Copies of the three shared scales, taken before a run that makes the main menu load them again.
struct LimitScalesInMemory {
    PeriodScales<int32_t> times;
    PeriodScales<double> distances;
    Scale<int32_t> pace;
};

// Distances are compared exactly, with no tolerance: a row that was left alone must give back the
// very same numbers, not ones that went through a text and back.
bool SameRow(const LimitsRecord& a, const LimitsRecord& b) {
    return a.type == b.type && a.times == b.times && a.distances == b.distances;
}

// The longer periods are multiples of the event's limits. The event maximum of 6000 seconds gives
// 42000 for a week, shown as 11:40:00, and 360 times as much for a year, 2160000 seconds or 25
// days.
TEST_F(LimitsScreenTest, OpensOnTheScalesEndsWithNoFaultAndTheCaretInTheFirstField) {
    RunLimitsScreen({[&] {
                         EXPECT_EQ(Text(EVENT_MINIMUM_TIME), "10:00");
                         EXPECT_EQ(Text(EVENT_MAXIMUM_TIME), "1:40:00");
                         EXPECT_EQ(Text(PBKDLG11_WEEKLY_MAXIMUM_TIME), "11:40:00");
                         EXPECT_EQ(Text(PBKDLG11_YEARLY_MAXIMUM_TIME), "25:00:00:00");
                         EXPECT_EQ(Text(PBKDLG11_MINIMUM_MINUTES_PER_MILE), "1:30");
                         EXPECT_EQ(Text(PBKDLG11_MAXIMUM_MINUTES_PER_MILE), "10:30");
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "1.5");
                         EXPECT_EQ(Text(PBKDLG11_YEARLY_MAXIMUM_DISTANCE), "3780");
                         for (int16_t status : LimitFieldStatus) {
                             EXPECT_EQ(status, LIMIT_NO_FAULT);
                         }
                         // The lifetime values are kept although no field shows them.
                         EXPECT_EQ(LimitTimeValues[11], 3600.0 * 6000);
                         // Values lie in pairs, the minimum at an even index and its maximum right
                         // after it. Index 11 above is therefore the lifetime's maximum time and
                         // index 10 here its minimum distance, each 3600 times the event's figure.
                         EXPECT_EQ(LimitDistanceValues[10], 3600 * 1.5);
                         EXPECT_EQ(pb::GetFocus(),
                                   pb::GetDialogItem(ActiveScreen, EVENT_MINIMUM_TIME));
                     },
                     [&] { driver.PressKey(pb::VK_ESCAPE); }});
    EXPECT_TRUE(IsMainMenuShown());
}

TEST_F(LimitsScreenTest, TabWalksTheFieldsThenTheButtonsInTemplateOrder) {
    // The ids go up in twos, then come back for the ones between, first for the times and then for
    // the distances. 2111 and 2112 never come up, as the lifetime has no fields. The repeated 2101
    // at the end shows that Tab wraps round.
    const std::vector<int32_t> order = {2101,
                                        2103,
                                        2105,
                                        2107,
                                        2109,
                                        2113,
                                        2102,
                                        2104,
                                        2106,
                                        2108,
                                        2110,
                                        2114,
                                        2120,
                                        2122,
                                        2124,
                                        2126,
                                        2128,
                                        2121,
                                        2123,
                                        2125,
                                        2127,
                                        2129,
                                        PBKDLG11_ACCEPT,
                                        PBKDLG11_CANCEL,
                                        PBKDLG11_HELP,
                                        PBKDLG11_MILES,
                                        2101};
    std::vector<int32_t> visited;
    std::vector<std::function<void()>> steps;
    for (size_t i = 0; i < order.size(); ++i) {
        // Each step notes where the focus is before pressing Tab, so the first entry is the field
        // the screen opened on. The captured variables are locals of the test and outlive the run.
        steps.emplace_back([&] {
            visited.push_back(pb::GetWindowId(pb::GetFocus()).value_or(0));
            driver.PressKey(pb::VK_TAB);
        });
    }
    steps.emplace_back([&] { driver.PressKey(pb::VK_ESCAPE); });
    RunLimitsScreen(steps);
    EXPECT_EQ(visited, order);
}

// Typed as a user types: the field in fault keeps the caret, Enter cannot leave with a fault,
// and the message box names the field.
TEST_F(LimitsScreenTest, ATypedFaultKeepsTheFocusAndBlocksEnterUntilCorrected) {
    const auto focusIsOn = [](int32_t id) {
        return pb::GetFocus() == pb::GetDialogItem(ActiveScreen, id);
    };
    RunLimitsScreen({[&] { ClickOn(EVENT_MAXIMUM_DISTANCE); },
                     [&] {
                         // End puts the caret behind the text wherever the click set it, so the
                         // typed letter makes 10.5x. Clearing the recording first means that the
                         // message found later was caused by that letter.
                         driver.PressKey(pb::VK_END);
                         driver.ClearRecording();
                         driver.TypeText("x");
                     },
                     [&] {
                         EXPECT_EQ(Text(EVENT_MAXIMUM_DISTANCE), "10.5x");
                         EXPECT_TRUE(
                             IsMessageShown("Event Maximum Distance", "value is not numeric."));
                         EXPECT_TRUE(focusIsOn(EVENT_MAXIMUM_DISTANCE));
                         // Enter would accept the screen. The next step finds it still open with
                         // the focus unmoved, which shows that the fault stopped it.
                         driver.PressKey(pb::VK_RETURN);
                     },
                     [&] {
                         EXPECT_NE(ActiveScreen, pb::NO_WINDOW);
                         EXPECT_TRUE(focusIsOn(EVENT_MAXIMUM_DISTANCE));
                         // Five presses remove the five characters of 10.5x. The check runs on
                         // each change, so texts on the way, such as 1 against the minimum of 1.5,
                         // are judged as well; what counts is the status once 19.5 is complete.
                         for (int i = 0; i < 5; ++i) {
                             driver.PressKey(pb::VK_BACK);
                         }
                         driver.TypeText("19.5");
                     },
                     [&] {
                         EXPECT_EQ(DistanceStatus(EVENT_MAXIMUM_DISTANCE), LIMIT_NO_FAULT);
                         driver.PressKey(pb::VK_RETURN);
                     }});
    EXPECT_TRUE(IsMainMenuShown());
    // From 1.5 to 19.5 in nine equal steps is 2 miles a step, so the second value is 3.5 and the
    // tenth is the typed maximum itself.
    EXPECT_EQ(DistanceScale[LimitPeriod::Event][1], 3.5);
    EXPECT_EQ(DistanceScale[LimitPeriod::Event][9], 19.5);
}

// One text for one field, with the label the message box must show and the status the check must
// leave.
struct FieldCase {
    int32_t id;
    std::string text;
    std::string label;
    int16_t code;
};

// Each text is put into its field on a freshly filled screen.
TEST_F(LimitsScreenTest, EachFaultIsShownWithItsFieldsLabel) {
    // Pace allows two colons and the other times three, and one more is a fault. A lone number
    // counts as seconds, so 600 is not ten minutes. 100000 days are 8640000000 seconds, more than
    // 32 bits hold. A distance equal to the other end of its pair is already a fault, as 10.5 is
    // against the maximum of 10.5, while 9:59 lies one second under its minimum.
    const std::vector<FieldCase> cases = {
        {PBKDLG11_MINIMUM_MINUTES_PER_MILE, "0:0:1:30", "Minimum Minutes per Mile",
         LIMIT_TOO_MANY_COLONS},
        {PBKDLG11_DAILY_MAXIMUM_TIME, "1:2:3:4:5", "Daily Maximum Time", LIMIT_TOO_MANY_COLONS},
        {PBKDLG11_WEEKLY_MAXIMUM_TIME, "25:00:00", "Weekly Maximum Time", LIMIT_HOURS_ABOVE_24},
        {PBKDLG11_MONTHLY_MINIMUM_TIME, "1.5:00", "Monthly Minimum Time",
         LIMIT_FRACTION_BEFORE_SECONDS},
        {PBKDLG11_YEARLY_MAXIMUM_TIME, "100000:0:0:0", "Yearly Maximum Time", LIMIT_TOO_LARGE},
        {EVENT_MINIMUM_TIME, "600", "Event Minimum Time", LIMIT_SECONDS_ABOVE_60},
        {PBKDLG11_DAILY_MINIMUM_DISTANCE, "-1", "Daily Minimum Distance", LIMIT_NOT_NUMERIC},
        {PBKDLG11_YEARLY_MAXIMUM_DISTANCE, "1234567890123456", "Yearly Maximum Distance",
         LIMIT_TOO_LONG},
        {EVENT_MINIMUM_DISTANCE, "10.5", "Event Minimum Distance", LIMIT_NOT_BELOW_MAXIMUM},
        {EVENT_MAXIMUM_DISTANCE, "1.5", "Event Maximum Distance", LIMIT_NOT_ABOVE_MINIMUM},
        {EVENT_MAXIMUM_TIME, "9:59", "Event Maximum Time", LIMIT_NOT_ABOVE_MINIMUM},
    };
    std::vector<std::function<void()>> steps;
    for (const FieldCase& c : cases) {
        // The case is captured by reference, which holds because the list of cases lives until the
        // run is over.
        steps.emplace_back([&] {
            SCOPED_TRACE(c.label + " '" + c.text + "'");
            // Filling the fields from the scales again removes the previous case's text, so that
            // its fault cannot influence this one. The recording is cleared after the filling, so
            // just this case's message can be found.
            FillLimitsScreen(ActiveScreen);
            driver.ClearRecording();
            SetField(c.id, c.text);
            // Time fields have the lower ids, so one comparison tells which part of the status
            // array to read.
            const bool isTime = c.id <= PBKDLG11_LAST_TIME_FIELD;
            EXPECT_EQ(isTime ? TimeStatus(c.id) : DistanceStatus(c.id), c.code);
            EXPECT_TRUE(IsMessageShown(c.label, LimitMessage(c.code)));
        });
    }
    steps.emplace_back([&] { driver.PressKey(pb::VK_ESCAPE); });
    RunLimitsScreen(steps);
}

// The box lies at the right edge of the screen's window: every label and message must end
// inside it, none cut off by the edge.
TEST_F(LimitsScreenTest, EveryLabelAndMessageFitsTheMessageBox) {
    // The box's rectangle is relative to the dialog, but pixels are read from the main window. The
    // dialog's place, turned from dialog units into pixels, is what joins the two.
    const pb::Rect dialog = pb::DialogUnitsToPixels(4, 14, 201, 107);
    const auto pixel = [&](int32_t x, int32_t y) {
        return driver.PixelAt(MainWindow, {dialog.left + x, dialog.top + y});
    };
    // No white in the last columns of the box's inside: the text ended before them.
    const auto endsInside = [&](std::string_view label, std::string_view message) {
        ShowLimitError(ActiveScreen, label, message);
        pb::ComposeAndPresentFrames();
        // The outermost pixels are left out because the box has a black border. Of the inside, the
        // last four columns must be pure red on every line, so a letter that reaches into them,
        // even with a blended edge, makes the check fail.
        for (int32_t y = MESSAGE_BOX_RECT.top + 1; y < MESSAGE_BOX_RECT.bottom - 1; ++y) {
            for (int32_t x = MESSAGE_BOX_RECT.right - 5; x < MESSAGE_BOX_RECT.right - 1; ++x) {
                if (pixel(x, y) != pb::Rgb{255, 0, 0}) {
                    return false;
                }
            }
        }
        return true;
    };
    RunLimitsScreen({[&] {
        ShowLimitError(ActiveScreen, "Event Minimum Time", "value is not numeric.");
        pb::ComposeAndPresentFrames();
        EXPECT_EQ(pixel(MESSAGE_BOX_RECT.left, MESSAGE_BOX_RECT.top), pb::BLACK);
        EXPECT_EQ(pixel(MESSAGE_BOX_RECT.right - 1, MESSAGE_BOX_RECT.bottom - 1), pb::BLACK);
        EXPECT_EQ(dialog.left + MESSAGE_BOX_RECT.right, dialog.right);
        // Labels and messages are each tried against one fixed partner, not in all pairings. A new
        // label or message that is longer than the rest is caught by these loops without a new
        // case.
        for (size_t k = 0; k < LIMIT_TIME_FIELD_COUNT; ++k) {
            EXPECT_TRUE(endsInside(LimitTimeLabel(k), LimitMessage(LIMIT_FRACTION_BEFORE_SECONDS)))
                << LimitTimeLabel(k);
        }
        for (size_t k = 0; k < LIMIT_DISTANCE_FIELD_COUNT; ++k) {
            EXPECT_TRUE(endsInside(LimitDistanceLabel(k), LimitMessage(LIMIT_NOT_NUMERIC)))
                << LimitDistanceLabel(k);
        }
        // Relies on the codes being consecutive between these two. A fault code added outside that
        // range would not be tried here.
        for (int16_t code = LIMIT_NOT_NUMERIC; code <= LIMIT_TOO_LARGE; ++code) {
            EXPECT_TRUE(endsInside("Monthly Maximum Distance", LimitMessage(code))) << code;
        }
        EXPECT_TRUE(endsInside(LIMITS_SAVE_LABEL, LIMITS_NOT_SAVED));
        // When a save fails for a known reason, the reason stands where a field's label otherwise
        // does, so those sentences have to fit the box too.
        for (StoreFailureKind kind : {StoreFailureKind::DiskFull, StoreFailureKind::ReadOnly,
                                      StoreFailureKind::InUse, StoreFailureKind::Damaged}) {
            EXPECT_TRUE(endsInside(StoreFailureInPlainWords(kind), LIMITS_NOT_SAVED))
                << StoreFailureInPlainWords(kind);
        }
        driver.PressKey(pb::VK_ESCAPE);
    }});
}

TEST_F(LimitsScreenTest, RaisingTheMaximumClearsTheMinimumsOrderFault) {
    const LimitsRows before = ReadRows();
    RunLimitsScreen(
        {[&] {
             // 1:40:00 is 6000 seconds, the same as the maximum, and is accepted: times may be
             // equal where distances may not. 1:56:40 is 7000 seconds and lies above it.
             SetField(EVENT_MINIMUM_TIME, "1:40:00");
             EXPECT_EQ(TimeStatus(EVENT_MINIMUM_TIME), LIMIT_NO_FAULT);
             driver.ClearRecording();
             SetField(EVENT_MINIMUM_TIME, "1:56:40");
             EXPECT_EQ(TimeStatus(EVENT_MINIMUM_TIME), LIMIT_NOT_BELOW_MAXIMUM);
             EXPECT_TRUE(IsMessageShown("Event Minimum Time", "value must be < maximum."));
             // Going to another field first makes the return to the event minimum, checked after
             // Accept, Accept's own doing.
             ClickOn(PBKDLG11_DAILY_MINIMUM_TIME);
         },
         [&] {
             // Accept shows the fault again and goes back to the field.
             driver.ClearRecording();
             ClickOn(PBKDLG11_ACCEPT);
         },
         [&] {
             EXPECT_TRUE(IsMessageShown("Event Minimum Time", "value must be < maximum."));
             EXPECT_EQ(pb::GetFocus(), pb::GetDialogItem(ActiveScreen, EVENT_MINIMUM_TIME));
             // An Accept that was stopped by a fault must not have stored anything, not even the
             // event row with its new minimum.
             EXPECT_TRUE(SameRow(ReadRows()[0], before[0]));
             // 2:13:20 is 8000 seconds. Changing the maximum has to judge the minimum again as
             // well, or the old fault would stay and block Accept although the pair is now in
             // order.
             SetField(EVENT_MAXIMUM_TIME, "2:13:20");
             EXPECT_EQ(TimeStatus(EVENT_MINIMUM_TIME), LIMIT_NO_FAULT);
             EXPECT_EQ(TimeStatus(EVENT_MAXIMUM_TIME), LIMIT_NO_FAULT);
             ClickOn(PBKDLG11_ACCEPT);
         }});
    EXPECT_TRUE(IsMainMenuShown());
    // A step is a ninth of the range in whole seconds: 1000 / 9 gives 111. The last value is
    // therefore 7000 + 9 * 111 = 7999, one second short of the maximum that was typed.
    EXPECT_EQ(ReadRows()[0].times,
              (Scale<int32_t>{7000, 7111, 7222, 7333, 7444, 7555, 7666, 7777, 7888, 7999}));
}

// Accept's scales, read back from JOGUSER by the main menu: every period's, the pace scale, and
// row 657's last run as it was.
TEST_F(LimitsScreenTest, AcceptStoresTenStepScalesThatTheMainMenuReadsBack) {
    // The pace row keeps the last run in places of its distances. Known figures are put there
    // first, since an Accept that wrote the row from the pace scale alone would wipe them.
    LimitsRecord lastRun{.type = LIMITS_PACE_ROW};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, lastRun), 0);
    lastRun.distances[LAST_RUN_SECONDS_STEP] = 1800.5;
    lastRun.distances[LAST_RUN_MILES_STEP] = 3.1;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, lastRun), 0);
    const LimitsRows before = ReadRows();
    RunLimitsScreen({[&] {
        SetField(EVENT_MINIMUM_TIME, "10:00");
        SetField(EVENT_MAXIMUM_TIME, "1:40:05");
        SetField(EVENT_MINIMUM_DISTANCE, "1");
        SetField(EVENT_MAXIMUM_DISTANCE, "2");
        SetField(PBKDLG11_WEEKLY_MAXIMUM_TIME, "1:0:0:0");
        SetField(PBKDLG11_MINIMUM_MINUTES_PER_MILE, "5:00");
        SetField(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, "0:14:00");
        driver.PressKey(pb::VK_RETURN);
    }});
    ASSERT_TRUE(IsMainMenuShown());
    // The main menu read the rows again: the scales in memory are the table's.
    const LimitsRows after = ReadRows();
    // Neither range divides evenly. 600 to 6005 gives 600 seconds a step and ends at 6000; 1 to 2
    // miles gives 0.11 a step and ends at 1.99.
    const Scale<int32_t> eventTimes = {600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000};
    const Scale<double> eventMiles = {1, 1.11, 1.22, 1.33, 1.44, 1.55, 1.66, 1.77, 1.88, 1.99};
    EXPECT_EQ(after[0].times, eventTimes);
    EXPECT_EQ(TimeScale[LimitPeriod::Event], eventTimes);
    for (size_t i = 0; i < SCALE_STEP_COUNT; ++i) {
        // The hundredths have no exact binary form, so the stored miles are compared with a small
        // tolerance. Memory against the table is compared exactly, because the one was read from
        // the other.
        EXPECT_NEAR(after[0].distances[i], eventMiles[i], 1e-12) << i;
        EXPECT_EQ(DistanceScale[LimitPeriod::Event][i], after[0].distances[i]) << i;
    }
    // 4200 to 86400 seconds: a step of 9133.
    EXPECT_EQ(after[2].times[1], 4200 + 9133);
    EXPECT_EQ(after[2].times[9], 4200 + 9 * 9133);
    EXPECT_EQ(after[6].times, (Scale<int32_t>{300, 360, 420, 480, 540, 600, 660, 720, 780, 840}));
    EXPECT_EQ(PaceScale, after[6].times);
    // The pace scale of this row changed, yet its distances, and with them the last run, must be
    // exactly those saved above.
    EXPECT_EQ(after[6].distances, before[6].distances);
    EXPECT_EQ(LastRunSeconds, 1800.5);
    EXPECT_EQ(LastRunMiles, 3.1);
    // Untouched pairs keep their scales, the lifetime's unshown one included.
    for (const size_t row : std::array<size_t, 4>{1, 3, 4, 5}) {
        EXPECT_TRUE(SameRow(after[row], before[row])) << "row " << after[row].type;
    }
}

// Scales Accept can store, put in memory as the main menu loads them: the screen shows each end
// in a text its field accepts, and Accept with nothing typed stores the same scales again.
TEST_F(LimitsScreenTest, EveryStorableScaleIsShownInTextsItsFieldsAcceptAndGiveBack) {
    struct ShownCase {
        std::string_view name;
        int32_t minimumId;
        int32_t maximumId;
        double minimum;
        double maximum;
        std::string_view minimumText;
        std::string_view maximumText;
    };
    // The texts show the scale's ends, not the figures it was built from. 86400 to 90060 gives
    // steps of 406 and ends at 90054, shown as 24:60:54 because the hours stop at 24. 0 to
    // 2147483647 ends one second lower, at 24855 days and 3:14:06.
    const std::vector<ShownCase> cases = {
        {"distance below 0.1", EVENT_MINIMUM_DISTANCE, EVENT_MAXIMUM_DISTANCE, 0.05, 0.5, "0.05",
         "0.5"},
        {"distance of hundredths", PBKDLG11_DAILY_MINIMUM_DISTANCE, PBKDLG11_DAILY_MAXIMUM_DISTANCE,
         0.01, 0.1, "0.01", "0.1"},
        {"distance summed a little low", PBKDLG11_WEEKLY_MINIMUM_DISTANCE,
         PBKDLG11_WEEKLY_MAXIMUM_DISTANCE, 0.05, 0.95, "0.05", "0.95"},
        {"pace of a day and more", PBKDLG11_MINIMUM_MINUTES_PER_MILE,
         PBKDLG11_MAXIMUM_MINUTES_PER_MILE, 86400, 90060, "24:00:00", "24:60:54"},
        {"pace just under 25 hours", PBKDLG11_MINIMUM_MINUTES_PER_MILE,
         PBKDLG11_MAXIMUM_MINUTES_PER_MILE, 89999, 89999, "24:59:59", "24:59:59"},
        {"the longest period time", PBKDLG11_YEARLY_MINIMUM_TIME, PBKDLG11_YEARLY_MAXIMUM_TIME, 0,
         2147483647, ":00", "24855:03:14:06"},
    };
    for (const ShownCase& shown : cases) {
        SCOPED_TRACE(shown.name);
        const bool isDistance = shown.minimumId >= PBKDLG11_FIRST_DISTANCE_FIELD;
        const bool isPace = shown.minimumId == PBKDLG11_MINIMUM_MINUTES_PER_MILE;
        // The minimum fields of neighbouring periods are two ids apart, so half the distance from
        // the first field is the period's number. For the pace fields the result is not used.
        const auto period =
            static_cast<LimitPeriod>((shown.minimumId - (isDistance ? PBKDLG11_FIRST_DISTANCE_FIELD
                                                                    : PBKDLG11_FIRST_TIME_FIELD)) /
                                     2);
        if (isDistance) {
            DistanceScale[period] = DistanceScaleFrom(shown.minimum, shown.maximum);
        } else if (isPace) {
            PaceScale = TimeScaleFrom(shown.minimum, shown.maximum);
        } else {
            TimeScale[period] = TimeScaleFrom(shown.minimum, shown.maximum);
        }
        // Copied after the case's scale has been set, so it holds exactly what the screen is about
        // to show.
        const LimitScalesInMemory before{TimeScale, DistanceScale, PaceScale};
        RunLimitsScreen({[&] {
            EXPECT_EQ(Text(shown.minimumId), shown.minimumText);
            EXPECT_EQ(Text(shown.maximumId), shown.maximumText);
            for (int32_t id : {shown.minimumId, shown.maximumId}) {
                EXPECT_EQ(isDistance ? DistanceStatus(id) : TimeStatus(id), LIMIT_NO_FAULT) << id;
            }
            // Nothing has been typed. Accept stores the scales and the main menu loads them, so
            // the equal scales afterwards prove the whole way from memory through texts and table
            // and back.
            driver.PressKey(pb::VK_RETURN);
        }});
        ASSERT_TRUE(IsMainMenuShown());
        EXPECT_EQ(TimeScale.scales, before.times.scales);
        EXPECT_EQ(DistanceScale.scales, before.distances.scales);
        EXPECT_EQ(PaceScale, before.pace);
    }
}

// Kilometers shows every distance and pace in kilometres, stores them in miles, keeps the unit
// in row 658 and opens on it next time; what nobody typed keeps its stored figure, however often
// the unit is switched.
TEST_F(LimitsScreenTest, KilometresShowDistancesAndPacesInKilometresAndStoreMiles) {
    const LimitsRows before = ReadRows();
    const auto label = [] { return Text(PBKDLG11_PACE_LABEL); };
    const auto isKilometres = [] {
        return pb::IsDialogButtonChecked(ActiveScreen, PBKDLG11_KILOMETRES).value_or(false);
    };
    RunLimitsScreen({[&] {
                         EXPECT_FALSE(isKilometres());
                         EXPECT_EQ(label(), "Minute/Mile");
                         ClickOn(PBKDLG11_KILOMETRES);
                     },
                     [&] {
                         EXPECT_EQ(label(), "Minute/Km");
                         // 1.5 and 10.5 miles to the hundredth of a km; 90 and 630 seconds a mile
                         // are 56 and 391 a km.
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "2.41");
                         EXPECT_EQ(Text(EVENT_MAXIMUM_DISTANCE), "16.9");
                         EXPECT_EQ(Text(PBKDLG11_MINIMUM_MINUTES_PER_MILE), ":56");
                         EXPECT_EQ(Text(PBKDLG11_MAXIMUM_MINUTES_PER_MILE), "6:31");
                         // Row by row, 1 to 10 kilometres has steps of 1, and 5:00 to 50:00 has
                         // steps of 300 seconds, so both scales are even in kilometres though the
                         // table holds miles.
                         SetField(EVENT_MINIMUM_DISTANCE, "1");
                         SetField(EVENT_MAXIMUM_DISTANCE, "10");
                         SetField(PBKDLG11_MINIMUM_MINUTES_PER_MILE, "5:00");
                         SetField(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, "50:00");
                         driver.ClearRecording();
                         // 4:00 lies under the minimum of 5:00 and is there just to bring up the
                         // message, whose label must name the kilometre now. The good maximum is
                         // put back before Accept.
                         SetField(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, "4:00");
                         EXPECT_TRUE(IsMessageShown("Maximum Minutes per Kilometer",
                                                    "value must be > minimum."));
                         SetField(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, "50:00");
                         ClickOn(PBKDLG11_ACCEPT);
                     }});
    ASSERT_TRUE(IsMainMenuShown());
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Kilometres);
    const LimitsRows kilometres = ReadRows();
    EXPECT_EQ(kilometres[0].distances.front(), MilesPerKilometre);
    EXPECT_EQ(kilometres[0].distances.back(), 10 * MilesPerKilometre);
    // 300 to 3000 seconds a kilometre in steps of 300, each the nearest whole seconds a mile.
    EXPECT_EQ(kilometres[6].times,
              (Scale<int32_t>{483, 966, 1448, 1931, 2414, 2897, 3380, 3862, 4345, 4828}));
    // These distances were shown rounded but not typed. The daily maximum of 10.5 miles appears as
    // 16.9 km, which would come back as about 10.501 if Accept converted the text.
    for (const size_t row : std::array<size_t, 5>{1, 2, 3, 4, 5}) {
        EXPECT_EQ(kilometres[row].distances, before[row].distances) << "row " << row;
    }
    LimitsRecord unitRow{.type = LIMITS_UNIT_ROW};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, unitRow), 0);
    EXPECT_EQ(UnitOfRow(unitRow), calendar::DistanceUnit::Kilometres);

    RunLimitsScreen({[&] {
                         EXPECT_TRUE(isKilometres());
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "1");
                         EXPECT_EQ(Text(EVENT_MAXIMUM_DISTANCE), "10");
                         EXPECT_EQ(Text(PBKDLG11_MINIMUM_MINUTES_PER_MILE), "5:00");
                         EXPECT_EQ(Text(PBKDLG11_MAXIMUM_MINUTES_PER_MILE), "50:00");
                         ClickOn(PBKDLG11_MILES);
                     },
                     [&] {
                         // One kilometre in miles is shown with ten decimals, while the untouched
                         // daily maximum is its stored 10.5 again. 483 seconds a mile read 8:03.
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "0.6213636364");
                         EXPECT_EQ(Text(PBKDLG11_DAILY_MAXIMUM_DISTANCE), "10.5");
                         EXPECT_EQ(Text(PBKDLG11_MINIMUM_MINUTES_PER_MILE), "8:03");
                         // A change typed in miles goes over into kilometres.
                         SetField(PBKDLG11_DAILY_MAXIMUM_DISTANCE, "31.0681818182");
                         ClickOn(PBKDLG11_KILOMETRES);
                     },
                     [&] {
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "1");
                         EXPECT_EQ(Text(PBKDLG11_DAILY_MAXIMUM_DISTANCE), "50");
                         // Cancel comes while the screen shows miles, so the unit checked
                         // afterwards can only be kilometres if the switch was not kept.
                         ClickOn(PBKDLG11_MILES);
                     },
                     [&] { ClickOn(PBKDLG11_CANCEL); }});
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Kilometres) << "Cancel keeps the unit";

    // Back and forth, then Accept in miles: only the unit row changes.
    RunLimitsScreen({[&] { ClickOn(PBKDLG11_MILES); }, [&] { ClickOn(PBKDLG11_KILOMETRES); },
                     [&] { ClickOn(PBKDLG11_MILES); }, [&] { ClickOn(PBKDLG11_ACCEPT); }});
    ASSERT_TRUE(IsMainMenuShown());
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Miles);
    const LimitsRows miles = ReadRows();
    // Exact equality after three switches shows that switching does not wear the figures down. The
    // unit is outside these rows and is checked above.
    for (size_t row = 0; row < miles.size(); ++row) {
        EXPECT_TRUE(SameRow(miles[row], kilometres[row])) << "row " << miles[row].type;
    }
}

// Tab from Help reaches the checked unit and an arrow key switches it, as a click does.
TEST_F(LimitsScreenTest, TheUnitIsReachedByTabAndSwitchedWithTheArrows) {
    RunLimitsScreen({[&] {
                         // The focus is set on Help directly, which spares the walk through all
                         // the fields before it.
                         pb::SetFocus(pb::GetDialogItem(ActiveScreen, PBKDLG11_HELP));
                         driver.PressKey(pb::VK_TAB);
                     },
                     [&] {
                         EXPECT_EQ(pb::GetFocus(), pb::GetDialogItem(ActiveScreen, PBKDLG11_MILES));
                         driver.PressKey(pb::VK_DOWN);
                     },
                     [&] {
                         EXPECT_EQ(pb::IsDialogButtonChecked(ActiveScreen, PBKDLG11_KILOMETRES),
                                   true);
                         EXPECT_EQ(Text(EVENT_MINIMUM_DISTANCE), "2.41");
                         // Escape drops the switch to kilometres, so the program's unit is still
                         // miles afterwards.
                         driver.PressKey(pb::VK_ESCAPE);
                     }});
    EXPECT_TRUE(IsMainMenuShown());
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Miles);
}

TEST_F(LimitsScreenTest, CancelAfterEditsLeavesTheRowsAndTheScalesAsTheyWere) {
    const LimitsRows before = ReadRows();
    RunLimitsScreen({[&] {
        SetField(EVENT_MINIMUM_TIME, "20:00");
        SetField(EVENT_MAXIMUM_DISTANCE, "12");
        SetField(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, "12:00");
        // Whatever the scales in memory hold, the main menu reads the table's again.
        TimeScale[LimitPeriod::Event] = {};
        ClickOn(PBKDLG11_CANCEL);
    }});
    EXPECT_TRUE(IsMainMenuShown());
    const LimitsRows after = ReadRows();
    for (size_t row = 0; row < after.size(); ++row) {
        EXPECT_TRUE(SameRow(after[row], before[row])) << "row " << after[row].type;
    }
    // The event scale in memory was emptied while the screen was open, so finding the stored times
    // in it shows that leaving by Cancel loads the table too.
    EXPECT_EQ(TimeScale[LimitPeriod::Event], before[0].times);
}

TEST_F(LimitsScreenTest, AFailedSaveIsSaidAndKeepsTheScalesAndTheScreen) {
    // A copy, because the scale itself is what a failed save might change.
    const PeriodScales<int32_t> times = TimeScale;
    std::string errors;
    RunLimitsScreen({[&] {
                         SetField(EVENT_MINIMUM_TIME, "20:00");
                         // With its table closed the store cannot write the limits, which makes
                         // the coming Accept fail.
                         ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, Store), 0);
                         driver.ClearRecording();
                         ::testing::internal::CaptureStderr();
                         ClickOn(PBKDLG11_ACCEPT);
                     },
                     [&] {
                         // The capture begins in the step before and ends here, since the loop may
                         // handle the click after that step has returned.
                         errors = ::testing::internal::GetCapturedStderr();
                         EXPECT_NE(ActiveScreen, pb::NO_WINDOW);
                         EXPECT_TRUE(IsMessageShown(LIMITS_SAVE_LABEL, LIMITS_NOT_SAVED));
                         // The scales in memory must still be the old ones, and the typed text
                         // must stay in its field, so nothing the runner entered is lost.
                         EXPECT_EQ(TimeScale[LimitPeriod::Event], times[LimitPeriod::Event]);
                         EXPECT_EQ(Text(EVENT_MINIMUM_TIME), "20:00");
                         driver.PressKey(pb::VK_ESCAPE);
                     }});
    EXPECT_NE(errors.find("could not be saved"), std::string::npos) << errors;
    EXPECT_TRUE(IsMainMenuShown());
}

// The seven rows are saved together: when the fourth cannot be written (here another program's
// trigger refuses it), the three before it keep their old limits too, the changed event row
// among them.
TEST_F(LimitsScreenTest, ARowThatCannotBeSavedLeavesEveryRowAsItWas) {
    const LimitsRows before = ReadRows();
    // In SQLite, ABORT undoes the refused statement alone and leaves earlier ones of the
    // transaction standing. Rows 651 to 653 thus get back their old values only if the save as a
    // whole is rolled back.
    ExecuteSql(directory / "JOGUSER.db",
               "CREATE TRIGGER refuse_month BEFORE UPDATE ON JOGUSER WHEN NEW.JOGUTYPE = 654 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    RunLimitsScreen(
        {[&] {
             SetField(EVENT_MINIMUM_TIME, "20:00");
             ::testing::internal::CaptureStderr();
             ClickOn(PBKDLG11_ACCEPT);
         },
         [&] {
             const std::string errors = ::testing::internal::GetCapturedStderr();
             // The error output names the row that was refused, while the screen shows the general
             // message.
             EXPECT_NE(errors.find("limits row 654 could not be saved"), std::string::npos)
                 << errors;
             EXPECT_TRUE(IsMessageShown(LIMITS_SAVE_LABEL, LIMITS_NOT_SAVED));
             driver.PressKey(pb::VK_ESCAPE);
         }});
    const LimitsRows after = ReadRows();
    for (size_t row = 0; row < after.size(); ++row) {
        EXPECT_TRUE(SameRow(after[row], before[row])) << "row " << after[row].type;
    }
}

// Started on a read-only log, so not in the fixture that starts on a writable one.
class ReadOnlyLimitsTest : public shelltest::ProgramTest {};

// Said as the screen opens, before anything can be typed, and the screen closes by itself: a
// screen that waited for the runner is left with Escape and counted.
TEST_F(ReadOnlyLimitsTest, AReadOnlyLogIsSaidOnOpeningAndTheScreenCloses) {
    ASSERT_NO_FATAL_FAILURE(MakeReadOnlyLogWithARunToday());
    // The whole file is kept as bytes, so a change anywhere in it would be noticed, not just one
    // in the limits.
    const std::string before = ReadFileBytes(directory / "JOGUSER.db");
    AnswerMessageBoxes();
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    // Forgets the boxes shown during the start, so that the count below covers the opening of the
    // limits screen alone.
    messageBoxes.clear();
    int32_t waitsForTheRunner = 0;
    driver.SetIdleHook([&] {
        // The focused control's parent tells who is waiting. If it is the active screen, the
        // screen stayed open for input and is closed with Escape; otherwise it is taken for a
        // message box, whose text is noted before Enter answers it.
        const pb::WindowId owner = pb::GetParent(pb::GetFocus());
        if (owner == ActiveScreen) {
            ++waitsForTheRunner;
            driver.PressKey(pb::VK_ESCAPE);
        } else {
            messageBoxes.push_back(testsupport::MessageBoxText(owner));
            driver.PressKey(pb::VK_RETURN);
        }
    });
    PostToMain(pb::WM_COMMAND, SCREEN_LIMITS);
    driver.SetIdleHook({});
    EXPECT_EQ(waitsForTheRunner, 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("The limits cannot be changed because the log is read-only."),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    // Compared inside EXPECT_TRUE, so a failure prints the short sentence and not the bytes of two
    // database files.
    EXPECT_TRUE(ReadFileBytes(directory / "JOGUSER.db") == before) << "the limits table changed";
}

TEST_F(LimitsScreenTest, F1AndHelpOpenTheLimitsTopic) {
    // The viewer needs a help file, so the real one is copied to the test's own directory before
    // F1 is pressed.
    fs::copy_file(PACEBOOK_HELP_SOURCE, directory.Path() / "pacebook.hlp");
    RunLimitsScreen({[&] { driver.PressKey(pb::VK_F1); },
                     [&] {
                         const pb::WindowId viewer = pb::FindHelpViewer();
                         ASSERT_NE(viewer, pb::NO_WINDOW);
                         EXPECT_EQ(pb::GetWindowText(viewer), "Pace Book Help - Limits");
                         // The viewer opened by F1 has to go, or the next step would find it and
                         // pass even if the Help button did nothing.
                         pb::DestroyWindow(viewer);
                         ClickOn(PBKDLG11_HELP);
                     },
                     [&] {
                         EXPECT_NE(pb::FindHelpViewer(), pb::NO_WINDOW);
                         ClickOn(PBKDLG11_CANCEL);
                     }});
    EXPECT_TRUE(IsMainMenuShown());
}

} // namespace
