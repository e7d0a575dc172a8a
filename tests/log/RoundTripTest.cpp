#include "calendar/Calendar.h"
#include "calendar/DistanceUnits.h"
#include "tests/log/LogTestSupport.h"

#include <random>

namespace {

// Texts that CSV and the store must carry unchanged: any the screens can hold.
const std::vector<std::string> DESCRIPTIONS = {
    "", "easy", "cold, windy", "said \"go\"", " leading blank", "Zürich – 10 km", "a,b,\"c\" d"};
const std::vector<std::string> ROUTES = {"", "Park", "River, wes", "Hill \"top\"", "Ten chars!"};

std::vector<EventRecord> RandomLog(size_t count) {
    std::mt19937 random(20240305);
    std::uniform_int_distribution<int32_t> year(90, 125);
    std::uniform_int_distribution<int32_t> month(0, 11);
    std::uniform_real_distribution<double> seconds(300.0, 14400.0);
    std::uniform_real_distribution<double> miles(0.5, 26.2);
    std::uniform_int_distribution<size_t> text(0, 1000);
    std::vector<EventRecord> events;
    for (size_t index = 0; index < count; ++index) {
        const int32_t y = year(random);
        const int32_t m = month(random);
        const int32_t d = std::uniform_int_distribution<int32_t>(1, MonthLength(y, m))(random);
        events.push_back(MakeEvent(y, m, d, seconds(random), miles(random),
                                   ROUTES[text(random) % ROUTES.size()],
                                   DESCRIPTIONS[text(random) % DESCRIPTIONS.size()]));
    }
    return events;
}

} // namespace

TEST(RoundTripTest, AnExportedLogImportsIntoEmptyTablesAsTheSameEvents) {
    const LogFolder original;
    original.Insert(RandomLog(300));
    const std::string file = original / "log.csv";
    const CommandRun exported = RunCommand([&](CommandStreams streams) {
        return ExportCommand(original.Path(), {ExportFormat::Csv, file}, streams);
    });
    ASSERT_EQ(exported.code, EXIT_DONE) << exported.err;

    // The random figures make runs of every pace; a log's own runs were asked about as they
    // were entered, so they are taken as they are.
    const LogFolder copy;
    ImportRequest request{{file}};
    request.acceptsUnlikely = true;
    const CommandRun imported = Import(copy, request);
    ASSERT_EQ(imported.code, EXIT_DONE) << imported.err;
    // Runs on the same day with the same figures are rare at random, but the import would skip
    // them; the log above has none.
    EXPECT_NE(imported.out.find("added 300 runs, 0 already"), std::string::npos) << imported.out;
    EXPECT_EQ(copy.Events(), original.Events());
    const CommandRun checked =
        RunCommand([&](CommandStreams streams) { return CheckCommand(copy.Path(), streams); });
    EXPECT_EQ(checked.code, EXIT_DONE) << checked.out;
}

TEST(RoundTripTest, ExportWritesEveryColumnOldestFirstInCsvAndJson) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.0, "Park", "cold, \"windy\"\nrain"),
                   MakeEvent(123, 0, 2, 2700.5, 5 * MilesPerKilometre, "River", "")});
    const CommandRun csv = RunCommand([&](CommandStreams streams) {
        return ExportCommand(folder.Path(), {ExportFormat::Csv, ""}, streams);
    });
    EXPECT_EQ(csv.code, EXIT_DONE);
    EXPECT_EQ(csv.out,
              "date,number,seconds,miles,kilometres,pace_per_mile,pace_per_km,route,"
              "description\r\n"
              "2023-01-02,1,2700.5,3.1068181818181824,5.000,14:29,9:00,River,\r\n"
              "2024-03-05,1,1800,3,4.828,10:00,6:13,Park,\"cold, \"\"windy\"\"\nrain\"\r\n");
    const CommandRun json = RunCommand([&](CommandStreams streams) {
        return ExportCommand(folder.Path(), {ExportFormat::Json, ""}, streams);
    });
    EXPECT_EQ(json.code, EXIT_DONE);
    EXPECT_NE(
        json.out.find("{\"date\": \"2024-03-05\", \"number\": 1, \"seconds\": 1800, \"miles\": "
                      "3, \"kilometres\": 4.828, \"pace_per_mile\": \"10:00\", "
                      "\"pace_per_km\": \"6:13\", \"route\": \"Park\", \"description\": "
                      "\"cold, \\\"windy\\\"\\nrain\"}"),
        std::string::npos)
        << json.out;
    EXPECT_TRUE(json.out.starts_with("[\n  {\"date\": \"2023-01-02\""));
}
