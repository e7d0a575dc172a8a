#include "log/readers/FitFile.h"
#include "tests/log/FitEncoder.h"
#include "tests/log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace {

double MilesOf(double metres) {
    return metres / 1000.0 * MilesPerKilometre;
}

Activity Read(const std::vector<uint8_t>& bytes) {
    InputResult<Activity> activity = RunFromFit(bytes, "run.fit");
    EXPECT_TRUE(activity) << (activity ? "" : activity.Error().Text());
    return activity ? activity.Value() : Activity{};
}

std::string Refusal(const std::vector<uint8_t>& bytes) {
    InputResult<Activity> activity = RunFromFit(bytes, "run.fit");
    return activity ? std::string("taken") : activity.Error().reason;
}

struct FitSession {
    uint32_t seconds;
    uint32_t metres;
    uint8_t sport;
};

// A multisport activity as the watch writes it: one session per leg, one after the other.
std::vector<uint8_t> SessionsFile(const std::vector<FitSession>& sessions) {
    const uint32_t start = FitTimeOf(1709623800);
    FitEncoder fit;
    fit.Define(0, 0, {{0, 1, FIT_ENUM}, {4, 4, FIT_UINT32}}).Data(0, {4, start});
    fit.Define(3, 18,
               {{253, 4, FIT_UINT32},
                {2, 4, FIT_UINT32},
                {7, 4, FIT_UINT32},
                {8, 4, FIT_UINT32},
                {9, 4, FIT_UINT32},
                {5, 1, FIT_ENUM}});
    uint32_t at = start;
    for (const FitSession& session : sessions) {
        fit.Data(3, {at + session.seconds, at, session.seconds * 1000ULL, session.seconds * 1000ULL,
                     session.metres * 100ULL, session.sport});
        at += session.seconds;
    }
    return fit.File();
}

} // namespace

TEST(FitTest, TheSessionsTimerTimeAndDistanceAreTheRun) {
    const TimeZone utc("UTC0");
    const Activity activity = Read(FitRunFile({}));
    EXPECT_DOUBLE_EQ(activity.run.seconds, 1800.0); // the timer's, not the 1860 s elapsed
    EXPECT_DOUBLE_EQ(activity.run.miles, MilesOf(5012.34));
    EXPECT_EQ(activity.sport, Sport::Run);
    EXPECT_TRUE(activity.notes.empty());
    const CalendarDate date = FileDateOf(activity.run.year, activity.run.month, activity.run.day);
    EXPECT_EQ(std::tie(date.year, date.month, date.day), std::make_tuple(2024, 3, 5));
}

TEST(FitTest, WithoutASessionTheLapsAndWithoutLapsTheRecords) {
    FitRunShape laps;
    laps.hasSession = false;
    laps.lapMetres = {1000.0, 1000.0, 1500.5};
    const Activity fromLaps = Read(FitRunFile(laps));
    EXPECT_NEAR(fromLaps.run.seconds, 1800.0, 0.002);
    EXPECT_DOUBLE_EQ(fromLaps.run.miles, MilesOf(3500.5));

    FitRunShape records;
    records.hasSession = false;
    records.hasLaps = false;
    const Activity fromRecords = Read(FitRunFile(records));
    EXPECT_DOUBLE_EQ(fromRecords.run.seconds, 1860.0); // first record to last
    EXPECT_DOUBLE_EQ(fromRecords.run.miles, MilesOf(5012.34));
}

// The day is the start in the watch's own local time when the file says it, else in TZ.
TEST(FitTest, TheDayIsTheStartInTheFilesLocalTimeElseInTheTimeZone) {
    struct Case {
        std::optional<int32_t> localOffset;
        const char* zone;
        int32_t day;
    };
    const std::vector<Case> cases = {
        {3600, "UTC0", 6},       // 23:30 UTC is 00:30 where the watch was
        {-5 * 3600, "CET-1", 5}, // the file's offset, not TZ's
        {std::nullopt, "CET-1", 6}, {std::nullopt, "EST5", 5},
        {40 * 3600, "UTC0", 5}, // no zone is 40 hours off: a faulty clock, so TZ's day
    };
    for (const Case& test : cases) {
        const TimeZone zone(test.zone);
        FitRunShape shape;
        shape.startUnix = 1709681400; // 2024-03-05 23:30:00 UTC
        shape.localOffset = test.localOffset;
        EXPECT_EQ(Read(FitRunFile(shape)).run.day, test.day) << test.zone;
    }
}

TEST(FitTest, EitherByteOrderDeveloperFieldsCompressedTimesAndShortHeaders) {
    const uint32_t start = FitTimeOf(1709623800);
    FitEncoder fit;
    // Big-endian records with a developer field (a power meter's, say) the reader passes over.
    fit.Define(0, 20, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}}, true, {2, 1})
        .Data(0, {start + 30, 0});
    // Compressed times carry five bits of the time: 30 -> 61 crosses a 32-second boundary.
    fit.Define(1, 20, {{5, 4, FIT_UINT32}, {0, 4, FIT_SINT32}});
    const uint32_t later = start + 61;
    fit.Data(1, {150000, 0}, static_cast<uint8_t>(later & 0x1FU));
    fit.Define(2, 20, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}}).Data(2, {start + 90, 300000});
    for (const bool isShortHeader : {false, true}) {
        const Activity activity = Read(fit.File(isShortHeader));
        EXPECT_DOUBLE_EQ(activity.run.seconds, 60.0) << isShortHeader;
        EXPECT_DOUBLE_EQ(activity.run.miles, MilesOf(3000.0));
        EXPECT_TRUE(activity.notes.empty()) << activity.notes.front();
    }
    // A compressed time with the offset below the last one's wraps into the next 32 seconds.
    FitEncoder wrap;
    wrap.Define(0, 20, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}}).Data(0, {start + 31, 0});
    wrap.Define(1, 20, {{5, 4, FIT_UINT32}}).Data(1, {100000}, (start + 33) & 0x1FU);
    EXPECT_DOUBLE_EQ(Read(wrap.File()).run.seconds, 2.0);
}

// A damaged file is read as far as it is sound; with its totals read the run is taken and the
// damage named, otherwise it is refused with the damage.
TEST(FitTest, ADamagedFileIsReadAsFarAsItIsSound) {
    const std::vector<uint8_t> whole = FitRunFile({});
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 5); // into the activity message
    const Activity fromCut = Read(cut);
    EXPECT_DOUBLE_EQ(fromCut.run.seconds, 1800.0);
    ASSERT_EQ(fromCut.notes.size(), 1u);
    EXPECT_NE(fromCut.notes[0].find("cut short: " + std::to_string(cut.size()) + " of " +
                                    std::to_string(whole.size()) + " bytes"),
              std::string::npos)
        << fromCut.notes[0];

    std::vector<uint8_t> flipped = whole;
    flipped[40] ^= 0x01U; // a byte of the first records
    const Activity fromFlipped = Read(flipped);
    ASSERT_EQ(fromFlipped.notes.size(), 1u);
    EXPECT_NE(fromFlipped.notes[0].find("checksum does not match"), std::string::npos);

    const std::vector<uint8_t> early(whole.begin(), whole.begin() + 200);
    EXPECT_NE(Refusal(early).find("is damaged (it is cut short"), std::string::npos)
        << Refusal(early);
    EXPECT_NE(Refusal(early).find("no session or lap totals"), std::string::npos);

    std::vector<uint8_t> undefined = whole;
    undefined[26] = 0x07; // the first data message, after a 12-byte definition, names another type
    EXPECT_NE(Refusal(undefined).find("a message of a type never defined at byte 26"),
              std::string::npos)
        << Refusal(undefined);
}

TEST(FitTest, WhatIsNoFitOrNoRunIsRefusedInPlainWords) {
    EXPECT_EQ(Refusal({'n', 'o', 't', ' ', 'f', 'i', 't'}),
              "is not a FIT file: it does not start with a FIT header");
    FitRunShape noDistance;
    noDistance.hasSession = false;
    noDistance.hasLaps = false;
    noDistance.elapsedSeconds = 0.0;
    noDistance.recordStep = 1;
    EXPECT_EQ(Refusal(FitRunFile(noDistance)), "the run has neither a time nor a distance");
    FitEncoder empty;
    empty.Define(0, 0, {{0, 1, FIT_ENUM}}).Data(0, {4});
    EXPECT_EQ(Refusal(empty.File()), "holds no activity: no session, lap or record with a "
                                     "distance, only other messages (heart rate, device, "
                                     "monitoring)");
}

TEST(FitTest, TheSportIsTheSessionsOrTheSportMessages) {
    const std::vector<std::pair<uint8_t, Sport>> cases = {
        {1, Sport::Run},   {2, Sport::Ride},  {5, Sport::Swim}, {11, Sport::Walk},
        {17, Sport::Hike}, {0, Sport::Other}, {6, Sport::Other}};
    for (const auto& [number, sport] : cases) {
        FitRunShape shape;
        shape.sport = number;
        EXPECT_EQ(Read(FitRunFile(shape)).sport, sport) << int{number};
    }
}

// One file, one run: of a file of several sports only the running sessions (or, without any, the
// first sport's) make it, and the others are named, never added to it.
TEST(FitTest, AFileOfSeveralSportsGivesTheRunOfOneSport) {
    struct Case {
        std::vector<FitSession> sessions;
        double seconds;
        double metres;
        Sport sport;
        const char* note;
    };
    const std::vector<Case> cases = {
        // swim, transition, ride, transition, run
        {{{1800, 1500, 5}, {120, 200, 3}, {3600, 40000, 2}, {90, 100, 3}, {2400, 10000, 1}},
         2400.0,
         10000.0,
         Sport::Run,
         "holds several sports: its running sessions were taken, as one run, and 1 swim, 2 "
         "other activities, 1 ride left out"},
        // run, ride, run
        {{{1200, 4000, 1}, {3600, 30000, 2}, {900, 3000, 1}},
         2100.0,
         7000.0,
         Sport::Run,
         "holds several sports: its running sessions were taken, as one run, and 1 ride left out"},
        {{{3600, 30000, 2}, {1800, 1500, 5}},
         3600.0,
         30000.0,
         Sport::Ride,
         "holds several sports: its first sport's sessions were taken, as one run, and 1 swim "
         "left out"},
    };
    for (const Case& test : cases) {
        const Activity activity = Read(SessionsFile(test.sessions));
        EXPECT_DOUBLE_EQ(activity.run.seconds, test.seconds) << test.note;
        EXPECT_DOUBLE_EQ(activity.run.miles, MilesOf(test.metres)) << test.note;
        EXPECT_EQ(activity.sport, test.sport) << test.note;
        EXPECT_EQ(activity.notes, std::vector<std::string>{test.note});
    }
}
