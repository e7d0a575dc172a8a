// The CSV exports of running services and watches, as their users download them.

#include "log/readers/CsvColumns.h"
#include "log/readers/DateForms.h"
#include "log/readers/ImportTexts.h"
#include "log/readers/InputFiles.h"
#include "log/readers/Sports.h"
#include "tests/log/LogTestSupport.h"

#include <fstream>

namespace {

FileRuns ReadFixture(const std::string& name, const CsvOptions& options = {}) {
    return ReadInputFile(FixturePath(name), {options}).file;
}

std::string ProblemsOf(const FileRuns& file) {
    std::string text;
    for (const InputProblem& problem : file.problems) {
        text += problem.Text() + "\n";
    }
    return text;
}

void ExpectRun(const Run& run, const std::string& date, double seconds, double miles,
               const std::string& route) {
    const CalendarDate day = FileDateOf(run.year, run.month, run.day);
    EXPECT_EQ(DateText(day.year, day.month, day.day), date) << run.origin;
    EXPECT_NEAR(run.seconds, seconds, 1e-9) << run.origin;
    EXPECT_NEAR(run.miles, miles, 1e-9) << run.origin;
    EXPECT_EQ(run.route, route) << run.origin;
}

// A file of the test's own in the folder.
std::string Written(const LogFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    std::ofstream(path) << text;
    return path;
}

// The first problem of a CSV of the test's own, or how many runs it gave.
std::string FirstReason(const LogFolder& folder, const std::string& text) {
    const FileRuns file = ReadInputFile(Written(folder, "t.csv", text), {}).file;
    return file.problems.empty() ? "runs: " + std::to_string(file.runs.size())
                                 : file.problems[0].reason;
}

} // namespace

TEST(ServiceCsvTest, BulkExportTakesMetresMovingTimeAndTheLocalDayOfItsUtcTimes) {
    const TimeZone newYork("America/New_York");
    const FileRuns file = ReadFixture("strava-activities.csv");
    ASSERT_TRUE(file.problems.empty()) << ProblemsOf(file);
    ASSERT_EQ(file.runs.size(), 3u);
    // 3:21 AM UTC on the 28th is the evening of the 27th in New York.
    // The activity's name starts the description; the export names no route.
    ExpectRun(file.runs[0], "2019-08-27", 2410.0, 7021.5 * MilesPerKilometre / 1000, "");
    EXPECT_EQ(file.runs[0].description, "Evening Run");
    ExpectRun(file.runs[1], "2019-09-01", 6211.0, 16093.4 * MilesPerKilometre / 1000, "");
    EXPECT_EQ(file.runs[1].description,
              "Long run to the lighthouse and back: Easy, then a fast last mile");
    // A manual entry with no metres and no moving time: the first distance, in kilometres as
    // the other runs' two columns tell, and the elapsed time.
    ExpectRun(file.runs[2], "2019-09-03", 1800.0, 5.0 * MilesPerKilometre, "");
    EXPECT_EQ(file.notes.skipped.Text(), "1 ride, 1 walk, 1 swim");

    const FileRuns all = ReadFixture("strava-activities.csv", {.takesAllSports = true});
    EXPECT_EQ(all.runs.size(), 6u);
    EXPECT_EQ(all.notes.skipped.Total(), 0);

    // The same export in German: its UTC activity date before its start time, its sport column.
    const FileRuns german = ReadFixture("strava-activities-de.csv");
    ASSERT_TRUE(german.problems.empty()) << ProblemsOf(german);
    ASSERT_EQ(german.runs.size(), 2u);
    ExpectRun(german.runs[0], "2019-08-27", 2410.0, 7021.5 * MilesPerKilometre / 1000, "");
    EXPECT_EQ(german.runs[1].description, "Langer Lauf: Locker zum Leuchtturm");
    EXPECT_EQ(german.notes.skipped.Text(), "1 ride");
}

TEST(ServiceCsvTest, ExportsInTheirOwnShapesAndLanguages) {
    const TimeZone utc("UTC0");
    struct Case {
        std::string fixture;
        CsvOptions options;
        size_t runs;
        std::string date;
        double seconds;
        double miles;
        std::string route;
        std::string skipped;
    };
    const std::vector<Case> cases = {
        // Moving time before the plain time; a treadmill run is a run, its m:ss time minutes.
        {"garmin-activities.csv",
         {.distanceUnit = calendar::DistanceUnit::Kilometres},
         2,
         "2023-05-01",
         51 * 60 + 55,
         10.02 * MilesPerKilometre,
         "",
         "1 ride"},
        {"garmin-activities-da.csv",
         {.distanceUnit = calendar::DistanceUnit::Kilometres},
         2,
         "2023-06-04",
         51 * 60 + 55,
         10.02 * MilesPerKilometre,
         "",
         "1 ride"},
        {"cardioActivities.csv", {}, 2, "2019-08-28", 36 * 60 + 26, 4.52, "Riverside ", "1 ride"},
        {"semicolon-de.csv",
         {},
         2,
         "2023-05-01",
         41 * 60 + 6,
         8.4 * MilesPerKilometre,
         "Stadtpark",
         ""},
        // The pace is per kilometre, and time / distance agrees with kilometres only.
        {"pace-unit.csv", {}, 2, "2024-05-01", 52 * 60 + 10, 10.02 * MilesPerKilometre, "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        const FileRuns file = ReadFixture(test.fixture, test.options);
        ASSERT_TRUE(file.problems.empty()) << ProblemsOf(file);
        ASSERT_EQ(file.runs.size(), test.runs);
        ExpectRun(file.runs[0], test.date, test.seconds, test.miles, test.route);
        EXPECT_EQ(file.notes.skipped.Text(), test.skipped);
    }
    const FileRuns garmin =
        ReadFixture("garmin-activities.csv", {.distanceUnit = calendar::DistanceUnit::Miles});
    ASSERT_EQ(garmin.runs.size(), 2u);
    ExpectRun(garmin.runs[1], "2023-05-03", 41 * 60 + 6, 8.0, "");
    EXPECT_EQ(garmin.runs[0].description, "Copenhagen Running");
    const FileRuns semicolon = ReadFixture("semicolon-de.csv");
    ASSERT_EQ(semicolon.runs.size(), 2u);
    EXPECT_EQ(semicolon.runs[1].description, "mit Steigung; windig");
    EXPECT_NEAR(semicolon.runs[1].miles, 12.25 * MilesPerKilometre, 1e-9);
}

TEST(ServiceCsvTest, BareDistancesThatNothingExplainsNameTheOption) {
    const FileRuns file = ReadFixture("garmin-activities-da.csv");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_TRUE(file.runs.empty());
    EXPECT_NE(file.problems[0].reason.find("--distance-unit"), std::string::npos)
        << file.problems[0].Text();
}

TEST(ServiceCsvTest, AUnitColumnAndSlashDatesTheFileDecides) {
    const FileRuns file = ReadFixture("unit-column.csv");
    ASSERT_EQ(file.runs.size(), 2u) << ProblemsOf(file);
    // 5/13 can only be month first, so 5/1 is the first of May.
    ExpectRun(file.runs[0], "2024-05-01", 41 * 60 + 6, 5 * MilesPerKilometre, "");
    ExpectRun(file.runs[1], "2024-05-13", 3723.0, 6.2, "");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_NE(file.problems[0].Text().find("line 4: the unit \"furlongs\""), std::string::npos)
        << file.problems[0].Text();
}

TEST(ServiceCsvTest, ColumnsOptionMapsOtherHeadersAndNamesWhatIsMissing) {
    const LogFolder folder;
    const std::string csv = Written(folder, "own.csv", "Tag,Dauer,Weg\n2024-05-01,41:06,5 km\n");
    const FileRuns unknown = ReadInputFile(csv, {}).file;
    ASSERT_EQ(unknown.problems.size(), 1u);
    EXPECT_NE(
        unknown.problems[0].reason.find("no date nor distance column (name them with --columns"),
        std::string::npos)
        << unknown.problems[0].reason;
    const FileRuns mapped =
        ReadInputFile(csv, {{.columns = {{"date", "Tag"}, {"distance", "weg"}}}}).file;
    ASSERT_TRUE(mapped.problems.empty()) << ProblemsOf(mapped);
    ExpectRun(mapped.runs.at(0), "2024-05-01", 2466.0, 5 * MilesPerKilometre, "");
    const FileRuns wrong = ReadInputFile(csv, {{.columns = {{"distance", "Strecke"}}}}).file;
    ASSERT_EQ(wrong.problems.size(), 1u);
    EXPECT_NE(wrong.problems[0].reason.find("no such column"), std::string::npos);
}

TEST(ServiceCsvTest, HeaderNamesInTheLanguagesOfTheExports) {
    struct Names {
        std::string_view date, time, moving, distance, type;
    };
    const std::vector<Names> languages = {
        {"Date", "Time", "Moving Time", "Distance", "Activity Type"},
        {"Datum", "Zeit", "Zeit in Bewegung", "Distanz", "Aktivitätstyp"},
        {"Date", "Durée", "Temps de déplacement", "Distance", "Type d'activité"},
        {"Fecha", "Tiempo", "Tiempo en movimiento", "Distancia", "Tipo de actividad"},
        {"Data", "Tempo", "Tempo in movimento", "Distanza", "Tipo di attività"},
        {"Datum", "Tijd", "Tijd in beweging", "Afstand", "Activiteittype"},
        {"Dato", "Tid", "Bevægelsestid", "Distance", "Aktivitetstype"},
        {"Datum", "Tid", "Tid i rörelse", "Distans", "Aktivitetstyp"},
        {"Dato", "Tid", "Bevegelsestid", "Distanse", "Aktivitetstype"},
        {"Data", "Tempo", "Tempo em movimento", "Distância", "Tipo de atividade"},
        {"Päivämäärä", "Aika", "Liikkumisaika", "Matka", "Aktiviteetin tyyppi"},
        {"Data", "Czas", "Czas ruchu", "Dystans", "Typ aktywności"},
    };
    for (const Names& names : languages) {
        SCOPED_TRACE(names.distance);
        EXPECT_EQ(ColumnNamed(names.date).value_or(HeaderColumn{ColumnRole::Unit}).role,
                  ColumnRole::Date);
        EXPECT_EQ(ColumnNamed(names.time).value_or(HeaderColumn{}).role, ColumnRole::Duration);
        EXPECT_EQ(ColumnNamed(names.moving).value_or(HeaderColumn{}).role, ColumnRole::MovingTime);
        EXPECT_EQ(ColumnNamed(names.distance).value_or(HeaderColumn{}).role, ColumnRole::Distance);
        EXPECT_EQ(ColumnNamed(names.type).value_or(HeaderColumn{}).role, ColumnRole::Type);
    }
    EXPECT_EQ(ColumnNamed("Distance (km)")->unit, ValueUnit{calendar::DistanceUnit::Kilometres});
    EXPECT_EQ(ColumnNamed("distance_mi")->unit, ValueUnit{calendar::DistanceUnit::Miles});
    EXPECT_EQ(ColumnNamed("Average Speed (mph)")->role, ColumnRole::Speed);
    EXPECT_TRUE(ColumnNamed("Activity Date")->isUtc);
    EXPECT_FALSE(ColumnNamed("Max Heart Rate"));
}

TEST(ServiceCsvTest, SportNamesInTheirLanguages) {
    for (const char* run : {"Run",
                            "running",
                            "Trail Running",
                            "Treadmill Running",
                            "Virtual Run",
                            "Løb",
                            "Løbebånd",
                            "Laufen",
                            "Course à pied",
                            "Carrera",
                            "Corsa",
                            "Hardlopen",
                            "Löpning",
                            "Løping",
                            "Corrida",
                            "Juoksu",
                            "Bieganie",
                            "TrailRun",
                            "VirtualRun",
                            "treadmill_running",
                            ""}) {
        EXPECT_EQ(SportNamed(run), Sport::Run) << run;
    }
    EXPECT_EQ(SportNamed("Ride"), Sport::Ride);
    EXPECT_EQ(SportNamed("Virtual Ride"), Sport::Ride);
    EXPECT_EQ(SportNamed("Cykling"), Sport::Ride);
    EXPECT_EQ(SportNamed("Walk"), Sport::Walk);
    EXPECT_EQ(SportNamed("Pool Swim"), Sport::Swim);
    EXPECT_EQ(SportNamed("Yoga"), Sport::Other);
    // A watch's and a track's sport names: TCX Sport, GPX type.
    EXPECT_EQ(SportNamed("Biking"), Sport::Ride);
    EXPECT_EQ(SportNamed("MountainBikeRide"), Sport::Ride);
    EXPECT_EQ(SportNamed("Treadmill Walking"), Sport::Walk);
    EXPECT_EQ(SportNamed("TreadmillWalking"), Sport::Walk);
    EXPECT_EQ(SportNamed("hiking"), Sport::Hike);
    EXPECT_EQ(SportNamed("Other"), Sport::Other);
    EXPECT_EQ(SportCountText(Sport::Other, "", 3), "3 other activities");
    EXPECT_EQ(SportCountText(Sport::Ride, "Ride", 41), "41 rides");
    EXPECT_EQ(SportCountText(Sport::Walk, "Walk", 1), "1 walk");
    EXPECT_EQ(SportCountText(Sport::Other, " Yoga", 2), "2 Yoga");
}

TEST(ServiceCsvTest, DateFormsAndWhatFollowsThem) {
    const TimeZone berlin("Europe/Berlin");
    struct Case {
        std::string_view text;
        DayOrder order;
        bool isUtc;
        std::string day; // empty: refused
    };
    const std::vector<Case> cases = {
        {"2024-05-01", DayOrder::Unknown, false, "2024-05-01"},
        {"2024-05-01 23:30:00", DayOrder::Unknown, false, "2024-05-01"},
        {"2024-05-01 23:30:00", DayOrder::Unknown, true, "2024-05-02"},
        {"2024-05-01T22:30:00.5Z", DayOrder::Unknown, false, "2024-05-02"},
        {"2024-05-01T23:30:00-05:00", DayOrder::Unknown, false, "2024-05-02"},
        {"2024-05-01T01:30:00+0300", DayOrder::Unknown, false, "2024-05-01"},
        {"Aug 28, 2019, 11:21:51 PM", DayOrder::Unknown, true, "2019-08-29"},
        {"Aug 28, 2019, 12:05:00 AM", DayOrder::Unknown, false, "2019-08-28"},
        {"1.5.2023 07:30", DayOrder::Unknown, false, "2023-05-01"},
        {"5/1/2023", DayOrder::MonthFirst, false, "2023-05-01"},
        {"5/1/2023", DayOrder::DayFirst, false, "2023-01-05"},
        {"2024-05-01 garbage", DayOrder::Unknown, false, ""},
        {"2024-05-01T07:30:00Zjunk", DayOrder::Unknown, false, ""},
        {"2024-02-30", DayOrder::Unknown, false, ""},
        {"Aug 28, 2019, 13:00:00 PM", DayOrder::Unknown, false, ""},
        {"Foo 28, 2019", DayOrder::Unknown, false, ""},
    };
    for (const Case& test : cases) {
        const std::optional<DateStamp> stamp = ParseDateStamp(test.text, test.order);
        const std::optional<CalendarDate> day =
            stamp ? LocalDayOf(*stamp, test.isUtc) : std::nullopt;
        EXPECT_EQ(day ? DateText(day->year, day->month, day->day) : "", test.day) << test.text;
    }
    EXPECT_EQ(SlashOrderOf("13/5/2023"), DayOrder::DayFirst);
    EXPECT_EQ(SlashOrderOf("5/13/2023"), DayOrder::MonthFirst);
    EXPECT_EQ(SlashOrderOf("5/6/2023"), DayOrder::Unknown);
    EXPECT_FALSE(ParseDate("2024-05-01 garbage"));
    EXPECT_TRUE(ParseDate("2024-05-01 07:30"));
}

// A leap day is a day in a leap year only; a date in a form that is read but of no real day says
// so rather than naming the forms.
TEST(ServiceCsvTest, ADayThatIsNotInTheCalendarIsNamedSo) {
    const LogFolder folder;
    const FileRuns file = ReadInputFile(Written(folder, "leap.csv",
                                                "date,duration,distance\n"
                                                "2024-02-29,1800,3 mi\n"
                                                "29.2.2024 07:30,1800,3 mi\n"
                                                "2023-02-29 07:30:00,1800,3 mi\n"
                                                "29.2.2023,1800,3 mi\n"
                                                "\"Feb 29, 2023, 7:30:00 AM\",1800,3 mi\n"
                                                "2023-02-2x,1800,3 mi\n"),
                                        {})
                              .file;
    ASSERT_EQ(file.runs.size(), 2u);
    ExpectRun(file.runs[1], "2024-02-29", 1800.0, 3.0, "");
    const std::vector<std::string> expected = {
        "the date \"2023-02-29 07:30:00\" is not a day of the calendar",
        "the date \"29.2.2023\" is not a day of the calendar",
        "the date \"Feb 29, 2023, 7:30:00 AM\" is not a day of the calendar",
        "the date \"2023-02-2x\" is not a day in a form this import reads (2024-05-01, "
        "2024-05-01 07:30:12, Aug 28, 2019, 3:21:51 AM, 1.5.2023, 5/1/2023, 31-5-2023)"};
    ASSERT_EQ(file.problems.size(), expected.size()) << ProblemsOf(file);
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(file.problems[index].reason, expected[index]);
    }
}

TEST(ServiceCsvTest, AmbiguousSlashDatesAreRefusedAndCrOnlyLinesCounted) {
    const LogFolder folder;
    const FileRuns slash =
        ReadInputFile(Written(folder, "slash.csv", "date,duration,distance\n5/6/2024,1800,3 mi\n"),
                      {})
            .file;
    ASSERT_EQ(slash.problems.size(), 1u);
    EXPECT_NE(slash.problems[0].reason.find("day first or month first"), std::string::npos);

    const FileRuns cr = ReadFixture("cr-only.csv");
    ASSERT_EQ(cr.runs.size(), 2u);
    EXPECT_EQ(cr.runs[1].origin, FixturePath("cr-only.csv") + " line 4");
    ASSERT_EQ(cr.problems.size(), 1u);
    EXPECT_EQ(cr.problems[0].where, FixturePath("cr-only.csv") + " line 3");
}

// A spreadsheet's "Unicode text": UTF-16 in either byte order after its mark, fields parted by
// tabs, lines by CR LF, texts beyond ASCII and beyond its first plane.
TEST(ServiceCsvTest, Utf16TextWithItsByteOrderMarkIsRead) {
    for (const char* fixture : {"unicode-text-le.csv", "unicode-text-be.csv"}) {
        const FileRuns file = ReadFixture(fixture);
        ASSERT_TRUE(file.problems.empty()) << ProblemsOf(file);
        ASSERT_EQ(file.runs.size(), 2u) << fixture;
        ExpectRun(file.runs[0], "2023-05-01", 3130.0, 10.02 * MilesPerKilometre, "M\u00fcllerweg");
        ExpectRun(file.runs[1], "2023-05-03", 2700.0, 8.5 * MilesPerKilometre,
                  "\u26f0 \U0001F3C3 Hill");
        EXPECT_EQ(file.runs[1].origin, FixturePath(fixture) + " line 3");
    }
    const LogFolder folder;
    std::string cut = ReadFileBytes(FixturePath("unicode-text-le.csv"));
    cut.pop_back();
    const FileRuns damaged = ReadInputFile(Written(folder, "cut.csv", cut), {}).file;
    ASSERT_EQ(damaged.problems.size(), 1u);
    EXPECT_EQ(damaged.problems[0].reason, "is UTF-16 text that is damaged or cut short");
}

TEST(ServiceCsvTest, ImportedTextsAreShortenedAtCharacterBoundaries) {
    std::string route = "Søndermarken\trundt";
    std::string description = "first\r\nsecond\x07";
    const TextCuts cuts = FitImportedTexts(route, description);
    EXPECT_TRUE(cuts.isRouteCut);
    EXPECT_FALSE(cuts.isDescriptionCut);
    EXPECT_EQ(route, "Søndermark");
    EXPECT_EQ(description, "Søndermarken rundt: first second");
    // A next-line character parts words as a line break does; a terminal's escape and the other
    // C1 controls are dropped; a byte that only looks like the start of one is left for the check.
    std::string noRoute;
    std::string escaped = "two\xc2\x85lines\x1b[0m\xc2\x9b \xc2"
                          "A";
    FitImportedTexts(noRoute, escaped);
    EXPECT_EQ(escaped, "two lines[0m \xc2"
                       "A");

    std::string shortRoute = "Park";
    std::string longDescription(260, 'x');
    longDescription.replace(248, 2, "é");
    const TextCuts cut = FitImportedTexts(shortRoute, longDescription);
    EXPECT_FALSE(cut.isRouteCut);
    EXPECT_TRUE(cut.isDescriptionCut);
    EXPECT_EQ(longDescription, std::string(248, 'x') + "éx");
}

TEST(ServiceCsvTest, TheSummaryCountsSkippedSportsAndCutsAndListsTwentyProblems) {
    const TimeZone utc("UTC0");
    const LogFolder folder;
    ImportRequest dryRun{{FixturePath("strava-activities.csv")}};
    dryRun.isDryRun = true;
    const CommandRun strava = Import(folder, dryRun);
    EXPECT_EQ(strava.code, EXIT_DONE) << strava.err;
    EXPECT_NE(strava.out.find("dry run: 3 runs would be added, 0 already in the log skipped, "
                              "skipped 1 ride, 1 walk, 1 swim; nothing was written"),
              std::string::npos)
        << strava.out;

    const std::string csv = folder / "many-bad.csv";
    {
        std::ofstream file(csv);
        file << "date,duration,distance\n2024-05-01,1800,3 mi\n";
        for (int line = 0; line < 25; ++line) {
            file << "2024-05-01,never,3 mi\n";
        }
    }
    const CommandRun refused = Import(folder, {{csv}});
    EXPECT_EQ(refused.code, EXIT_REFUSED);
    EXPECT_NE(refused.err.find("line 22: the duration"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("line 23: the duration"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("and 5 more problems\n"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("25 problems in the input, so nothing was imported "
                               "(--skip-bad takes the 1 good run)"),
              std::string::npos)
        << refused.err;

    const std::string allBad =
        Written(folder, "all-bad.csv", "date,duration,distance\n2024-05-01,never,3 mi\n");
    const CommandRun none = Import(folder, {{allBad}});
    EXPECT_NE(none.err.find("1 problem in the input, so nothing was imported\n"), std::string::npos)
        << none.err;
    ImportRequest one{{FixturePath("cardioActivities.csv")}};
    one.isDryRun = true;
    EXPECT_NE(Import(folder, one)
                  .out.find("2 runs would be added, 0 already in the log skipped, "
                            "skipped 1 ride, 1 route shortened (the full name "
                            "starts the description)"),
              std::string::npos);
}

TEST(ServiceCsvTest, ARepeatedImportListsTwentyRunsAlreadyInTheLogAndCountsTheRest) {
    const LogFolder folder;
    // The same runs in two files of their own, so it is the runs that are found in the log, not
    // the file that is known as imported.
    const auto write = [&](const std::string& name, const std::string& header) {
        const std::string csv = folder / name;
        std::ofstream file(csv);
        file << header << '\n';
        for (int day = 1; day <= 25; ++day) {
            file << DateText(2024, 5, day) << ",1800,3 mi\n";
        }
        return csv;
    };
    ASSERT_EQ(Import(folder, {{write("runs.csv", "date,duration,distance")}}).code, EXIT_DONE);
    const CommandRun again = Import(folder, {{write("again.csv", "Date,Duration,Distance")}});
    EXPECT_NE(again.out.find("skipped: 2024-05-20"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("skipped: 2024-05-21"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("and 5 more already in the log\nadded 0 runs, 25 already in the log"),
              std::string::npos)
        << again.out;
}

// A watch maker's activities list writes its distances in the account's unit, bare; its steps
// or cadence over the moving time give a running stride in one unit only.
TEST(ServiceCsvTest, BareDistancesTakeTheUnitThatGivesTheStepsARunningStride) {
    const TimeZone utc("UTC0");
    struct Case {
        std::string fixture;
        size_t runs;
        double miles;
        std::string skipped;
        std::string unitTaken;
    };
    const std::vector<Case> cases = {
        {"garmin-activities.csv", 2, 10.02 * MilesPerKilometre, "1 ride",
         "garmin-activities.csv as kilometres: 2 lines read as kilometres give a stride of 1.16 "
         "m, as miles 1.87 m"},
        {"activities-en-miles.csv", 3, 6.22, "1 walk",
         "activities-en-miles.csv as miles: 3 lines read as miles give a stride of 1.07 m, as "
         "kilometres 0.67 m"},
        {"activities-de.csv", 3, 10.02 * MilesPerKilometre, "1 ride",
         "activities-de.csv as kilometres: 3 lines read as kilometres give a stride of 1.15 m, "
         "as miles 1.85 m"},
        {"activities-nl.csv", 3, 10.02 * MilesPerKilometre, "1 ride",
         "activities-nl.csv as kilometres: 3 lines read as kilometres give a stride of 1.14 m, "
         "as miles 1.84 m"},
        {"activities-da-miles.csv", 3, 6.22, "1 ride",
         "activities-da-miles.csv as miles: 3 lines read as miles give a stride of 1.14 m, as "
         "kilometres 0.71 m"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        const FileRuns file = ReadFixture(test.fixture);
        ASSERT_TRUE(file.problems.empty()) << ProblemsOf(file);
        ASSERT_EQ(file.runs.size(), test.runs);
        EXPECT_NEAR(file.runs[0].miles, test.miles, 1e-9);
        EXPECT_EQ(file.notes.skipped.Text(), test.skipped);
        ASSERT_EQ(file.notes.unitsTaken.size(), 1u);
        EXPECT_EQ(file.notes.unitsTaken[0].substr(file.notes.unitsTaken[0].rfind('/') + 1),
                  test.unitTaken);
    }
    // What the runner says comes first, and the note says what the steps say against it.
    const FileRuns told =
        ReadFixture("garmin-activities.csv", {.distanceUnit = calendar::DistanceUnit::Miles});
    ASSERT_EQ(told.notes.unitsTaken.size(), 1u);
    EXPECT_NE(told.notes.unitsTaken[0].find(
                  "as miles, as --distance-unit says, though 2 lines read as kilometres give"),
              std::string::npos)
        << told.notes.unitsTaken[0];
}

// Steps that give a running stride in both units, or none, decide nothing: the runner is asked
// when someone can be, else the file is refused with what was found.
TEST(ServiceCsvTest, AnUndecidedUnitIsAskedOrRefusedWithWhatWasFound) {
    const LogFolder folder;
    // 5 km in 5882 steps is 0.85 m a step; as miles 1.37 m: both strides a runner can have.
    const std::string path = Written(folder, "Activities.csv",
                                     "Activity Type,Date,Distance,Time,Steps\n"
                                     "Running,2024-05-01 07:00:00,5.00,00:40:00,\"5,882\"\n"
                                     "Running,2024-05-02 07:00:00,5.00,00:40:00,\"5,882\"\n");
    const FileRuns refused = ReadInputFile(path, {}).file;
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_EQ(refused.problems[0].reason,
              "the distances have no unit and nothing in the file tells miles from kilometres (2 "
              "lines read as miles give a stride of 1.37 m, as kilometres 0.85 m): give "
              "--distance-unit mi or --distance-unit km");

    std::vector<std::string> questions;
    const auto answering = [&](std::optional<std::string> answer) {
        CsvOptions options;
        options.ask = [&questions, answer](const std::string& question) {
            questions.push_back(question);
            return answer;
        };
        return ReadInputFile(path, {options}).file;
    };
    const FileRuns yes = answering("");
    ASSERT_EQ(yes.runs.size(), 2u) << ProblemsOf(yes);
    EXPECT_NEAR(yes.runs[0].miles, 5.0, 1e-9);
    EXPECT_EQ(questions.back(), path + ": distances without a unit; 2 lines read as miles give a "
                                       "stride of 1.37 m, as kilometres 0.85 m. Read them as "
                                       "miles? [Y/n]");
    EXPECT_EQ(yes.notes.unitsTaken.back(), path + " as miles, as answered");
    for (const std::optional<std::string>& no :
         {std::optional<std::string>("n"), std::optional<std::string>(std::nullopt)}) {
        const FileRuns declined = answering(no);
        EXPECT_TRUE(declined.runs.empty());
        ASSERT_EQ(declined.problems.size(), 1u);
        EXPECT_NE(declined.problems[0].reason.find("--distance-unit"), std::string::npos);
    }
    // Without steps or cadence the question says so and offers kilometres.
    CsvOptions options;
    options.ask = [&questions](const std::string& question) {
        questions.push_back(question);
        return std::optional<std::string>("y");
    };
    const FileRuns danish = ReadFixture("garmin-activities-da.csv", options);
    ASSERT_EQ(danish.runs.size(), 2u) << ProblemsOf(danish);
    EXPECT_NEAR(danish.runs[0].miles, 10.02 * MilesPerKilometre, 1e-9);
    EXPECT_NE(questions.back().find(": distances without a unit, and no steps or cadence beside "
                                    "them tell the unit. Read them as kilometres? [Y/n]"),
              std::string::npos)
        << questions.back();
}

// German and Dutch write sports as compounds; those of another sport are known exceptions.
TEST(ServiceCsvTest, CompoundSportNamesAreRunsUnlessAnotherSportIsMeant) {
    const std::vector<std::pair<std::string, Sport>> cases = {
        {"Laufbandtraining", Sport::Run},
        {"Crosslauf", Sport::Run},
        {"Trailrunning", Sport::Run},
        {"Berglauf", Sport::Run},
        {"Laufradtraining", Sport::Ride},
        {"Skilanglauf", Sport::Other},
        {"Eislaufen", Sport::Other},
        {"Loopband", Sport::Run},
        {"Loopbandtraining", Sport::Run},
        {"Hardlopen op de loopband", Sport::Run},
        {"Wandelen op de loopband", Sport::Walk},
        {"Gang på løbebånd", Sport::Walk},
        {"Gehen auf dem Laufband", Sport::Walk},
        {"Laufen auf dem Laufband", Sport::Run},
        {"Trailhardlopen", Sport::Run},
        {"Løbebånd", Sport::Run},
        {"Trailløb", Sport::Run},
        {"Skiløb", Sport::Other},
        {"Cykelløb", Sport::Ride},
        {"Terränglöpning", Sport::Run},
        {"Skidlöpning", Sport::Other},
        {"Terrengløping", Sport::Run},
        {"Skiløping", Sport::Other},
        {"IndoorRunning", Sport::Run},
        {"TreadmillWalking", Sport::Walk},
        {"MountainBiking", Sport::Ride},
        {"Course à pied sur tapis", Sport::Run},
        {"Carrera en cinta", Sport::Run},
        {"Corsa su tapis roulant", Sport::Run},
        {"Corrida na esteira", Sport::Run},
        {"Polkujuoksu", Sport::Run},
        {"Bieganie na bieżni", Sport::Run},
        {"Radfahren", Sport::Ride},
        {"Bergwandern", Sport::Hike},
    };
    for (const auto& [name, sport] : cases) {
        EXPECT_EQ(SportNamed(name), sport) << name;
    }
}

// Dates with dashes are read in the order the file's own dates tell, as slash dates are; a
// year of two digits cannot be told and is refused in plain words.
TEST(ServiceCsvTest, DashDatesTakeTheFilesOrderAndTwoDigitYearsAreRefused) {
    const LogFolder folder;
    const FileRuns dayFirst =
        ReadInputFile(Written(folder, "a.csv",
                              "date,duration,distance\n31-5-2010,30:00,5 km\n2-6-2010,30:00,5 km\n"
                              "05-06-2010,30:00,5 km\n"),
                      {})
            .file;
    ASSERT_EQ(dayFirst.runs.size(), 3u) << ProblemsOf(dayFirst);
    ExpectRun(dayFirst.runs[1], "2010-06-02", 1800.0, 5 * MilesPerKilometre, "");
    ExpectRun(dayFirst.runs[2], "2010-06-05", 1800.0, 5 * MilesPerKilometre, "");
    const FileRuns monthFirst =
        ReadInputFile(
            Written(folder, "b.csv",
                    "date,duration,distance\n5-31-2010,30:00,5 km\n6-2-2010,30:00,5 km\n"),
            {})
            .file;
    ASSERT_EQ(monthFirst.runs.size(), 2u) << ProblemsOf(monthFirst);
    ExpectRun(monthFirst.runs[1], "2010-06-02", 1800.0, 5 * MilesPerKilometre, "");
    const FileRuns unknown = ReadInputFile(Written(folder, "c.csv",
                                                   "date,duration,distance\n"
                                                   "5-6-2010,30:00,5 km\n31-5-10,30:00,5 km\n"),
                                           {})
                                 .file;
    ASSERT_EQ(unknown.problems.size(), 2u) << ProblemsOf(unknown);
    EXPECT_EQ(unknown.problems[0].reason, "the date \"5-6-2010\" can be read day first or month "
                                          "first, and no date in the file tells which");
    EXPECT_EQ(unknown.problems[1].reason,
              "the date \"31-5-10\" has a year of two digits, which does not tell the century: "
              "write the year in full (31-5-2010)");
}

// A runner's own spreadsheet: semicolons, day-month-year dates with dashes, a start-time column
// beside the duration. The times of day are never the duration.
TEST(ServiceCsvTest, ATimeOfDayIsNeverTheDuration) {
    const FileRuns logbook = ReadFixture("logboek.csv");
    ASSERT_TRUE(logbook.problems.empty()) << ProblemsOf(logbook);
    ASSERT_EQ(logbook.runs.size(), 3u);
    ExpectRun(logbook.runs[0], "2010-05-31", 52 * 60 + 33, 10.01 * MilesPerKilometre, "Park");
    ExpectRun(logbook.runs[1], "2010-06-02", 44 * 60 + 10, 8.5 * MilesPerKilometre, "Dijk");

    const LogFolder folder;
    const auto reasonOf = [&](const std::string& text) { return FirstReason(folder, text); };
    // A start time named as such, beside the date, holding only clock times.
    EXPECT_EQ(reasonOf("Datum;Startzeit;Dauer;Distanz (km)\n1.5.2023;07:30;41:06;8,4\n"),
              "runs: 1");
    EXPECT_EQ(reasonOf("Date,Heure,Distance (km)\n2023-05-01,07:30,8.4\n"),
              "no column is clearly the duration: \"Heure\" holds times of day beside the date, no "
              "durations; name the duration with --columns duration=HEADER");
    EXPECT_EQ(reasonOf("Datum;Tijd;Afstand (km)\n31-5-2010;15:41;10,01\n2-6-2010;16:44:57;8,5\n"),
              "no column is clearly the duration: \"Tijd\" holds times of day beside the date, no "
              "durations; name the duration with --columns duration=HEADER");
    // What --columns names is taken as said.
    const FileRuns given =
        ReadInputFile(folder / "t.csv", {{.columns = {{"duration", "Tijd"}}}}).file;
    ASSERT_EQ(given.runs.size(), 2u) << ProblemsOf(given);
    EXPECT_DOUBLE_EQ(given.runs[0].seconds, 15 * 60 + 41);
}

// Two columns that fit one role are taken only when their values agree.
TEST(ServiceCsvTest, TwoColumnsOfOneRoleMustAgree) {
    const LogFolder folder;
    const auto reasonOf = [&](const std::string& text) { return FirstReason(folder, text); };
    EXPECT_EQ(reasonOf("date,duration,distance,distance\n2024-05-01,30:00,5 km,10 mi\n"),
              "the columns \"distance\" and \"distance\" could both be the distance, and their "
              "values differ on line 2 (\"5 km\" and \"10 mi\"): name the one to take with "
              "--columns distance=HEADER");
    EXPECT_EQ(reasonOf("date,date,duration,distance\n2024-05-01,2024-05-02,30:00,5 km\n"),
              "the columns \"date\" and \"date\" could both be the date, and their values differ "
              "on line 2 (\"2024-05-01\" and \"2024-05-02\"): name the one to take with "
              "--columns date=HEADER");
    EXPECT_EQ(reasonOf("date,duration,time,distance\n2024-05-01,30:00,45:00,5 km\n"),
              "the columns \"duration\" and \"time\" could both be the duration, and their values "
              "differ on line 2 (\"30:00\" and \"45:00\"): name the one to take with --columns "
              "duration=HEADER");
    EXPECT_EQ(reasonOf("date,date,duration,distance,distance (mi)\n"
                       "2024-05-01,2024-05-01 07:30,30:00,5 km,3.10686\n"),
              "runs: 1");
    EXPECT_EQ(reasonOf("date,duration,time,distance\n2024-05-01,30:00,45:00,5 km\n"
                       "2024-05-02,30:00,,5 km\n")
                  .substr(0, 11),
              "the columns");
    // A distance in kilometres beside the same in metres, with decimal commas, says one run.
    EXPECT_EQ(reasonOf("Aktivitätsdatum;Aktivitätsart;Verstrichene Zeit;Distanz;Distanz\n"
                       "2019-08-28 03:21:51;Lauf;2495;7,02;7021,5\n"),
              "runs: 1");
    // --columns names the one to take.
    EXPECT_EQ(
        ReadInputFile(Written(folder, "c.csv",
                              "date,duration,distance,distance\n2024-05-01,30:00,5 km,10 mi\n"),
                      {{.columns = {{"distance", "distance"}}}})
            .file.runs.size(),
        1u);
}

// On a terminal the installed command asks about bare distances it cannot tell, and takes the
// runner's answer; into a pipe it refuses, as before.
TEST(ServiceCsvTest, TheUnitIsAskedOnATerminal) {
    const LogFolder folder;
    const std::string path = Written(folder, "Activities.csv",
                                     "Activity Type,Date,Distance,Time,Steps\n"
                                     "Running,2024-05-01 07:00:00,5.00,00:40:00,\"5,882\"\n");
    const std::string shown = ShownOnATerminal({"--dir", folder.Path(), "import", path}, "y\n");
    EXPECT_NE(shown.find(path + ": distances without a unit; 1 line read as miles gives a stride "
                                "of 1.37 m, as kilometres 0.85 m. Read them as miles? [Y/n]"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("added 1 run, 0 already in the log skipped, distances of " + path +
                         " as miles, as answered"),
              std::string::npos)
        << shown;
    ASSERT_EQ(folder.Events().size(), 1u);
    EXPECT_NEAR(folder.Events()[0].miles, 5.0, 1e-9);

    const CommandRun piped = Import(folder, {{path}, false, false, true});
    EXPECT_EQ(piped.code, EXIT_REFUSED);
    EXPECT_NE(piped.err.find("give --distance-unit mi or --distance-unit km"), std::string::npos)
        << piped.err;
}
