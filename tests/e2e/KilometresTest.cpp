#include "calendar/DistanceUnits.h"
#include "tests/e2e/EventEntryOnXvfb.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Whole-window places, left of their texts, of a push button only that screen shows there.
constexpr int32_t MODIFY_DEFAULTS_X = 387;
constexpr int32_t MODIFY_DEFAULTS_Y = 162;
constexpr int32_t MODIFY_EVENT_X = 387;
constexpr int32_t MODIFY_EVENT_Y = 120;
constexpr int32_t LIMITS_ACCEPT_X = 145;
constexpr int32_t LIMITS_ACCEPT_Y = 346;
constexpr int32_t NEXT_MONTH_X = 360;
constexpr int32_t NEXT_MONTH_Y = 363;
constexpr int32_t DELETE_X = 189;
constexpr int32_t DELETE_Y = 384;
// The limits screen's Kilometers, under its message box.
constexpr int32_t LIMITS_KILOMETRES_X = 460;
constexpr int32_t LIMITS_KILOMETRES_Y = 372;
// The summary's band, its Report button, the type menu's Each Event, the report's band and its
// Graph button, inside the graph's left chart.
constexpr int32_t SUMMARY_BAND_X = 185;
constexpr int32_t SUMMARY_BAND_Y = 73;
constexpr int32_t SUMMARY_REPORT_X = 556;
constexpr int32_t SUMMARY_REPORT_Y = 401;
constexpr int32_t EACH_EVENT_X = 439;
constexpr int32_t EACH_EVENT_Y = 95;
constexpr int32_t REPORT_BAND_X = 50;
constexpr int32_t REPORT_BAND_Y = 62;
constexpr int32_t REPORT_GRAPH_X = 200;
constexpr int32_t REPORT_GRAPH_Y = 398;
constexpr int32_t CHART_X = 90;
constexpr int32_t CHART_Y = 75;

bool IsDark(pb::Rgb pixel) {
    return pixel.r < 100 && pixel.g < 100 && pixel.b < 100;
}

bool IsReddish(pb::Rgb pixel) {
    return pixel.r > 150 && pixel.g < 120 && pixel.b < 120;
}

// The double as an exact SQL expression, so a stored real compares to the last bit.
std::string ExactReal(double value) {
    int exponent = 0;
    const int64_t mantissa = std::llround(std::ldexp(std::frexp(value, &exponent), DBL_MANT_DIG));
    return "ieee754(" + std::to_string(mantissa) + "," + std::to_string(exponent - DBL_MANT_DIG) +
           ")";
}

class KilometresTest : public EventEntryOnXvfb {
  protected:
    // Whether a text stands only in [from, to) of a line: ink there and none in [left, from).
    bool IsInkOnlyFrom(uint64_t window, int32_t left, int32_t from, int32_t to, int32_t top,
                       int32_t bottom, bool (*isInk)(pb::Rgb)) {
        return CountPixels(window, left, top, from, bottom, isInk) == 0 &&
               CountPixels(window, from, top, to, bottom, isInk) > 0;
    }

    // The widths of the runs of dark columns in a band of the window, split where no ink stands
    // for at least `gap` columns: the columns a list line's tab-parted texts take.
    std::vector<int32_t> InkRunWidths(uint64_t window, int32_t left, int32_t right, int32_t top,
                                      int32_t bottom, int32_t gap) {
        const std::optional<pb::testing::Screenshot> shot = x->Capture(window);
        std::vector<int32_t> widths;
        if (!shot) {
            return widths;
        }
        int32_t runStart = -1;
        int32_t lastInk = -1;
        for (int32_t column = left; column < right; ++column) {
            bool isInk = false;
            for (int32_t row = top; row < bottom && !isInk; ++row) {
                isInk = IsDark(shot->At(column - CLIENT_LEFT, row - CLIENT_TOP));
            }
            if (!isInk) {
                continue;
            }
            if (runStart >= 0 && column - lastInk > gap) {
                widths.push_back(lastInk + 1 - runStart);
                runStart = -1;
            }
            runStart = runStart < 0 ? column : runStart;
            lastInk = column;
        }
        if (runStart >= 0) {
            widths.push_back(lastInk + 1 - runStart);
        }
        return widths;
    }

    // From the main menu with the keyboard: Maintenance, then the choice that many tabs on, whose
    // screen has a button face at (shownX, shownY).
    void OpenFromMaintenance(uint64_t window, int32_t tabs, int32_t shownX, int32_t shownY) {
        PressKeys(window, {"Tab", "Tab", "Tab", "Return"});
        ASSERT_TRUE(WaitForScreen(window, ADD_EVENT_X, ADD_EVENT_Y, MODIFY_EVENT_X, MODIFY_EVENT_Y))
            << "no maintenance menu";
        for (int32_t tab = 0; tab < tabs; ++tab) {
            SendKeys(window, "Tab");
        }
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitForScreen(window, MODIFY_EVENT_X, MODIFY_EVENT_Y, shownX, shownY))
            << "no screen";
    }
};

// Kilometers chosen on the limits screen with event distances of 2 to 20 km; a run of 10 km
// typed in reads back in kilometres on the summary, the report, the graph's scale, the selection
// list and the update screen, and stays stored in miles exactly as the entry screen computes them.
TEST_F(KilometresTest, KilometersOnTheLimitsScreenShowEveryDistanceInKilometres) {
    const uint64_t window = StartIntoMainMenu();
    ASSERT_NO_FATAL_FAILURE(OpenFromMaintenance(window, 1, LIMITS_ACCEPT_X, LIMITS_ACCEPT_Y));
    ClickAt(window, LIMITS_KILOMETRES_X, LIMITS_KILOMETRES_Y);
    // From the unit, the last tab stop, Tab goes round to the first field and selects it; the
    // event minimum distance is twelve further, its maximum five more.
    SendKeys(window, "Tab");
    for (int32_t tab = 0; tab < 12; ++tab) {
        SendKeys(window, "Tab");
    }
    TypeText(window, "2");
    for (int32_t tab = 0; tab < 5; ++tab) {
        SendKeys(window, "Tab");
    }
    TypeText(window, "20");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForScreen(window, LIMITS_ACCEPT_X, LIMITS_ACCEPT_Y, ADD_EVENT_X, ADD_EVENT_Y))
        << "Accept did not lead back to the main menu";
    EXPECT_EQ(QueryTable("JOGUSER", "select JOGUTIME1, JOGUTIME2, JOGUDIST1 from JOGUSER where "
                                    "JOGUTYPE = 658"),
              "2|0|0.0\n");
    EXPECT_EQ(QueryTable("JOGUSER", "select JOGUDIST1 = " + ExactReal(2 * MilesPerKilometre) +
                                        ", JOGUDIST10 = " + ExactReal(20 * MilesPerKilometre) +
                                        " from JOGUSER where JOGUTYPE = 651"),
              "1|1\n");

    // The entry opens on Kilometers: 10 typed is 10 km.
    OpenEventEntry(window);
    TypeText(window, "45");
    PressKeys(window, {"Tab", "Tab"});
    TypeText(window, "Park");
    SendKeys(window, "Tab");
    TypeText(window, "10");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForPixel(window, SUMMARY_BAND_X, SUMMARY_BAND_Y, NAVY)) << "no summary";
    const std::string storedMiles = "select JOGEMILE = " + ExactReal(10 * MilesPerKilometre) +
                                    " from JOGTABLE where " + "JOGETYPE = 601";
    EXPECT_EQ(QueryTable("JOGTABLE", storedMiles), "1\n");

    // The last run's line: "10" right of 300 (6.2136363636 miles would reach 200), and 4:30 a
    // kilometre from 570 (7:14.2 a mile would start at 550).
    EXPECT_TRUE(WaitUntil([&] { return IsInkOnlyFrom(window, 182, 298, 321, 104, 128, IsDark); }))
        << "the distance is not 10";
    EXPECT_TRUE(IsInkOnlyFrom(window, 480, 567, 611, 104, 128, IsDark)) << "the pace is not 4:30";

    ClickAt(window, SUMMARY_REPORT_X, SUMMARY_REPORT_Y);
    ASSERT_TRUE(WaitForPixel(window, EACH_EVENT_X, EACH_EVENT_Y, pb::LIGHT_GREY)) << "no type menu";
    ClickAt(window, EACH_EVENT_X, EACH_EVENT_Y);
    ASSERT_TRUE(WaitForPixel(window, REPORT_BAND_X, REPORT_BAND_Y, NAVY)) << "no report";
    // The run's row: "10" centred on 265, 4:30 centred on 553.
    EXPECT_TRUE(WaitUntil([&] { return IsInkOnlyFrom(window, 182, 254, 277, 92, 108, IsDark); }))
        << "the report's distance is not 10";
    EXPECT_TRUE(IsInkOnlyFrom(window, 490, 535, 572, 92, 108, IsDark))
        << "the report's pace is not 4:30";

    ClickAt(window, REPORT_GRAPH_X, REPORT_GRAPH_Y);
    ASSERT_TRUE(WaitForPixel(window, CHART_X, CHART_Y, CHART_BLUE)) << "no graph";
    // The distance scale's top label, red on its base line at y 69: "20", not 12.427273 miles.
    EXPECT_TRUE(WaitUntil([&] { return IsInkOnlyFrom(window, 20, 68, 82, 57, 69, IsReddish); }))
        << "the distance scale does not end at 20";
    PressKeys(window, {"Escape", "Escape"});
    ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";

    ASSERT_NO_FATAL_FAILURE(OpenFromMaintenance(window, 0, NEXT_MONTH_X, NEXT_MONTH_Y));
    // The list's one line, inside the focus's dotted frame: the date, "10 kilometers" (about
    // 105 pixels; "6.2136363636 miles" would take 150) and "45:00 minutes", a tab apart.
    const std::vector<int32_t> texts = InkRunWidths(window, 182, 600, 72, 82, 12);
    ASSERT_EQ(texts.size(), 3u) << "the list line is not three texts";
    EXPECT_GT(texts[1], 90) << "the distance is too short for 10 kilometers";
    EXPECT_LT(texts[1], 125) << "the distance is too long for 10 kilometers";
    PressKeys(window, {"Down", "Return"});
    ASSERT_TRUE(WaitForScreen(window, NEXT_MONTH_X, NEXT_MONTH_Y, DELETE_X, DELETE_Y))
        << "no update screen";
    // Its Distance field, (199, 227) to (352, 263): "10", where 6.21363636 miles would fill it.
    EXPECT_TRUE(WaitUntil([&] { return IsInkOnlyFrom(window, 201, 201, 236, 231, 259, IsDark); }))
        << "the field is empty";
    EXPECT_EQ(CountPixels(window, 236, 231, 348, 259, IsDark), 0) << "the field is not 10";
    // Update with the distance as it opened keeps the stored miles.
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForPixel(window, SUMMARY_BAND_X, SUMMARY_BAND_Y, NAVY)) << "no summary";
    EXPECT_EQ(QueryTable("JOGTABLE", storedMiles), "1\n");
}

} // namespace
} // namespace e2e
