#include "stats/GraphScreen.h"
#include "tests/e2e/EventEntryOnXvfb.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {
namespace {

// Whole-window places, left of their texts, of a push button only that screen shows there.
constexpr int32_t MODIFY_DEFAULTS_X = 387;
constexpr int32_t MODIFY_DEFAULTS_Y = 162;
constexpr int32_t LIMITS_ACCEPT_X = 145;
constexpr int32_t LIMITS_ACCEPT_Y = 346;
constexpr int32_t EACH_EVENT_X = 439;
constexpr int32_t EACH_EVENT_Y = 95;
// Inside the left chart, above every bar.
constexpr int32_t CHART_X = 90;
constexpr int32_t CHART_Y = 75;
// The first row's distance bar runs from x 92 to 100, its frame included.
constexpr int32_t FIRST_DISTANCE_BAR_X = 96;
constexpr int32_t RUN_MILES = 11;

class LimitsOnXvfbTest : public EventEntryOnXvfb {
  protected:
    // Tab selects the whole text of the field it reaches, so the typing replaces it.
    void TabAndType(uint64_t window, int32_t tabs, const std::string& text) {
        for (int32_t tab = 0; tab < tabs; ++tab) {
            SendKeys(window, "Tab");
        }
        TypeText(window, text);
    }
};

// New event scales typed into the limits screen: 20:00 to 2:50:00 and 2 to 20 miles, ten steps
// of 1000 seconds and of 2 miles. A run of 11 miles then stands half way up the new scale, where
// the starting scale of 1.5 to 10.5 miles would have run it off the top.
TEST_F(LimitsOnXvfbTest, EventScalesTypedInAreStoredAndScaleTheGraph) {
    const uint64_t window = StartIntoMainMenu();
    PressKeys(window, {"Tab", "Tab", "Tab", "Return"});
    ASSERT_TRUE(
        WaitForScreen(window, ADD_EVENT_X, ADD_EVENT_Y, MODIFY_DEFAULTS_X, MODIFY_DEFAULTS_Y))
        << "no maintenance menu";
    PressKeys(window, {"Tab", "Return"});
    ASSERT_TRUE(WaitForScreen(window, MODIFY_DEFAULTS_X, MODIFY_DEFAULTS_Y, LIMITS_ACCEPT_X,
                              LIMITS_ACCEPT_Y))
        << "no limits screen";

    // The caret starts in the event minimum time; away and back selects its text. Tab goes down
    // the six minimum times, the six maximum times, the five minimum distances, then the five
    // maximum distances; Return in a field presses Accept.
    PressKeys(window, {"Tab", "shift+Tab"});
    TypeText(window, "20:00");
    TabAndType(window, 6, "2:50:00");
    TabAndType(window, 6, "2");
    TabAndType(window, 5, "20");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForScreen(window, LIMITS_ACCEPT_X, LIMITS_ACCEPT_Y, ADD_EVENT_X, ADD_EVENT_Y))
        << "Accept did not lead back to the main menu";

    std::string columns = "JOGUTIME1";
    for (int32_t step = 2; step <= 10; ++step) {
        columns += ", JOGUTIME" + std::to_string(step);
    }
    for (int32_t step = 1; step <= 10; ++step) {
        columns += ", JOGUDIST" + std::to_string(step);
    }
    EXPECT_EQ(QueryTable("JOGUSER", "select " + columns + " from JOGUSER where JOGUTYPE = 651"),
              "1200|2200|3200|4200|5200|6200|7200|8200|9200|10200|"
              "2.0|4.0|6.0|8.0|10.0|12.0|14.0|16.0|18.0|20.0\n");

    OpenEventEntry(window);
    TypeText(window, "60");
    PressKeys(window, {"Tab", "Tab"});
    TypeText(window, "Hill");
    SendKeys(window, "Tab");
    TypeText(window, std::to_string(RUN_MILES));
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForPixel(window, 185, 73, NAVY)) << "no summary";
    SendKeys(window, "Escape");
    ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";

    PressKeys(window, {"Tab", "Return"});
    ASSERT_TRUE(WaitForPixel(window, EACH_EVENT_X, EACH_EVENT_Y, pb::LIGHT_GREY)) << "no type menu";
    ClickAt(window, EACH_EVENT_X, EACH_EVENT_Y);
    ASSERT_TRUE(WaitForPixel(window, CHART_X, CHART_Y, CHART_BLUE)) << "no graph";

    const int32_t top = BarTop(RUN_MILES, 2.0, 20.0, BAR_BASE_Y);
    ASSERT_GT(top, BarTop(RUN_MILES, 1.5, 10.5, BAR_BASE_Y) + 2)
        << "the run does not tell the new scale from the starting one";
    // The bar's frame is its top line: red just under it, the chart just over it.
    EXPECT_TRUE(WaitUntil([&] {
        return WholePixel(window, FIRST_DISTANCE_BAR_X, top + 1) == RED &&
               WholePixel(window, FIRST_DISTANCE_BAR_X, top - 1) == CHART_BLUE;
    })) << "the distance bar does not reach y "
        << top;
}

} // namespace
} // namespace e2e
