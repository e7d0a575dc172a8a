#include "log/readers/InputFiles.h"
#include "tests/log/LogTestSupport.h"

#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <numbers>
#include <unistd.h>

namespace {

constexpr double WGS84_EQUATOR_METRES = 6378137.0;
constexpr double MEAN_EARTH_METRES = 6371008.8;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// On a sphere of the earth's mean radius: within 0.1 % of the ellipsoid at these latitudes.
double HaversineMetres(double lat1, double lon1, double lat2, double lon2) {
    const double dLat = Radians(lat2 - lat1);
    const double dLon = Radians(lon2 - lon1);
    const double h = std::pow(std::sin(dLat / 2), 2) + std::cos(Radians(lat1)) *
                                                           std::cos(Radians(lat2)) *
                                                           std::pow(std::sin(dLon / 2), 2);
    return 2 * MEAN_EARTH_METRES * std::asin(std::sqrt(h));
}

double MilesOfMetres(double metres) {
    return metres / 1000.0 * MilesPerKilometre;
}

Run OnlyRun(const std::string& fixture) {
    FileRuns file = ReadInputFile(FixturePath(fixture), {}).file;
    EXPECT_TRUE(file.problems.empty()) << (file.problems.empty() ? "" : file.problems[0].Text());
    EXPECT_EQ(file.runs.size(), 1u);
    return file.runs.empty() ? Run{} : file.runs.front();
}

void ExpectDay(const Run& run, int32_t year, int32_t month, int32_t day) {
    const CalendarDate date = FileDateOf(run.year, run.month, run.day);
    EXPECT_EQ(date.year, year);
    EXPECT_EQ(date.month, month);
    EXPECT_EQ(date.day, day);
}

} // namespace

TEST(ImportTest, GpxDistanceIsEverySegmentAndTimeLeavesOutThePauses) {
    const TimeZone utc("UTC0");
    const ::Run equator = OnlyRun("equator.gpx");
    const double equatorMetres = 2 * WGS84_EQUATOR_METRES * Radians(0.01);
    EXPECT_NEAR(equator.miles, MilesOfMetres(equatorMetres), 0.005 * MilesOfMetres(equatorMetres));
    EXPECT_DOUBLE_EQ(equator.seconds, 360.0 + 330.0);
    ExpectDay(equator, 2024, 3, 5);
    // A track's name, longer than a route takes, is the description whole; no route is made.
    EXPECT_EQ(equator.description, "Equator loop");
    EXPECT_EQ(equator.route, "");

    const ::Run meridian = OnlyRun("meridian-1.0.gpx");
    const double meridianMetres = HaversineMetres(51.000, 0, 51.005, 0) +
                                  HaversineMetres(51.005, 0, 51.010, 0) +
                                  HaversineMetres(51.010, 0, 51.020, 0);
    EXPECT_NEAR(meridian.miles, MilesOfMetres(meridianMetres),
                0.005 * MilesOfMetres(meridianMetres));
    EXPECT_DOUBLE_EQ(meridian.seconds, 360.0 + 360.0);
    ExpectDay(meridian, 2023, 7, 1);
    EXPECT_EQ(meridian.description, "Meridian");
}

TEST(ImportTest, ARunIsDatedByItsFirstPointInTheLocalTimeZone) {
    {
        const TimeZone westOfUtc("EST5");
        const ::Run run = OnlyRun("midnight.gpx");
        ExpectDay(run, 2024, 3, 5);
        EXPECT_DOUBLE_EQ(run.seconds, 1800.0);
    }
    const TimeZone utc("UTC0");
    ExpectDay(OnlyRun("midnight.gpx"), 2024, 3, 6);
}

TEST(ImportTest, TcxTimeAndDistanceAreTheSumsOfItsLaps) {
    const TimeZone utc("UTC0");
    const ::Run run = OnlyRun("two-laps.tcx");
    EXPECT_DOUBLE_EQ(run.seconds, 1215.5);
    EXPECT_DOUBLE_EQ(run.miles, 4.05 * MilesPerKilometre);
    ExpectDay(run, 2024, 4, 10);
    EXPECT_EQ(run.description, "Intervals by the river");
    EXPECT_EQ(run.route, "");
}

TEST(ImportTest, PlainCsvWithQuotedCommasLineBreaksAndUnits) {
    FileRuns quoted = ReadInputFile(FixturePath("quoted.csv"), {}).file;
    ASSERT_TRUE(quoted.problems.empty()) << quoted.problems[0].Text();
    ASSERT_EQ(quoted.runs.size(), 3u);
    EXPECT_DOUBLE_EQ(quoted.runs[0].miles, 5 * MilesPerKilometre);
    EXPECT_EQ(quoted.runs[0].description, "Cold, windy");
    // The line break gives way to a blank: the screens edit a description on one line.
    EXPECT_EQ(quoted.runs[1].description, "He said \"go\", so I went a second line, too");
    EXPECT_DOUBLE_EQ(quoted.runs[1].miles, 3.1);
    EXPECT_EQ(quoted.runs[2].origin, FixturePath("quoted.csv") + " line 5");
    EXPECT_DOUBLE_EQ(quoted.runs[2].seconds, 2710.0);
    EXPECT_EQ(quoted.runs[2].route, "Hill");

    FileRuns header = ReadInputFile(FixturePath("units-in-header.csv"), {}).file;
    ASSERT_TRUE(header.problems.empty()) << header.problems[0].Text();
    ASSERT_EQ(header.runs.size(), 2u);
    EXPECT_DOUBLE_EQ(header.runs[0].seconds, 7500.5);
    EXPECT_DOUBLE_EQ(header.runs[0].miles, 13.1);
    EXPECT_EQ(header.runs[0].description, "Half marathon");
}

TEST(ImportTest, EachBadLineIsReportedWithItsLineAndReason) {
    const std::string name = FixturePath("bad-lines.csv");
    FileRuns file = ReadInputFile(name, {}).file;
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "the date \"2024-13-01\" is not a day"},
        {3, "the date \"2024-02-30\" is not a day"},
        {4, "the duration \"half an hour\" is neither seconds nor h:mm:ss"},
        {5, "the distance \"3\" has no unit"},
        {6, "the distance \"three mi\" is not a number"},
        {8, "7 fields where the header has 5"},
        {9, "the run has neither a time nor a distance"},
    };
    ASSERT_EQ(file.problems.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(file.problems[index].where,
                  name + " line " + std::to_string(expected[index].first));
        EXPECT_NE(file.problems[index].reason.find(expected[index].second), std::string::npos)
            << file.problems[index].Text();
    }
    ASSERT_EQ(file.runs.size(), 2u);
    EXPECT_EQ(file.runs[0].route, "A route na");
    EXPECT_EQ(file.runs[0].description, "A route name far too long: route");
    EXPECT_EQ(file.runs[1].description, "the one good line");
}

TEST(ImportTest, BadLinesWriteNothingUnlessTheGoodOnesAreAskedFor) {
    const LogFolder folder;
    const CommandRun refused =
        Import(folder, {{FixturePath("quoted.csv"), FixturePath("bad-lines.csv")}});
    EXPECT_EQ(refused.code, EXIT_REFUSED);
    EXPECT_NE(refused.err.find("bad-lines.csv line 4: the duration"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("nothing was imported"), std::string::npos);
    EXPECT_TRUE(folder.Rows().empty());

    ImportRequest skipping{{FixturePath("bad-lines.csv")}};
    skipping.skipsBad = true;
    const CommandRun taken = Import(folder, skipping);
    EXPECT_EQ(taken.code, EXIT_DONE) << taken.err;
    EXPECT_NE(taken.out.find(
                  "added 2 runs, 0 already in the log skipped, 7 bad skipped, 1 route shortened"),
              std::string::npos)
        << taken.out;
    EXPECT_EQ(folder.Events().size(), 2u);
}

TEST(ImportTest, FilesThatAreNotWhatTheySayGiveAClearErrorAndWriteNothing) {
    const LogFolder folder;
    WriteFileBytes(folder / "table.gpx", ReadFileBytes(FixturePath("quoted.csv")));
    WriteFileBytes(folder / "activity.gpx", ReadFileBytes(FixturePath("two-laps.tcx")));
    WriteFileBytes(folder / "track.tcx", ReadFileBytes(FixturePath("equator.gpx")));
    WriteFileBytes(folder / "notes.txt", "date,duration,distance\n");
    // Larger than any file the log reads; sparse, so it costs no disk.
    const std::string big = folder / "big.gpx";
    const int descriptor = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(ftruncate(descriptor, off_t{50} * 1024 * 1024), 0);
    close(descriptor);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {FixturePath("malformed.gpx"), "malformed.gpx line 7: malformed XML"},
        {folder / "table.gpx", "is not XML, so not a GPX file"},
        {folder / "activity.gpx", "its root element is <TrainingCenterDatabase>, not <gpx>"},
        {folder / "track.tcx", "its root element is <gpx>, not <TrainingCenterDatabase>"},
        {folder / "notes.txt", "name it .csv, .gpx, .tcx or .fit"},
        {big, "is 50.0 MB; files over 32 MB are not read"},
    };
    for (const auto& [file, message] : cases) {
        const CommandRun run = Import(folder, {{FixturePath("equator.gpx"), file}});
        EXPECT_EQ(run.code, EXIT_REFUSED) << file;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(folder.Rows().empty());
}

TEST(ImportTest, EntitiesInAGpxFileAreNeverExpanded) {
    const TimeZone utc("UTC0");
    const ::Run run = OnlyRun("entity.gpx");
    EXPECT_EQ(run.description.find("root:"), std::string::npos) << run.description;
    ExpectDay(run, 2024, 3, 5);
}

TEST(ImportTest, ARunAlreadyInTheLogIsSkippedAndCounted) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    ASSERT_EQ(Import(folder, {{FixturePath("two-laps.tcx")}}).code, EXIT_DONE);
    const CommandRun again = Import(
        folder,
        {{FixturePath("two-laps.tcx"), FixturePath("equator.gpx"), FixturePath("equator.gpx")}});
    EXPECT_EQ(again.code, EXIT_DONE) << again.err;
    // The TCX file was taken whole before; the second GPX file is the same run as the first.
    EXPECT_NE(again.out.find("skipped 1 file already imported"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("added 1 run, 1 already in the log skipped"), std::string::npos)
        << again.out;
    EXPECT_EQ(folder.Events().size(), 2u);

    ImportRequest duplicates{{FixturePath("two-laps.tcx")}};
    duplicates.allowsDuplicates = true;
    EXPECT_EQ(Import(folder, duplicates).code, EXIT_DONE);
    const std::vector<EventRecord> events = folder.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back().number, 2); // the second run of 10 April 2024
    const EngineSession session;
    EXPECT_TRUE(TotalsMatchEvents(folder.directory));
}

// All runs of an import go in as one group of changes: a run the store cannot take, even after
// others went in, leaves the log exactly as it was.
TEST(ImportTest, ARunTheStoreRefusesMidwayLeavesNothingOfTheImport) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 3, 1800, 3.0)});
    // A month total whose count no longer fits makes the next run of that month fail.
    ExecuteSql(folder / "JOGTABLE.db",
               "UPDATE JOGTABLE SET JOGEFLAG = 10000000000 WHERE JOGETYPE = 604");
    const auto rows = [&] {
        return QuerySql(folder / "JOGTABLE.db",
                        "SELECT group_concat(JOGETYPE || ':' || JOGEMON || ':' || JOGEFLAG || ':' "
                        "|| JOGESEC, ' ') FROM JOGTABLE");
    };
    const std::string before = rows();
    WriteFileBytes(folder / "runs.csv", "date,duration,distance\n"
                                        "2024-01-05,1800,3 mi\n"
                                        "2024-02-05,1800,3 mi\n"
                                        "2024-03-05,1800,3 mi\n"
                                        "2024-04-05,1800,3 mi\n");
    const CommandRun run = Import(folder, {{folder / "runs.csv"}});
    EXPECT_EQ(run.code, EXIT_USAGE);
    EXPECT_NE(run.err.find("runs.csv line 4: cannot add the run"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << run.err;
    EXPECT_EQ(rows(), before);
}

TEST(ImportTest, DryRunPrintsTheRunsAndWritesNothing) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    ImportRequest request{{FixturePath("quoted.csv"), FixturePath("two-laps.tcx")}};
    request.isDryRun = true;
    const CommandRun run = Import(folder, request);
    EXPECT_EQ(run.code, EXIT_DONE) << run.err;
    EXPECT_NE(run.out.find("would add: 2024-04-10  1215.5 s  2.517 mi"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("dry run: 4 runs would be added"), std::string::npos) << run.out;
    EXPECT_TRUE(folder.Rows().empty());
}

// A run the entry screen would ask about goes in only when the runner says so: the import lists
// each with its line and reason and writes nothing, unless --accept-unlikely takes them or
// --skip-bad leaves them out.
TEST(ImportTest, UnlikelyRunsAreListedAndTakenOnlyWhenAskedFor) {
    const LogFolder folder;
    const std::string path = folder / "tiny-times.csv";
    std::ofstream(path) << "date,seconds,distance\n"
                           "2024-05-01,1e-300,5 km\n"
                           "2024-05-02,5e-324,5 km\n"
                           "2024-05-03,0.0000001,5 km\n"
                           "2024-05-04,60297,10.01 km\n"
                           "2024-05-05,90000,100 mi\n"
                           "2024-05-06,1800,5 km\n";
    const CommandRun refused = Import(folder, {{path}});
    EXPECT_EQ(refused.code, EXIT_REFUSED);
    for (const std::string& expected :
         {path + " line 2: unlikely: 1e-300 s for 3.107 mi, 0:00 a mile, a time under a second "
                 "for a distance (--accept-unlikely takes it as it is)",
          path + " line 4: unlikely: 1e-07 s for 3.107 mi",
          path + " line 5: unlikely: 60297 s for 6.220 mi, 161:34 a mile, slower than 60:00 a "
                 "mile",
          path + " line 6: unlikely: 90000 s for 100.000 mi, 15:00 a mile, longer than 24 hours",
          std::string("5 runs are unlikely (faster than 3:30 or slower than 60:00 a mile, longer "
                      "than 24 hours, or under a second): --accept-unlikely takes them as they "
                      "are, --skip-bad leaves them out")}) {
        EXPECT_NE(refused.err.find(expected), std::string::npos) << expected << "\n" << refused.err;
    }
    EXPECT_TRUE(folder.Rows().empty());

    ImportRequest skipping{{path}};
    skipping.skipsBad = true;
    const CommandRun skipped = Import(folder, skipping);
    EXPECT_EQ(skipped.code, EXIT_DONE) << skipped.err;
    EXPECT_NE(skipped.out.find("added 1 run, 0 already in the log skipped, 5 unlikely runs left "
                               "out"),
              std::string::npos)
        << skipped.out;
    ASSERT_EQ(folder.Events().size(), 1u);

    ImportRequest accepting{{path}};
    accepting.acceptsUnlikely = true;
    const CommandRun accepted = Import(folder, accepting);
    EXPECT_EQ(accepted.code, EXIT_DONE) << accepted.err;
    EXPECT_EQ(folder.Events().size(), 6u);
}

// A distance of -0 is stored, and said, as 0.
TEST(ImportTest, MinusZeroIsZero) {
    const LogFolder folder;
    const std::string path = folder / "zero.csv";
    std::ofstream(path) << "date,seconds,distance\n2024-05-01,1800,-0 km\n";
    ImportRequest dry{{path}};
    dry.isDryRun = true;
    const CommandRun shown = Import(folder, dry);
    EXPECT_NE(shown.out.find("would add: 2024-05-01  1800 s  0.000 mi"), std::string::npos)
        << shown.out;
    ASSERT_EQ(Import(folder, {{path}}).code, EXIT_DONE);
    ASSERT_EQ(folder.Events().size(), 1u);
    EXPECT_FALSE(std::signbit(folder.Events()[0].miles));
    EXPECT_EQ(FixedNumber(-0.0, 3), "0.000");
    EXPECT_EQ(FixedNumber(-0.0004, 3), "0.000");
    EXPECT_EQ(FixedNumber(-0.5, 3), "-0.500");
    EXPECT_EQ(ExactNumber(-0.0), "0");
}
