#include "tests/e2e/EventEntryOnXvfb.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace e2e {
namespace {

// Whole-window places, left of their texts, of a push button only that screen shows there.
constexpr int32_t MAINTENANCE_X = 369;
constexpr int32_t MAINTENANCE_Y = 234;
constexpr int32_t MODIFY_EVENT_X = 387;
constexpr int32_t MODIFY_EVENT_Y = 120;
constexpr int32_t NEXT_MONTH_X = 360;
constexpr int32_t NEXT_MONTH_Y = 363;
constexpr int32_t DELETE_X = 189;
constexpr int32_t DELETE_Y = 384;
// Inside the summary's heading band.
constexpr int32_t SUMMARY_BAND_X = 185;
constexpr int32_t SUMMARY_BAND_Y = 73;

class MaintenanceTest : public EventEntryOnXvfb {
  protected:
    // From the main menu: a run typed into the entry, Accept, and back from the summary.
    void AddRun(uint64_t window, const std::string& minutes, const std::string& route,
                const std::string& miles) {
        OpenEventEntry(window);
        TypeText(window, minutes);
        PressKeys(window, {"Tab", "Tab"});
        TypeText(window, route);
        SendKeys(window, "Tab");
        TypeText(window, miles);
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitUntil([&] {
            return WholePixel(window, ACCEPT_X, ACCEPT_Y) != pb::LIGHT_GREY;
        })) << "the entry stayed";
        SendKeys(window, "Escape");
        ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY))
            << "no main menu";
    }

    // From the main menu with the keyboard: Maintenance, Modify Event, the month's line picked
    // with Down, Return; the update screen is shown.
    void OpenRun(uint64_t window, int32_t line) {
        PressKeys(window, {"Tab", "Tab", "Tab", "Return"});
        ASSERT_TRUE(WaitForScreen(window, ADD_EVENT_X, ADD_EVENT_Y, MODIFY_EVENT_X, MODIFY_EVENT_Y))
            << "no maintenance menu";
        SendKeys(window, "Return");
        ASSERT_TRUE(
            WaitForScreen(window, MODIFY_EVENT_X, MODIFY_EVENT_Y, NEXT_MONTH_X, NEXT_MONTH_Y))
            << "no event selection";
        for (int32_t down = 0; down <= line; ++down) {
            SendKeys(window, "Down");
        }
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitForScreen(window, NEXT_MONTH_X, NEXT_MONTH_Y, DELETE_X, DELETE_Y))
            << "no update screen";
    }

    // Update and Delete end on the summary, which Escape leaves for the main menu.
    void WaitForSummaryThenMainMenu(uint64_t window) {
        ASSERT_TRUE(WaitForPixel(window, SUMMARY_BAND_X, SUMMARY_BAND_Y, NAVY)) << "no summary";
        SendKeys(window, "Escape");
        ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY))
            << "no main menu";
    }

    // Delete asks first; Return answers Yes.
    void AnswerDeleteQuestion() {
        const std::optional<uint64_t> box = x->WaitForWindow("Delete", std::chrono::seconds(10));
        ASSERT_TRUE(box.has_value()) << "no question";
        SendKeys(*box, "Return");
    }
};

TEST_F(MaintenanceTest, ARunChangedAndAnotherDeletedLeaveTotalsOfWhatRemains) {
    const uint64_t window = StartIntoMainMenu();
    AddRun(window, "45", "River", "6.2");
    AddRun(window, "30", "Park", "3");
    ASSERT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE where JOGETYPE = 601"), "2\n");

    OpenRun(window, 0);
    // Tab selects the whole Distance text, so typing replaces it; Return presses Update.
    PressKeys(window, {"Tab", "Tab", "Tab"});
    TypeText(window, "7");
    SendKeys(window, "Return");
    WaitForSummaryThenMainMenu(window);
    EXPECT_EQ(QueryTable("JOGTABLE", "select JOGENUM, JOGESEC, JOGEMILE, JOGEROUT from JOGTABLE "
                                     "where JOGETYPE = 601 order by JOGENUM"),
              "1|2700.0|7.0|River\n2|1800.0|3.0|Park\n");

    // The second line; Delete is the last tab stop, the checked unit button one of the nine
    // before it.
    OpenRun(window, 1);
    for (int32_t tab = 0; tab < 9; ++tab) {
        SendKeys(window, "Tab");
    }
    SendKeys(window, "Return");
    AnswerDeleteQuestion();
    WaitForSummaryThenMainMenu(window);
    EXPECT_EQ(QueryTable("JOGTABLE", "select JOGENUM, JOGESEC, JOGEMILE, JOGEROUT from JOGTABLE "
                                     "where JOGETYPE = 601"),
              "1|2700.0|7.0|River\n");
    // Day, week, month, year and lifetime: each counts the one run left, with its sums.
    EXPECT_EQ(QueryTable("JOGTABLE",
                         "select t.JOGETYPE, t.JOGEFLAG, t.JOGESEC = e.JOGESEC, "
                         "t.JOGEMILE = e.JOGEMILE from JOGTABLE t, JOGTABLE e "
                         "where t.JOGETYPE > 601 and e.JOGETYPE = 601 order by t.JOGETYPE"),
              "602|1|1|1\n603|1|1|1\n604|1|1|1\n605|1|1|1\n606|1|1|1\n");
}

} // namespace
} // namespace e2e
