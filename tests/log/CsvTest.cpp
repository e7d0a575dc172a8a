#include "log/readers/Csv.h"

#include "log/readers/TextValues.h"

#include <gtest/gtest.h>

TEST(CsvTest, RecordsKeepQuotedCommasQuotesAndLineBreaksAndKnowTheirLines) {
    const std::string text = "\xEF\xBB\xBF"
                             "a,b\r\n"
                             "\r\n"
                             "1,\"x, \"\"y\"\"\r\nz\"\r\n"
                             "2,  plain  \n"
                             "3,last";
    InputResult<std::vector<CsvRecord>> records = ReadCsv(text, "t.csv");
    ASSERT_TRUE(records) << records.Error().Text();
    ASSERT_EQ(records.Value().size(), 4u);
    EXPECT_EQ(records.Value()[0].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records.Value()[1].line, 3);
    EXPECT_EQ(records.Value()[1].fields[1], "x, \"y\"\r\nz");
    EXPECT_EQ(records.Value()[2].line, 5);
    EXPECT_EQ(records.Value()[2].fields[1], "plain");
    EXPECT_EQ(records.Value()[3].line, 6);
    EXPECT_EQ(records.Value()[3].fields[1], "last");
}

TEST(CsvTest, MisplacedAndUnclosedQuotesNameTheirLine) {
    InputResult<std::vector<CsvRecord>> misplaced = ReadCsv("a,b\n1,x\"y\"z\n", "t.csv");
    ASSERT_FALSE(misplaced);
    EXPECT_EQ(misplaced.Error().where, "t.csv line 2");
    InputResult<std::vector<CsvRecord>> unclosed = ReadCsv("a,b\n1,2\n3,\"open\n", "t.csv");
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.Error().where, "t.csv line 3");
    EXPECT_NE(unclosed.Error().reason.find("never closed"), std::string::npos);
}

TEST(CsvTest, WrittenFieldsReadBackUnchanged) {
    for (const std::string field :
         {"plain", "with, comma", "say \"hi\"", "two\nlines", " edge ", "", "Zürich – 10 km"}) {
        InputResult<std::vector<CsvRecord>> records =
            ReadCsv(CsvField(field) + "," + CsvField(field) + "\r\n", "t.csv");
        ASSERT_TRUE(records) << field;
        ASSERT_EQ(records.Value().size(), 1u) << field;
        EXPECT_EQ(records.Value()[0].fields, (std::vector<std::string>{field, field}));
    }
    EXPECT_EQ(CsvField("plain"), "plain");
}

TEST(TextValuesTest, DurationsDistancesAndMoments) {
    struct Duration {
        const char* text;
        std::optional<double> seconds;
    };
    for (const Duration& duration :
         {Duration{"1800", 1800.0}, Duration{"1800.5", 1800.5}, Duration{"30:00", 1800.0},
          Duration{"1:05:30", 3930.0}, Duration{"0:30:00.5", 1800.5}, Duration{"1:60:00", {}},
          Duration{"1:2:3:4", {}}, Duration{"-5", {}}, Duration{"-0:30:00", {}},
          Duration{"-0:00:01", {}}, Duration{"half", {}}, Duration{"", {}}}) {
        EXPECT_EQ(ParseDuration(duration.text), duration.seconds) << duration.text;
    }
    EXPECT_DOUBLE_EQ(*ParseDistance("5 km", std::nullopt), 5 * MilesPerKilometre);
    EXPECT_DOUBLE_EQ(*ParseDistance("3.1mi", calendar::DistanceUnit::Kilometres), 3.1);
    EXPECT_DOUBLE_EQ(*ParseDistance("10", calendar::DistanceUnit::Kilometres),
                     10 * MilesPerKilometre);
    EXPECT_DOUBLE_EQ(*ParseDistance("5000 m", calendar::DistanceUnit::Miles),
                     5 * MilesPerKilometre);
    EXPECT_FALSE(ParseDistance("10", std::nullopt));
    EXPECT_FALSE(ParseDistance("10 furlongs", calendar::DistanceUnit::Miles));

    EXPECT_EQ(ParseMoment("2024-03-05T06:30:00Z"), 1709620200.0);
    EXPECT_EQ(ParseMoment("2024-03-05T07:30:00.250+01:00"), 1709620200.25);
    EXPECT_EQ(ParseMoment("2024-03-05T01:30:00-0500"), 1709620200.0);
    EXPECT_FALSE(ParseMoment("2024-02-30T06:30:00Z"));
    EXPECT_FALSE(ParseMoment("yesterday"));
}

TEST(CsvTest, NumbersWithDecimalCommasOrThousandsCommas) {
    EXPECT_EQ(ParseLocalNumber("10,02", true), 10.02);
    EXPECT_EQ(ParseLocalNumber(" 8,4 ", true), 8.4);
    EXPECT_FALSE(ParseLocalNumber("1.234,5", true));
    EXPECT_EQ(ParseLocalNumber("1,234.5", false), 1234.5);
    EXPECT_EQ(ParseLocalNumber("12,345,678", false), 12345678.0);
    EXPECT_FALSE(ParseLocalNumber("10,02", false));
    EXPECT_FALSE(ParseLocalNumber(",123", false));
}

TEST(CsvTest, SemicolonsAndTabsPartTheFieldsWhenTheHeaderSaysSo) {
    EXPECT_EQ(CsvSeparatorOf("a;b;c\n1,5;2;3\n"), ';');
    EXPECT_EQ(CsvSeparatorOf("\"a;b\",c\n"), ',');
    EXPECT_EQ(CsvSeparatorOf("a\tb c\td\n"), '\t');
    InputResult<std::vector<CsvRecord>> tabs = ReadCsv("a\tb\n 1 \t\t3\n", "t.csv");
    ASSERT_TRUE(tabs) << tabs.Error().Text();
    EXPECT_EQ(tabs.Value()[1].fields, (std::vector<std::string>{"1", "", "3"}));
}
