/*
 * Checks the help file format on text in memory and the loading of files from disk. ParseHelpFile
 * turns the text into a title, an index and topics, or into an error whose reason begins with the
 * line at fault. LoadHelpFile is tried on paths it has to refuse, with a reason for each. Callers
 * look at IsOk before they take the value or the error.
 */
#include "platform/help/HelpFile.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb {
namespace {

TEST(HelpFile, ReadsTitleIndexAndTopicsWithTheirParagraphs) {
    // The text mixes a byte order mark, a # comment, both kinds of line ending and spaces around a
    // topic's title; none of these may show in the result.
    auto parsed = ParseHelpFile("\xEF\xBB\xBF# Pace Book's help\r\n"
                                "@title Pace Book Help\r\n"
                                "@index Contents\n"
                                "Choose a topic.\n"
                                "\n"
                                "@topic 2701   Main Menu  \n"
                                "The main menu\n"
                                "  leads everywhere.\n"
                                "\n"
                                "\n"
                                "@@2 is not a directive.\n"
                                "@topic 2702 Date Selection\n");
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error().reason;
    const HelpFile& file = parsed.Value();
    EXPECT_EQ(file.title, "Pace Book Help");
    EXPECT_EQ(file.indexHeading, "Contents");
    EXPECT_EQ(file.indexParagraphs, std::vector<std::string>{"Choose a topic."});
    ASSERT_EQ(file.topics.size(), 2u);
    // Lines of a paragraph are joined by one space and lose their indentation. Two blank lines in
    // a row separate paragraphs without adding an empty one, and a leading @@ stands for a plain
    // @.
    EXPECT_EQ(file.topics[0].context, 2701u);
    EXPECT_EQ(file.topics[0].title, "Main Menu");
    EXPECT_EQ(
        file.topics[0].paragraphs,
        (std::vector<std::string>{"The main menu leads everywhere.", "@2 is not a directive."}));
    EXPECT_TRUE(file.topics[1].paragraphs.empty());
    // The pointer leads into the file's own topics, so it is good only as long as the file lives
    // and its topics stay unchanged.
    EXPECT_EQ(file.FindTopic(2702), &file.topics[1]);
    EXPECT_EQ(file.FindTopic(2703), nullptr);
}

TEST(HelpFile, DefaultsWithoutTitleOrIndex) {
    auto parsed = ParseHelpFile("@topic 1 One\nText.\n");
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error().reason;
    EXPECT_EQ(parsed.Value().title, "Help");
    EXPECT_EQ(parsed.Value().indexHeading, "Index");
}

TEST(HelpFile, MalformedTextSaysWhereAndWhy) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Context 0 is refused like a word, and so is 4294967296, one more than 32 unsigned bits can
    // hold; it must not wrap round to 0.
    for (const Case& c : std::vector<Case>{
             {"Stray text\n", "line 1: text before the first @index or @topic"},
             {"@index\n@bogus thing\n", "line 2: unknown directive @bogus"},
             {"@topic x Title\n", "line 1: @topic needs a context number"},
             {"@topic 0 Title\n", "line 1: @topic needs a context number"},
             {"@topic 4294967296 Title\n", "line 1: @topic needs a context number"},
             {"@topic 12\n", "line 1: @topic 12 needs a title"},
             {"@topic 5 A\n\n@topic 5 B\n", "line 3: a second topic for context 5"},
             {"@index A\n@index B\n", "line 2: a second @index"},
             {"@title\n", "line 1: @title needs a text"},
         }) {
        auto parsed = ParseHelpFile(c.text);
        ASSERT_FALSE(parsed.IsOk()) << c.text;
        EXPECT_EQ(parsed.Error().code, HelpFileErrorCode::Malformed);
        // Finding the reason at position 0 means that it begins with these words; what follows
        // them is left open.
        EXPECT_EQ(parsed.Error().reason.rfind(c.reason, 0), 0u)
            << "got '" << parsed.Error().reason << "' for " << c.text;
    }
}

TEST(HelpFile, MissingFileOrDirectoryCannotBeOpened) {
    auto missing = LoadHelpFile("/nonexistent/pacebook.hlp");
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.Error().code, HelpFileErrorCode::CannotOpen);
    EXPECT_EQ(missing.Error().reason, "No such file or directory");
    auto directory = LoadHelpFile("/tmp");
    ASSERT_FALSE(directory.IsOk());
    EXPECT_EQ(directory.Error().reason, "Is a directory");
}

TEST(HelpFile, EndlessOrHugeFilesAreRefusedUnread) {
    // The device can be opened but has no end, so it has to be refused by its kind and not by
    // counting what was read.
    auto device = LoadHelpFile("/dev/zero");
    ASSERT_FALSE(device.IsOk());
    EXPECT_EQ(device.Error().reason, "not a regular file");
    const std::string path = testing::TempDir() + "huge.hlp";
    {
        std::ofstream huge(path, std::ios::binary);
        huge << "@title Huge\n";
        // Seeking past the end gives the file its size without writing the bytes between: it ends
        // up two bytes over the limit. The stream closes with its scope, so the last bytes are
        // written before the load.
        huge.seekp(static_cast<std::streamoff>(HELP_FILE_LIMIT_BYTES));
        huge << "x\n";
    }
    auto large = LoadHelpFile(path);
    // Removed before the assertions, since a failed one would return and leave the file behind.
    std::remove(path.c_str());
    ASSERT_FALSE(large.IsOk());
    EXPECT_EQ(large.Error().reason.rfind("larger than 4 MB", 0), 0u) << large.Error().reason;
}

} // namespace
} // namespace pb
