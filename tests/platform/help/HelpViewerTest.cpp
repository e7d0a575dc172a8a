// The help engine and its viewer on the headless backend.

#include "platform/help/HelpViewer.h"

#include "platform/help/Help.h"
#include "tests/platform/help/HelpFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace pb {
namespace {

// Wrapping breaks lines at spaces and after a path's '/'; this compares the words only.
std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The order of the topics matters to the keyboard test: Main Menu is the first entry of the index
// and Event Date Selection the second.
constexpr std::string_view PACE_BOOK_HELP = "@title Pace Book Help\n"
                                            "@index Pace Book Help Index\n"
                                            "Choose a topic to read about it.\n"
                                            "\n"
                                            "@topic 2701 Main Menu\n"
                                            "The main menu leads to every part of the program.\n"
                                            "\n"
                                            "Press F1 on any screen for its help.\n"
                                            "\n"
                                            "@topic 2702 Event Date Selection\n"
                                            "Pick the day of the event from the list.\n";

// Each command or click is followed by a run of the message loop, with the recording cleared in
// between. ShownText and ClickText therefore work on what the viewer painted in answer to the last
// action, not on an earlier page. Tests that press keys directly and then read the text have to
// clear the recording themselves.
class HelpViewerTest : public testing::HeadlessMainWindow {
  protected:
    void SetUp() override {
        // The base creates the main window that owns the help requests; it has to exist before
        // WinHelp is given main_.
        HeadlessMainWindow::SetUp();
        path_ = WriteFile("pacebook.hlp", PACE_BOOK_HELP);
    }

    // An empty path stands for the file written in SetUp. A failed assertion here leaves only this
    // helper, and the test goes on after the call.
    void Help(HelpCommand command, uint32_t context = 0, std::string path = {}) {
        ASSERT_TRUE(WinHelp(main_, path.empty() ? path_ : path, command, context).IsOk());
        driver_.ClearRecording();
        driver_.RunUntilIdle();
    }

    std::string Title() {
        const auto* host = driver_.Host(FindHelpViewer());
        // A viewer that is closed or was not opened gives a readable word, so a failed comparison
        // prints it instead of following a null pointer.
        return host == nullptr ? std::string("(no viewer)") : host->title;
    }

    // Everything the viewer wrote since the last command, as one text.
    std::string ShownText() {
        std::string all;
        for (const std::string& text : driver_.RecordingOf(FindHelpViewer()).Texts()) {
            // The space lets a search match a sentence that was wrapped at a space and so written
            // in two pieces.
            all += text + " ";
        }
        return all;
    }

    // Clicks the middle of the last place the viewer wrote the text.
    void ClickText(std::string_view text) {
        auto found = driver_.RecordingOf(FindHelpViewer()).FindText(text);
        ASSERT_FALSE(found.empty()) << "the viewer never wrote " << text;
        // The text may have been written more than once since the recording was cleared; the
        // newest place is the one still on the screen.
        const Rect box = found.back()->rect;
        driver_.Click(FindHelpViewer(), {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
        driver_.ClearRecording();
        driver_.RunUntilIdle();
    }

    std::string path_;
};

TEST_F(HelpViewerTest, ContextOpensATopLevelViewerOnItsTopic) {
    Help(HelpCommand::Context, 2702);
    const WindowId viewer = FindHelpViewer();
    ASSERT_NE(viewer, NO_WINDOW);
    EXPECT_EQ(Title(), "Pace Book Help - Event Date Selection");
    EXPECT_NE(ShownText().find("Pick the day of the event from the list."), std::string::npos)
        << ShownText();
    ASSERT_TRUE(GetHostWindow(viewer).has_value());
    // The viewer has a host window of its own and is not drawn inside the main window's.
    EXPECT_NE(GetHostWindow(viewer), GetHostWindow(main_));
    EXPECT_EQ(driver_.Backend().FocusedHost(), GetHostWindow(viewer));

    // A second command goes to the viewer that is already open: the window id stays the same while
    // title and text change.
    Help(HelpCommand::Context, 2701);
    EXPECT_EQ(FindHelpViewer(), viewer);
    EXPECT_EQ(Title(), "Pace Book Help - Main Menu");
    EXPECT_NE(ShownText().find("Press F1 on any screen for its help."), std::string::npos);
}

TEST_F(HelpViewerTest, IndexListsEveryTopicAndAClickOpensOne) {
    Help(HelpCommand::Index);
    EXPECT_EQ(Title(), "Pace Book Help - Pace Book Help Index");
    const std::string shown = ShownText();
    EXPECT_NE(shown.find("Choose a topic to read about it."), std::string::npos);
    EXPECT_NE(shown.find("Main Menu"), std::string::npos);
    EXPECT_NE(shown.find("Event Date Selection"), std::string::npos);

    ClickText("Event Date Selection");
    EXPECT_EQ(Title(), "Pace Book Help - Event Date Selection");
    // The click before cleared the recording, so this finds the word as it was written on the
    // topic page, not in the index heading.
    ClickText("Index");
    EXPECT_EQ(Title(), "Pace Book Help - Pace Book Help Index");
}

TEST_F(HelpViewerTest, KeyboardChoosesTopicsGoesBackAndCloses) {
    Help(HelpCommand::Index);
    // A newly opened index has its first topic chosen, so one step down and Enter open the second.
    driver_.PressKey(VK_DOWN);
    driver_.PressKey(VK_RETURN);
    driver_.RunUntilIdle();
    EXPECT_EQ(Title(), "Pace Book Help - Event Date Selection");
    driver_.PressKey(VK_BACK);
    driver_.RunUntilIdle();
    EXPECT_EQ(Title(), "Pace Book Help - Pace Book Help Index");
    // Enter without an arrow key opens Main Menu, which shows that going back left the first topic
    // chosen and not the one just read.
    driver_.PressKey(VK_RETURN);
    driver_.RunUntilIdle();
    EXPECT_EQ(Title(), "Pace Book Help - Main Menu");

    // The main window was already activated when it was created, so the test looks for a rise in
    // the count and not for a fixed number.
    const int32_t before = ActivationCount();
    driver_.PressKey(VK_ESCAPE);
    driver_.RunUntilIdle();
    EXPECT_EQ(FindHelpViewer(), NO_WINDOW);
    EXPECT_GT(ActivationCount(), before);
}

TEST_F(HelpViewerTest, QuitClosesTheViewerAndActivatesTheMainWindowAgain) {
    Help(HelpCommand::Context, 2701);
    ASSERT_NE(FindHelpViewer(), NO_WINDOW);
    const int32_t before = ActivationCount();
    Help(HelpCommand::Quit);
    EXPECT_EQ(FindHelpViewer(), NO_WINDOW);
    EXPECT_GT(ActivationCount(), before);
    EXPECT_EQ(driver_.Backend().FocusedHost(), GetHostWindow(main_));
    // Quit with no viewer open does nothing.
    Help(HelpCommand::Quit);
    EXPECT_EQ(FindHelpViewer(), NO_WINDOW);
}

TEST_F(HelpViewerTest, CloseButtonClosesTheViewer) {
    Help(HelpCommand::Context, 2701);
    ClickText("Close");
    EXPECT_EQ(FindHelpViewer(), NO_WINDOW);
}

TEST_F(HelpViewerTest, FilesThatCannotBeShownAreSaidInTheViewer) {
    // This path is only named, not written, so that opening it fails; the second file opens but
    // does not parse.
    const std::string missing = directory_ / "missing.hlp";
    const std::string malformed = WriteFile("bad.hlp", "@index\n@bogus\n");
    struct Case {
        std::string path;
        uint32_t context;
        std::string said;
    };
    for (const Case& c : std::vector<Case>{
             {missing, 2701,
              "The help file " + missing + " cannot be opened: No such file or directory"},
             {malformed, 2701,
              "The help file " + malformed + " cannot be opened: line 2: unknown directive @bogus"},
             {path_, 9999, "This help file has no topic for context 9999."},
         }) {
        Help(HelpCommand::Context, c.context, c.path);
        // A file that fails to load still opens the viewer, and the reason takes the place of the
        // topic.
        ASSERT_NE(FindHelpViewer(), NO_WINDOW);
        EXPECT_NE(Title().find("Help"), std::string::npos) << Title();
        // A path broken after a '/' comes out of ShownText as "/tmp/ missing.hlp", with a space
        // the message does not have; both sides lose their spaces before they are compared.
        EXPECT_NE(WithoutSpaces(ShownText()).find(WithoutSpaces(c.said)), std::string::npos)
            << ShownText();
    }
}

TEST_F(HelpViewerTest, LongTopicsScrollByPageAndWheel) {
    // The blank line before each of the 60 paragraphs keeps them from being joined into one, and
    // together they are taller than the window.
    std::string text = "@topic 1 Long\nFirst paragraph.\n";
    for (int32_t i = 0; i < 60; ++i) {
        text += "\nParagraph number " + std::to_string(i) + " of many.\n";
    }
    const std::string longFile = WriteFile("long.hlp", text);
    Help(HelpCommand::Context, 1, longFile);
    ASSERT_NE(ShownText().find("First paragraph."), std::string::npos);
    // Text outside the visible part is not written at all, so its absence from the recording shows
    // where the view stands.
    EXPECT_EQ(ShownText().find("Paragraph number 59 of many."), std::string::npos);

    driver_.ClearRecording();
    driver_.PressKey(VK_END);
    driver_.RunUntilIdle();
    EXPECT_EQ(ShownText().find("First paragraph."), std::string::npos);
    EXPECT_NE(ShownText().find("Paragraph number 59 of many."), std::string::npos);

    driver_.ClearRecording();
    // The view is at the end here, so a positive turn has to scroll up, and far enough to reach
    // the first paragraph.
    driver_.Wheel(FindHelpViewer(), {200, 200}, 100);
    driver_.RunUntilIdle();
    EXPECT_NE(ShownText().find("First paragraph."), std::string::npos);

    driver_.ClearRecording();
    // One page from the top has to hide the first paragraph and show number 12; this bounds the
    // size of a page from both sides.
    driver_.PressKey(VK_NEXT);
    driver_.RunUntilIdle();
    EXPECT_EQ(ShownText().find("First paragraph."), std::string::npos);
    EXPECT_NE(ShownText().find("Paragraph number 12 of many."), std::string::npos);
}

} // namespace
} // namespace pb
