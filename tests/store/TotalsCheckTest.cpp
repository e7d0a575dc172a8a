/*
 * Checks that CheckTotals finds stored totals that disagree with the events they sum, and that
 * RebuildTotals and RecomputeTotals make the right ones. The fixture stores three events through
 * the store, which keeps the totals as it goes; the tests then change rows with plain SQL, so that
 * events and totals drift apart, and read the resulting report. Keys are written as type, year,
 * month, week, day and number, with the year counted from 1900 and the month from 0. The last test
 * needs no table and works on events in memory.
 */
#include "store/TotalsRebuild.h"
#include "tests/store/StoreFixture.h"

#include <cmath>

namespace {

class TotalsCheckTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Two events on 3 March 1992 and one on 20 May: the two days share a year but neither a
        // week nor a month. The row counts and texts expected below rest on this.
        for (EventRecord event : {MakeEvent(92, 2, 3, 1800, 3.1), MakeEvent(92, 2, 3, 1200, 2.0),
                                  MakeEvent(92, 5, 20, 2400, 4.2)}) {
            ASSERT_EQ(Insert(event), 0);
        }
    }
};

TEST_F(TotalsCheckTest, FindsNothingWhenEveryTotalMatches) {
    const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    ASSERT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    // Three events, a day, a week and a month total for each of the two days, one year total and
    // one lifetime total: 3 + 6 + 1 + 1 = 11 rows.
    EXPECT_EQ(report.rows.size(), 3U + 2U * 3U + 1U + 1U);
    EXPECT_TRUE(report.differences.empty());
}

TEST_F(TotalsCheckTest, NamesEachKindOfDifference) {
    struct Case {
        const char* sql;
        TotalsDifferenceKind kind;
        // A part of the expected description, so a case can leave out the figures it does not care
        // about.
        const char* describedAs;
    };
    // In SQLite 1e308 * 10 overflows to infinity, and 'abc' stays a text even in a numeric column,
    // so such statements store figures that are not finite numbers. In an inserted row the three
    // values after the key are the count, the seconds and the miles.
    const Case cases[] = {
        {"UPDATE JOGTABLE SET JOGESEC = JOGESEC + 1 WHERE JOGETYPE = 603 AND JOGEMON = 2",
         TotalsDifferenceKind::WrongTotal, "wrong week total (603, 92, 2, 9, 0, 0)"},
        {"UPDATE JOGTABLE SET JOGEFLAG = 4 WHERE JOGETYPE = 606", TotalsDifferenceKind::WrongTotal,
         "wrong lifetime total"},
        {"UPDATE JOGTABLE SET JOGEMILE = 0 WHERE JOGETYPE = 605", TotalsDifferenceKind::WrongTotal,
         "expected count 3"},
        {"DELETE FROM JOGTABLE WHERE JOGETYPE = 604 AND JOGEMON = 5",
         TotalsDifferenceKind::MissingTotal, "missing month total (604, 92, 5, 0, 0, 0)"},
        {"INSERT INTO JOGTABLE VALUES (602, 95, 0, 1, 1, 0, 1, 10.0, 1.0, '', '')",
         TotalsDifferenceKind::ExtraTotal, "extra day total (602, 95, 0, 1, 1, 0)"},
        {"INSERT INTO JOGTABLE VALUES (700, 0, 0, 0, 0, 0, 1, 0.0, 0.0, '', '')",
         TotalsDifferenceKind::ExtraTotal, "extra row of unknown type"},
        // The same day and number under another week: a second event 1 of 3 March.
        {"INSERT INTO JOGTABLE VALUES (601, 92, 2, 8, 3, 1, 0, 60.0, 0.1, '', '')",
         TotalsDifferenceKind::DuplicateEventKey, "duplicate event number 1 on 3 March 1992"},
        {"UPDATE JOGTABLE SET JOGESEC = 1e308 * 10 WHERE JOGETYPE = 606",
         TotalsDifferenceKind::WrongTotal, "wrong lifetime total"},
        {"INSERT INTO JOGTABLE VALUES (601, 124, 13, 1, 45, 1, 0, 60.0, 0.1, '', '')",
         TotalsDifferenceKind::ImpossibleEvent, "impossible event (601, 124, 13, 1, 45, 1)"},
        {"INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 1, 0, NULL, 1e308 * 10, '', '')",
         TotalsDifferenceKind::ImpossibleEvent, "impossible event (601, 92, 2, 9, 4, 1)"},
        // Figures no screen stores: blank or a text that is no number, not 0.
        {"INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 1, 0, 600.0, NULL, '', '')",
         TotalsDifferenceKind::ImpossibleEvent,
         "impossible event (601, 92, 2, 9, 4, 1): count 0, 600.000000 seconds, no number of "
         "miles (blank or not a number)"},
        {"INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 1, 0, 'abc', 3.5, '', '')",
         TotalsDifferenceKind::ImpossibleEvent,
         "impossible event (601, 92, 2, 9, 4, 1): count 0, no number of seconds (blank or not a "
         "number), 3.500000 miles"},
        // A figure too large for any run is shown in exponent form, not in 309 digits.
        {"INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 1, 0, 1e308, 3.5, '', '')",
         TotalsDifferenceKind::ImpossibleEvent,
         "impossible event (601, 92, 2, 9, 4, 1): count 0, 1.000000e+308 seconds, 3.500000 miles"},
    };
    for (const Case& c : cases) {
        ExecuteSql(TableFile(), c.sql);
        const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
        ASSERT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
        bool isNamed = false;
        std::string descriptions;
        for (const TotalsDifference& difference : report.differences) {
            const std::string text = DescribeDifference(difference);
            descriptions += text + "\n";
            // Kind and text must match in the same difference. Other differences that the change
            // brings along are allowed, and are printed only when the case fails.
            isNamed = isNamed ||
                      (difference.kind == c.kind && text.find(c.describedAs) != std::string::npos);
        }
        EXPECT_TRUE(isNamed) << c.sql << "\n" << descriptions;
        // Put the table back for the next case.
        ExecuteSql(TableFile(), "DELETE FROM JOGTABLE");
        for (EventRecord event : {MakeEvent(92, 2, 3, 1800, 3.1), MakeEvent(92, 2, 3, 1200, 2.0),
                                  MakeEvent(92, 5, 20, 2400, 4.2)}) {
            ASSERT_EQ(Insert(event), 0) << status.messageText;
        }
        // Without this check a fault left in the table could pass for the next case's difference.
        ASSERT_TRUE(TotalsMatchEvents(directory));
    }
}

// Two events of 1e308 seconds would add up to 2e308, past the largest double of about 1.8e308, and
// make their totals infinite. The rebuild has to skip both, so that the check then reports just
// these two rows, as impossible events and not as wrong totals.
TEST_F(TotalsCheckTest, ARebuildLeavesImpossibleEventsOutOfTheTotalsSoTheyStayFinite) {
    ExecuteSql(TableFile(),
               "INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 1, 0, 1e308, 1, '', '');"
               "INSERT INTO JOGTABLE VALUES (601, 92, 2, 9, 4, 2, 0, 1e308, 1, '', '')");
    const TotalsRebuild rebuild = RebuildTotals(status);
    ASSERT_TRUE(rebuild.outcome.IsOk()) << rebuild.outcome.Message();
    const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    ASSERT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    ASSERT_EQ(report.differences.size(), 2U);
    for (const TotalsDifference& difference : report.differences) {
        EXPECT_EQ(difference.kind, TotalsDifferenceKind::ImpossibleEvent);
    }
    for (const EventRecord& row : report.rows) {
        EXPECT_TRUE(std::isfinite(row.seconds) || row.type == RecordType::Event);
    }
}

// The later day is given first, to show that the result is sorted by key. The two days fall in
// weeks 52 and 53 but share month, year and lifetime, so there are 2 + 2 + 1 + 1 + 1 = 7 totals,
// not 10. A total's flag is its number of events: 1 for each day and week, 2 for the shared ones.
TEST(RecomputeTotals, AddsEveryEventToItsFiveTotalsInKeyOrder) {
    const std::vector<EventRecord> events = {MakeEvent(93, 11, 31, 100, 1),
                                             MakeEvent(93, 11, 30, 200, 2)};
    std::vector<std::pair<EventKey, int32_t>> totals;
    for (const EventRecord& total : RecomputeTotals(events)) {
        totals.emplace_back(KeyOf(total), total.flag);
    }
    const std::vector<std::pair<EventKey, int32_t>> expected = {
        {{602, 93, 11, 52, 30, 0}, 1}, {{602, 93, 11, 53, 31, 0}, 1}, {{603, 93, 11, 52, 0, 0}, 1},
        {{603, 93, 11, 53, 0, 0}, 1},  {{604, 93, 11, 0, 0, 0}, 2},   {{605, 93, 0, 0, 0, 0}, 2},
        {{606, 0, 0, 0, 0, 0}, 2},
    };
    EXPECT_EQ(totals, expected);
}

} // namespace
