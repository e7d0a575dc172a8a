#include "log/logfiles/ImportMemory.h"
#include "log/readers/InputFiles.h"
#include "tests/log/FitEncoder.h"
#include "tests/log/LogTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

double MilesOf(double metres) {
    return metres / 1000.0 * MilesPerKilometre;
}

Activity OnlyActivity(const std::string& fixture) {
    const InputFile input = ReadInputFile(FixturePath(fixture), {{.takesAllSports = true}});
    EXPECT_TRUE(input.file.problems.empty())
        << (input.file.problems.empty() ? "" : input.file.problems[0].Text());
    EXPECT_EQ(input.file.runs.size(), 1u);
    Activity activity;
    if (!input.file.runs.empty()) {
        activity.run = input.file.runs.front();
    }
    activity.notes = input.notes;
    return activity;
}

std::string FirstProblem(const std::string& path) {
    const InputFile input = ReadInputFile(path, {});
    return input.file.problems.empty() ? std::string("none") : input.file.problems[0].reason;
}

void WriteGzip(const std::string& path, const std::string& content) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, content.data(), static_cast<unsigned>(content.size())),
              static_cast<int>(content.size()));
    gzclose(file);
}

std::string RunFit(int64_t startUnix, double metres, uint8_t sport = 1) {
    FitRunShape shape;
    shape.startUnix = startUnix;
    shape.metres = metres;
    shape.lapMetres = {metres};
    shape.sport = sport;
    return AsText(FitRunFile(shape));
}

constexpr int64_t MARCH_5_2024 = 1709623800; // 07:30 UTC
constexpr int64_t DAY = 86400;

void SaveLastRun(const LogFolder& folder, double seconds, double miles) {
    EngineSession session;
    StoreStatus status;
    ASSERT_EQ(OpenStore(status, folder.directory), 0) << status.messageText;
    LimitsRecord pace;
    pace.type = 657;
    pace.times[0] = 480;
    pace.distances = {seconds, miles};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, pace), 0) << status.messageText;
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
}

LimitsRecord PaceRow(const LogFolder& folder) {
    EngineSession session;
    StoreStatus status;
    EXPECT_EQ(OpenStore(status, folder.directory), 0) << status.messageText;
    LimitsRecord pace;
    pace.type = 657;
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, pace), 0) << status.messageText;
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
    return pace;
}

} // namespace

TEST(WatchImportTest, TcxLapsThatStopShortOfTheTrackGiveWayToIt) {
    const TimeZone utc("UTC0");
    const Activity activity = OnlyActivity("laps-short.tcx");
    EXPECT_DOUBLE_EQ(activity.run.seconds, 907.0);
    EXPECT_DOUBLE_EQ(activity.run.miles, MilesOf(2900.0));
    ASSERT_EQ(activity.notes.size(), 1u);
    EXPECT_NE(activity.notes[0].find("laps stop short of its track points (laps 625 s, 2.000 km; "
                                     "track 907 s, 2.900 km)"),
              std::string::npos)
        << activity.notes[0];
    // Laps that hold the whole track stand as they are.
    EXPECT_TRUE(OnlyActivity("two-laps.tcx").notes.empty());
    EXPECT_EQ(FirstProblem(FixturePath("negative-lap.tcx")),
              "lap 2 has a negative time or distance (-1700 s, -4000 m)");
}

// A multisport session's running legs are the run, each leg measured on its own: the ride
// between them is neither added to it nor counted as its moving time.
TEST(WatchImportTest, AMultisportTcxGivesTheRunOfItsRunningLegs) {
    const TimeZone utc("UTC0");
    const TemporaryDirectory folder;
    std::string timesOnly = ReadFileBytes(FixturePath("duathlon.tcx"));
    for (size_t at = timesOnly.find("<Time>"); at != std::string::npos;
         at = timesOnly.find("<Time>", at + 1)) {
        const size_t distance = timesOnly.find("<DistanceMeters>", at);
        timesOnly.erase(distance, timesOnly.find('\n', distance) - distance);
    }
    WriteFileBytes(folder / "times-only.tcx", timesOnly);
    for (const std::string& path : {FixturePath("duathlon.tcx"), folder / "times-only.tcx"}) {
        const InputFile input = ReadInputFile(path, {});
        ASSERT_TRUE(input.file.problems.empty())
            << (input.file.problems.empty() ? "" : input.file.problems[0].Text());
        ASSERT_EQ(input.file.runs.size(), 1u) << path;
        EXPECT_DOUBLE_EQ(input.file.runs[0].seconds, 2100.0) << path;
        EXPECT_DOUBLE_EQ(input.file.runs[0].miles, MilesOf(7000.0)) << path;
        EXPECT_EQ(input.file.runs[0].description, "Spring duathlon");
        EXPECT_EQ(input.notes, std::vector<std::string>{path + ": holds a multisport session: its "
                                                               "Running legs were taken, as one "
                                                               "run, and 1 ride left out"});
    }
}

TEST(WatchImportTest, GpxTotalsOfTheDeviceComeBeforeTheTracksLength) {
    const TimeZone utc("UTC0");
    const Activity stats = OnlyActivity("track-stats.gpx");
    EXPECT_DOUBLE_EQ(stats.run.seconds, 1500.0);
    EXPECT_DOUBLE_EQ(stats.run.miles, MilesOf(4000.5));
    // A second track without the device's totals: the file is measured as a track.
    const LogFolder folder;
    std::string twoTracks = ReadFileBytes(FixturePath("track-stats.gpx"));
    twoTracks.insert(twoTracks.find("</gpx>"),
                     "<trk><trkseg><trkpt lat=\"0\" lon=\"0\"><time>2024-05-01T07:00:00Z</time>"
                     "</trkpt><trkpt lat=\"0\" lon=\"0.001\"><time>2024-05-01T07:01:00Z</time>"
                     "</trkpt></trkseg></trk>");
    WriteFileBytes(folder / "two.gpx", twoTracks);
    const InputFile measured = ReadInputFile(folder / "two.gpx", {});
    ASSERT_EQ(measured.file.runs.size(), 1u);
    EXPECT_DOUBLE_EQ(measured.file.runs[0].seconds, 1620.0 + 60.0);

    const Activity laps = OnlyActivity("gpxdata-laps.gpx");
    EXPECT_DOUBLE_EQ(laps.run.seconds, 1220.5);
    EXPECT_DOUBLE_EQ(laps.run.miles, MilesOf(4100.0));
    EXPECT_EQ(laps.run.day, 2);
}

TEST(WatchImportTest, AnUntimedSegmentIsNoPartOfATimedRun) {
    const TimeZone utc("UTC0");
    const Activity activity = OnlyActivity("untimed-segment.gpx");
    EXPECT_DOUBLE_EQ(activity.run.seconds, 300.0);
    EXPECT_NEAR(activity.run.miles, MilesOf(1113.2), 0.001);
    ASSERT_EQ(activity.notes.size(), 1u);
    EXPECT_NE(activity.notes[0].find("1 track segment without times (55.3"), std::string::npos)
        << activity.notes[0];
}

TEST(WatchImportTest, ControlCharactersInGpxNamesAreDropped) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    const std::string path = folder / "named.gpx";
    WriteFileBytes(path, "<gpx version=\"1.1\"><trk><name>Park&#x9;loop\x01\x1b[31m\xc2\x85 "
                         "\xc3\xa9t\xc3\xa9\x7f</name><trkseg>"
                         "<trkpt lat=\"0\" lon=\"0\"><time>2024-03-05T06:00:00Z</time></trkpt>"
                         "<trkpt lat=\"0\" lon=\"0.01\"><time>2024-03-05T06:05:00Z</time></trkpt>"
                         "</trkseg></trk></gpx>");
    const InputFile input = ReadInputFile(path, {});
    ASSERT_EQ(input.file.runs.size(), 1u);
    EXPECT_EQ(input.file.runs[0].description, "Park loop[31m \xc3\xa9t\xc3\xa9");
}

// Only runs go in unless every sport is asked for; the others are counted by sport.
TEST(WatchImportTest, OtherSportsAreSkippedAndNamedUnlessAllAreTaken) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    WriteFileBytes(folder / "ride.fit", RunFit(MARCH_5_2024, 20000.0, 2));
    WriteFileBytes(folder / "ride2.fit", RunFit(MARCH_5_2024 + DAY, 21000.0, 2));
    WriteFileBytes(folder / "walk.tcx", [] {
        std::string tcx = ReadFileBytes(FixturePath("two-laps.tcx"));
        tcx.replace(tcx.find("Running"), 7, "Other");
        return tcx;
    }());
    std::string cycling = ReadFileBytes(FixturePath("track-stats.gpx"));
    cycling.replace(cycling.find("<type>running"), 13, "<type>cycling");
    WriteFileBytes(folder / "cycling.gpx", cycling);
    WriteFileBytes(folder / "run.fit", RunFit(MARCH_5_2024, 5000.0, 1));
    const std::vector<std::string> files = {folder / "ride.fit", folder / "ride2.fit",
                                            folder / "walk.tcx", folder / "cycling.gpx",
                                            folder / "run.fit"};
    const CommandRun runsOnly = Import(folder, {files});
    EXPECT_EQ(runsOnly.code, EXIT_DONE) << runsOnly.err;
    EXPECT_NE(runsOnly.out.find("skipped 3 rides, 1 other activity"), std::string::npos)
        << runsOnly.out;
    EXPECT_EQ(folder.Events().size(), 1u);

    ImportRequest all{files};
    all.csv.takesAllSports = true;
    const CommandRun everything = Import(folder, all);
    EXPECT_EQ(everything.code, EXIT_DONE) << everything.err;
    EXPECT_EQ(folder.Events().size(), 5u) << everything.out;
}

TEST(WatchImportTest, ADamagedFitFileWithItsTotalsIsTakenWithAWarning) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    std::string fit = RunFit(MARCH_5_2024, 5000.0);
    fit.resize(fit.size() - 3);
    WriteFileBytes(folder / "cut.fit", fit);
    WriteFileBytes(folder / "early.fit", fit.substr(0, 150));
    const CommandRun refused = Import(folder, {{folder / "cut.fit", folder / "early.fit"}});
    EXPECT_EQ(refused.code, EXIT_REFUSED);
    EXPECT_NE(refused.err.find("early.fit: is damaged (it is cut short"), std::string::npos)
        << refused.err;
    const CommandRun taken = Import(folder, {{folder / "cut.fit"}});
    EXPECT_EQ(taken.code, EXIT_DONE) << taken.err;
    EXPECT_NE(taken.out.find("cut.fit: damaged (it is cut short"), std::string::npos) << taken.out;
    EXPECT_EQ(folder.Events().size(), 1u);
}

// A folder is every activity file in and below it, each file taken only once across imports.
// FIT files chained one after the other, each with its own header and checksum, are an activity
// each; a watch's settings file in the chain holds none and is passed over.
TEST(WatchImportTest, EachFitFileOfAChainIsAnActivity) {
    const TimeZone utc("UTC0");
    const TemporaryDirectory folder;
    FitEncoder settings;
    settings.Define(0, 0, {{0, 1, FIT_ENUM}}).Data(0, {2});
    WriteFileBytes(folder / "chained.fit", RunFit(MARCH_5_2024, 5000.0) + AsText(settings.File()) +
                                               RunFit(MARCH_5_2024 + DAY, 8000.0));
    const InputFile input = ReadInputFile(folder / "chained.fit", {});
    ASSERT_TRUE(input.file.problems.empty()) << input.file.problems[0].Text();
    ASSERT_EQ(input.file.runs.size(), 2u);
    EXPECT_EQ(input.file.runs[0].day, 5);
    EXPECT_DOUBLE_EQ(input.file.runs[0].miles, MilesOf(5000.0));
    EXPECT_EQ(input.file.runs[1].day, 6);
    EXPECT_DOUBLE_EQ(input.file.runs[1].miles, MilesOf(8000.0));
    EXPECT_EQ(input.file.runs[1].origin, folder / "chained.fit" + ", chained FIT file 3");
}

// A note about one part of a chain (here the damage of its last part, cut short after its
// totals) names that part, not only the file.
TEST(WatchImportTest, TheNoteOfADamagedPartOfAChainNamesThePart) {
    const TimeZone utc("UTC0");
    const TemporaryDirectory folder;
    std::string last = RunFit(MARCH_5_2024 + DAY, 8000.0);
    last.resize(last.size() - 1);
    WriteFileBytes(folder / "chained.fit", RunFit(MARCH_5_2024, 5000.0) + last);
    const InputFile input = ReadInputFile(folder / "chained.fit", {});
    ASSERT_TRUE(input.file.problems.empty()) << input.file.problems[0].Text();
    ASSERT_EQ(input.file.runs.size(), 2u);
    ASSERT_EQ(input.notes.size(), 1u);
    EXPECT_TRUE(input.notes[0].starts_with(folder / "chained.fit" +
                                           ", chained FIT file 2: damaged (it is cut short"))
        << input.notes[0];
}

// A triathlon watch chains the parts its heart-rate strap recorded after the activity: an
// activity file of their own, with records of a time and a heart rate and no distance. They hold
// no activity and are passed over with a note; the run imports as the watch counted it.
TEST(WatchImportTest, ChainedPartsOfHeartRateOnlyArePassedOverWithANote) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    constexpr uint16_t FILE_ID = 0;
    constexpr uint16_t RECORD = 20;
    constexpr uint8_t TIMESTAMP = 253;
    constexpr uint8_t HEART_RATE = 3;
    FitEncoder strap;
    strap.Define(0, FILE_ID, {{0, 1, FIT_ENUM}}).Data(0, {4});
    strap.Define(1, RECORD, {{TIMESTAMP, 4, FIT_UINT32}, {HEART_RATE, 1, FIT_UINT8}});
    for (int64_t second = 0; second < 600; second += 60) {
        strap.Data(1, {FitTimeOf(MARCH_5_2024 + second), 140});
    }
    const std::string path = folder / "tri.fit";
    WriteFileBytes(path,
                   RunFit(MARCH_5_2024, 5000.0) + AsText(strap.File()) + AsText(strap.File()));
    const CommandRun imported = Import(folder, {{path}});
    EXPECT_EQ(imported.code, EXIT_DONE) << imported.err;
    EXPECT_NE(imported.out.find(path + ", chained FIT file 2: holds no activity: no session, lap "
                                       "or record with a distance, only other messages (heart "
                                       "rate, device, monitoring); passed over"),
              std::string::npos)
        << imported.out;
    EXPECT_NE(imported.out.find(path + ", chained FIT file 3: holds no activity"),
              std::string::npos);
    ASSERT_EQ(folder.Events().size(), 1u);
    EXPECT_DOUBLE_EQ(folder.Events()[0].miles, MilesOf(5000.0));
    // Given alone, such a file is refused as holding no activity.
    WriteFileBytes(folder / "strap.fit", AsText(strap.File()));
    EXPECT_EQ(FirstProblem(folder / "strap.fit"),
              "holds no activity: no session, lap or record with a distance, only other messages "
              "(heart rate, device, monitoring)");
}

TEST(WatchImportTest, AFolderIsImportedOnceAndThenOnlyItsNewFiles) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    const std::filesystem::path watch = folder.directory.Path() / "watch";
    std::filesystem::create_directories(watch / "GARMIN" / "Activity");
    WriteFileBytes((watch / "GARMIN" / "Activity" / "A1.FIT").string(),
                   RunFit(MARCH_5_2024, 5000.0));
    WriteGzip((watch / "GARMIN" / "Activity" / "A2.fit.gz").string(),
              RunFit(MARCH_5_2024 + DAY, 6000.0));
    WriteFileBytes((watch / "run.tcx").string(), ReadFileBytes(FixturePath("two-laps.tcx")));
    WriteFileBytes((watch / "GARMIN" / "Device.xml").string(), "<Device/>");
    // A watch keeps its settings and saved places beside its activities.
    FitEncoder settings;
    settings.Define(0, 0, {{0, 1, FIT_ENUM}}).Data(0, {2});
    const std::string settingsPath = (watch / "GARMIN" / "Settings.fit").string();
    WriteFileBytes(settingsPath, AsText(settings.File()));
    WriteFileBytes((watch / "Waypoints.gpx").string(),
                   "<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"><name>Home</name></wpt></gpx>");
    const CommandRun first = Import(folder, {{watch.string()}});
    EXPECT_EQ(first.code, EXIT_DONE) << first.err;
    EXPECT_NE(first.out.find("added 3 runs"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("passed over 2 files of the folders without an activity"),
              std::string::npos)
        << first.out;
    // Named on its own, such a file is an error.
    EXPECT_NE(FirstProblem(settingsPath).find("holds no activity: it is a FIT file of type 2"),
              std::string::npos);

    WriteFileBytes((watch / "GARMIN" / "Activity" / "A3.FIT").string(),
                   RunFit(MARCH_5_2024 + 2 * DAY, 7000.0));
    const CommandRun second = Import(folder, {{watch.string()}});
    EXPECT_EQ(second.code, EXIT_DONE) << second.err;
    EXPECT_NE(second.out.find("skipped 3 files already imported"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("added 1 run, 0 already in the log skipped"), std::string::npos)
        << second.out;
    EXPECT_EQ(folder.Events().size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(folder / std::string(IMPORT_MEMORY_FILE)));

    WriteGzip((watch / "broken.fit.gz").string(), RunFit(MARCH_5_2024, 5000.0));
    const std::string packed = ReadFileBytes((watch / "broken.fit.gz").string());
    WriteFileBytes((watch / "broken.fit.gz").string(), packed.substr(0, packed.size() / 2));
    EXPECT_NE(FirstProblem((watch / "broken.fit.gz").string()).find("is not a whole gzip file"),
              std::string::npos);
    const LogFolder nothing;
    const std::filesystem::path empty = nothing.directory.Path() / "empty";
    std::filesystem::create_directories(empty);
    const CommandRun none = Import(nothing, {{empty.string()}});
    EXPECT_EQ(none.code, EXIT_REFUSED);
    EXPECT_NE(none.err.find("holds no .csv, .gpx, .tcx or .fit file"), std::string::npos);
}

// A route planned on a map and saved as a track has no times: in a folder it is passed over
// like the watch's other routes, and named on its own it is refused.
TEST(WatchImportTest, AnUntimedTrackInAFolderIsARouteAndPassedOver) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    const std::filesystem::path watch = folder.directory.Path() / "watch";
    std::filesystem::create_directories(watch / "GPX");
    WriteFileBytes((watch / "run.tcx").string(), ReadFileBytes(FixturePath("two-laps.tcx")));
    const std::string course = (watch / "GPX" / "Course.gpx").string();
    WriteFileBytes(course, R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="route planner" xmlns="http://www.topografix.com/GPX/1/1">
  <trk>
    <name>Sunday long run</name>
    <trkseg>
      <trkpt lat="52.5200" lon="13.4050"><ele>34</ele></trkpt>
      <trkpt lat="52.5300" lon="13.4100"><ele>36</ele></trkpt>
    </trkseg>
  </trk>
</gpx>
)");
    const CommandRun import = Import(folder, {{watch.string()}});
    EXPECT_EQ(import.code, EXIT_DONE) << import.err;
    EXPECT_NE(import.out.find("added 1 run"), std::string::npos) << import.out;
    EXPECT_NE(import.out.find("passed over 1 file of the folders without an activity"),
              std::string::npos)
        << import.out;
    EXPECT_EQ(FirstProblem(course), "no track point has a time, so the run has no day");
}

TEST(WatchImportTest, AnExportsActivitiesFolderIsLeftToItsList) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    const std::filesystem::path archive = folder.directory.Path() / "export";
    std::filesystem::create_directories(archive / "activities");
    WriteFileBytes((archive / "activities.csv").string(),
                   "date,duration,distance\n2024-03-05,1800,5 km\n");
    WriteGzip((archive / "activities" / "1.fit.gz").string(), RunFit(MARCH_5_2024, 5000.0));
    const CommandRun run = Import(folder, {{archive.string()}});
    EXPECT_EQ(run.code, EXIT_DONE) << run.err;
    EXPECT_NE(run.out.find("activities: not read, as activities.csv beside it lists"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(folder.Events().size(), 1u);
}

// The summary's last run follows an import only when the import's latest run is the log's.
TEST(WatchImportTest, TheLatestRunOfAnImportBecomesTheLastRun) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    SaveLastRun(folder, 1.0, 2.0);
    folder.Insert({MakeEvent(124, 2, 10, 1500, 3.0)}); // 10 March 2024
    WriteFileBytes(folder / "older.fit", RunFit(MARCH_5_2024, 5000.0));
    ASSERT_EQ(Import(folder, {{folder / "older.fit"}}).code, EXIT_DONE);
    EXPECT_EQ(PaceRow(folder).distances[0], 1.0);

    WriteFileBytes(folder / "a.fit", RunFit(MARCH_5_2024 + 6 * DAY, 6000.0));
    WriteFileBytes(folder / "b.fit", RunFit(MARCH_5_2024 + 7 * DAY, 7000.0));
    const CommandRun later = Import(folder, {{folder / "b.fit", folder / "a.fit"}});
    ASSERT_EQ(later.code, EXIT_DONE) << later.err;
    const LimitsRecord pace = PaceRow(folder);
    EXPECT_EQ(pace.distances[0], 1800.0);
    EXPECT_DOUBLE_EQ(pace.distances[1], MilesOf(7000.0));
    EXPECT_EQ(pace.times[0], 480); // the rest of the row is kept
    EXPECT_NE(later.out.find("the summary's last run is now 2024-03-12"), std::string::npos)
        << later.out;
}

TEST(WatchImportTest, AGpxTrackTypeNamesItsSport) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    const std::vector<std::pair<std::string, bool>> cases = {{"", true},
                                                             {"<type>9</type>", true},
                                                             {"<type>Run</type>", true},
                                                             {"<type>1</type>", false},
                                                             {"<type>cycling</type>", false},
                                                             {"<type>Walking</type>", false}};
    for (const auto& [type, isRun] : cases) {
        const std::string path = folder / "typed.gpx";
        // The track's laps in a gpxdata run of its extensions: 700 s, 2000 m.
        WriteFileBytes(path, "<gpx version=\"1.1\"><trk>" + type +
                                 "<extensions><gpxdata:run><gpxdata:lap>"
                                 "<gpxdata:elapsedTime>700</gpxdata:elapsedTime>"
                                 "<gpxdata:distance>2000</gpxdata:distance>"
                                 "</gpxdata:lap></gpxdata:run></extensions><trkseg>"
                                 "<trkpt lat=\"0\" lon=\"0\"><time>2024-03-05T06:00:00Z</time>"
                                 "</trkpt><trkpt lat=\"0\" lon=\"0.01\">"
                                 "<time>2024-03-05T06:05:00Z</time></trkpt></trkseg></trk></gpx>");
        const InputFile input = ReadInputFile(path, {});
        ASSERT_EQ(input.file.runs.size(), isRun ? 1u : 0u) << type;
        EXPECT_EQ(input.file.notes.skipped.Total(), isRun ? 0 : 1) << type;
        if (isRun) {
            EXPECT_DOUBLE_EQ(input.file.runs[0].seconds, 700.0);
        }
    }
}

// CSV, FIT and GPX files of one import are counted in one summary line, and a track's name that
// is longer than the screens take is shortened as a CSV's is, never refused.
TEST(WatchImportTest, EveryKindOfFileIsCountedInOneSummary) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    WriteFileBytes(folder / "ride.fit", RunFit(MARCH_5_2024, 20000.0, 2));
    std::string named = ReadFileBytes(FixturePath("equator.gpx"));
    const std::string longName(300, 'n');
    named.replace(named.find("Equator loop"), 12, longName);
    WriteFileBytes(folder / "named.gpx", named);
    const CommandRun first =
        Import(folder,
               {{FixturePath("strava-activities.csv"), folder / "ride.fit", folder / "named.gpx"}});
    EXPECT_EQ(first.code, EXIT_DONE) << first.err;
    EXPECT_NE(first.out.find("added 4 runs, 0 already in the log skipped, skipped 2 rides, 1 walk, "
                             "1 swim, 1 description cut to fit\n(only runs are imported; "
                             "--all-sports takes the other sports)\n"),
              std::string::npos)
        << first.out;
    const std::vector<EventRecord> events = folder.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const EventRecord& event) {
        return event.description == std::string(DESCRIPTION_CHARACTERS, 'n');
    })) << "the track's name is cut to the characters the screens take";

    WriteFileBytes(folder / "run.fit", RunFit(MARCH_5_2024 + DAY, 5000.0));
    const CommandRun second = Import(folder, {{folder / "named.gpx", folder / "run.fit"}});
    EXPECT_NE(second.out.find("added 1 run, 0 already in the log skipped, skipped 1 file already "
                              "imported\n(--allow-duplicates reads the files already imported "
                              "again)\n"),
              std::string::npos)
        << second.out;
}
