/*
 * Drives edit controls in an open dialog with simulated keys, mouse and clipboard, then checks
 * their text, selection, notifications and painting. The fixture opens a dialog with four edit
 * fields and a default button before each test, and most tests work on the first field. Its
 * helpers read state back through the control's own calls, or look in the driver's recording of
 * draw operations. Recording and notification list both grow as a test goes on, so a test that
 * counts or searches them clears them after its setup steps. Posted messages and repaints take
 * effect when the driver runs until idle, so that call belongs between an action and a check of
 * what was drawn.
 */
#include "platform/controls/Edit.h"

#include "platform/Backend.h"
#include "platform/graphics/StylePainter.h"
#include "tests/platform/controls/ControlFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb {
namespace {

constexpr int32_t MINUTES = 301;
constexpr int32_t SECONDS = 302;
constexpr int32_t DESCRIPTION = 305; // scrolls sideways, so one line per paragraph
constexpr int32_t NOTES = 306;       // multi-line without sideways scrolling: wraps
// Fields with this style carry ES_MULTILINE, yet they behave as one-line fields: Up acts as Left,
// a paste ends at the first line break, and a long text scrolls sideways. The two tall fields in
// the dialog add ES_AUTOVSCROLL to it.
constexpr uint32_t FIELD_STYLE = ES_MULTILINE | WS_BORDER;
// The sunken edge (2) and the margin (2) lie left of the text.
constexpr int32_t TEXT_LEFT = 4;
// Compared exactly with rendered pixels, so a slightly different shade counts as no selection at
// all.
constexpr Rgb NAVY{0, 0, 128};

class EditTest : public test::ControlFixture {
  protected:
    void SetUp() override {
        // A fatal assertion in the base only returns from the base's own function. Without the
        // check that follows, the dialog would be opened on a fixture that failed to start.
        ControlFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // MINUTES must stay directly before SECONDS, because the Tab test expects the focus to go
        // from the one to the other. The default button is there for the Enter test, which looks
        // for its IDOK command.
        OpenDialog({
            {DialogItemKind::Edit, MINUTES, "", 45, 14, 60, 12, FIELD_STYLE, true},
            {DialogItemKind::Edit, SECONDS, "", 118, 14, 60, 12, FIELD_STYLE | ES_RIGHT, true},
            {DialogItemKind::Edit, DESCRIPTION, "", 45, 77, 135, 26,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER, true},
            {DialogItemKind::Edit, NOTES, "", 45, 40, 135, 26,
             ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, true},
            {DialogItemKind::DefaultPushButton, IDOK, "Accept", 2, 107, 41, 14, 0, true},
        });
        minutes_ = Item(MINUTES);
        ASSERT_NE(minutes_, NO_WINDOW);
    }

    // Gives the text recorded with each EN_CHANGE of one control, not its text now. Typing "12:3"
    // gives "1", "12", "12:" and "12:3", which shows that the owner is told after the text has
    // changed.
    std::vector<std::string> ChangedTexts(int32_t id) const {
        std::vector<std::string> texts;
        for (const test::Notification& notification : NotificationsOf(id, EN_CHANGE)) {
            texts.push_back(notification.text);
        }
        return texts;
    }
    // The fallback keeps a failed call apart from an empty field, so a test that expects "" cannot
    // pass by accident.
    std::string TextOf(WindowId edit) const { return EditGetText(edit).value_or("<none>"); }
    EditSelection SelectionOf(WindowId edit) const {
        // No real position is -1, so a failed call cannot match an expected selection.
        return EditGetSelection(edit).value_or(EditSelection{-1, -1, -1});
    }
    // A point on the one-line field's text, just right of the boundary before position.
    Point PointBefore(WindowId edit, std::string_view text, size_t position) const {
        // Valid only while the text is left-aligned and not scrolled. The extra pixel lands just
        // inside the character after the boundary, nearer to that boundary than to the next one.
        // For position 0 this gives x = 5.
        const Rect client = GetClientRect(edit).value_or(Rect{});
        return {TEXT_LEFT + MeasureOf(edit).Width(text.substr(0, position)) + 1,
                client.Height() / 2};
    }
    // The caret as the last paint drew it: a black bar one pixel wide and one line high.
    std::optional<Rect> DrawnCaret(WindowId edit) const {
        const int32_t lineHeight = MeasureOf(edit).LineHeight();
        std::optional<Rect> caret;
        // A later match replaces an earlier one, so the result is the newest caret in the
        // recording, and it stays empty if none was drawn. Size is checked along with the brush
        // because other parts, such as the inner edge, are black too.
        for (const DrawOperation* fill : driver_.RecordingOf(edit).Find(DrawOp::FillRect)) {
            if (fill->brush == BLACK_BRUSH && fill->rect.Width() == 1 &&
                fill->rect.Height() == lineHeight) {
                caret = fill->rect;
            }
        }
        return caret;
    }

    // The right and bottom edges of the area are not counted, so the count can reach width times
    // height at most.
    int32_t NavyPixelsIn(WindowId control, const Rect& area) {
        int32_t count = 0;
        for (int32_t y = area.top; y < area.bottom; ++y) {
            for (int32_t x = area.left; x < area.right; ++x) {
                count += PixelOf(control, {x, y}) == NAVY ? 1 : 0;
            }
        }
        return count;
    }

    WindowId minutes_ = NO_WINDOW;
};

TEST_F(EditTest, TypingSendsOneChangePerCharacterWithTheNewText) {
    Focus(minutes_);
    Type("12:3");
    EXPECT_EQ(ChangedTexts(MINUTES), (std::vector<std::string>{"1", "12", "12:", "12:3"}));
    // Besides its id, a notification carries the handle of the control that sent it.
    EXPECT_EQ(NotificationsOf(MINUTES, EN_CHANGE).front().handleWord, ControlHandleWord(minutes_));
    Press(VK_BACK);
    EXPECT_EQ(ChangedTexts(MINUTES).back(), "12:");
}

TEST_F(EditTest, SettingTheTextFromCodeNotifiesBeforeTheCallReturns) {
    // The functions take both windows so that one table can hold calls on the field itself and the
    // call that goes through the dialog and an id. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    struct Way {
        const char* name;
        bool (*set)(WindowId dialog, WindowId edit, std::string_view text);
    };
    const std::vector<Way> ways{
        {"EditSetText",
         [](WindowId, WindowId edit, std::string_view text) { return EditSetText(edit, text); }},
        {"SetWindowText",
         [](WindowId, WindowId edit, std::string_view text) { return SetWindowText(edit, text); }},
        {"SetDialogItemText",
         [](WindowId dialog, WindowId, std::string_view text) {
             return SetDialogItemText(dialog, MINUTES, text);
         }},
    };
    for (const Way& way : ways) {
        notifications_.clear();
        // The name makes each text different from the one before, so every call is a real change
        // and text left by the previous way cannot pass the check.
        const std::string text = std::string("1:") + way.name;
        EXPECT_TRUE(way.set(dialog_, minutes_, text)) << way.name;
        // The driver does not run between the call and this check, so a notification that was only
        // posted would be missed.
        EXPECT_EQ(ChangedTexts(MINUTES), (std::vector<std::string>{text})) << way.name;
    }
    EXPECT_FALSE(EditSetText(main_, "not an edit"));
}

// One key press on a prepared field. Positions are byte offsets, not character counts, and anchor
// may lie after caret to describe a selection made backward.
struct KeyCase {
    const char* name;
    std::string text;
    int32_t anchor;
    int32_t caret;
    uint32_t key;
    uint32_t modifiers;
    std::string expectedText;
    EditSelection expected; // start, end, caret
};

TEST_F(EditTest, EditingKeysMoveSelectAndDelete) {
    const std::string accented = "h\xC3\xA9llo"; // the e-acute is two bytes
    // Start and end are in ascending order whatever the direction, and the caret tells which end
    // moves. Shift+Left from 3 gives {2, 3, 2}: the anchor stays at 3 and the caret goes to 2. In
    // the accented text the two-byte letter fills offsets 1 and 2, so Backspace at 3 must land on
    // 1, and Right from 1 must land on 3.
    const std::vector<KeyCase> cases{
        {"Home", "hello", 3, 3, VK_HOME, 0, "hello", {0, 0, 0}},
        {"End", "hello", 1, 1, VK_END, 0, "hello", {5, 5, 5}},
        {"Shift+Left", "hello", 3, 3, VK_LEFT, KEY_SHIFT, "hello", {2, 3, 2}},
        {"Shift+Right", "hello", 3, 3, VK_RIGHT, KEY_SHIFT, "hello", {3, 4, 4}},
        {"Shift+Home", "hello", 3, 3, VK_HOME, KEY_SHIFT, "hello", {0, 3, 0}},
        {"Shift+End keeps the anchor", "hello", 1, 2, VK_END, KEY_SHIFT, "hello", {1, 5, 5}},
        {"Left closes a selection", "hello", 1, 4, VK_LEFT, 0, "hello", {1, 1, 1}},
        {"Right closes a selection", "hello", 1, 4, VK_RIGHT, 0, "hello", {4, 4, 4}},
        {"Up is Left in one line", "hello", 3, 3, VK_UP, 0, "hello", {2, 2, 2}},
        {"Ctrl+Right", "hello world", 0, 0, VK_RIGHT, KEY_CONTROL, "hello world", {6, 6, 6}},
        {"Ctrl+Left", "hello world", 11, 11, VK_LEFT, KEY_CONTROL, "hello world", {6, 6, 6}},
        {"Ctrl+Shift+Left",
         "hello world",
         11,
         11,
         VK_LEFT,
         KEY_CONTROL | KEY_SHIFT,
         "hello world",
         {6, 11, 6}},
        {"Backspace", "hello", 5, 5, VK_BACK, 0, "hell", {4, 4, 4}},
        {"Backspace at the start", "hello", 0, 0, VK_BACK, 0, "hello", {0, 0, 0}},
        {"Backspace a selection", "hello", 1, 4, VK_BACK, 0, "ho", {1, 1, 1}},
        {"Delete", "hello", 0, 0, VK_DELETE, 0, "ello", {0, 0, 0}},
        {"Delete at the end", "hello", 5, 5, VK_DELETE, 0, "hello", {5, 5, 5}},
        {"Delete a backward selection", "hello", 4, 1, VK_DELETE, 0, "ho", {1, 1, 1}},
        {"Backspace a whole character", accented, 3, 3, VK_BACK, 0, "hllo", {1, 1, 1}},
        {"Right over a whole character", accented, 1, 1, VK_RIGHT, 0, accented, {3, 3, 3}},
        {"Ctrl+A", "hello", 2, 2, 'A', KEY_CONTROL, "hello", {0, 5, 5}},
    };
    Focus(minutes_);
    for (const KeyCase& c : cases) {
        // The order matters: the selection's offsets refer to the new text, and setting the text
        // sends an EN_CHANGE of its own, which must be cleared before the key is pressed.
        ASSERT_TRUE(EditSetText(minutes_, c.text));
        ASSERT_TRUE(EditSetSelection(minutes_, c.anchor, c.caret));
        notifications_.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(TextOf(minutes_), c.expectedText) << c.name;
        const EditSelection selection = SelectionOf(minutes_);
        EXPECT_EQ(selection.start, c.expected.start) << c.name;
        EXPECT_EQ(selection.end, c.expected.end) << c.name;
        EXPECT_EQ(selection.caret, c.expected.caret) << c.name;
        // A key that leaves the text as it was must not notify. "Backspace at the start" expects
        // no change, while "Backspace" expects one.
        const size_t changes = c.expectedText == c.text ? 0 : 1;
        EXPECT_EQ(ChangedTexts(MINUTES).size(), changes) << c.name;
    }
}

TEST_F(EditTest, TypingReplacesTheSelection) {
    Focus(minutes_);
    Type("hello");
    Press('A', KEY_CONTROL);
    Type("x");
    EXPECT_EQ(TextOf(minutes_), "x");
    // An end of -1 stands for the end of the text, so this selects everything.
    ASSERT_TRUE(EditSetSelection(minutes_, 0, -1));
    ASSERT_TRUE(EditReplaceSelection(minutes_, "45"));
    EXPECT_EQ(TextOf(minutes_), "45");
    // Replacing the selection from code tells the owner as well, just as typing does.
    EXPECT_EQ(ChangedTexts(MINUTES).back(), "45");
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
    Focus(minutes_);
    ASSERT_TRUE(EditSetText(minutes_, "hello world"));
    // Six characters take in the blank after "hello", so the cut leaves "world" and puts "hello "
    // on the clipboard.
    ASSERT_TRUE(EditSetSelection(minutes_, 0, 6));
    notifications_.clear();
    Press('X', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "world");
    EXPECT_EQ(GetClipboardText().ValueOr("<failed>"), "hello ");
    // The cut leaves the caret at 0. Without this move the paste would go in front of "world".
    Press(VK_END);
    Press('V', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "worldhello ");
    EXPECT_EQ(ChangedTexts(MINUTES), (std::vector<std::string>{"world", "worldhello "}));

    ASSERT_TRUE(EditSetSelection(minutes_, 0, 5));
    Press('C', KEY_CONTROL);
    EXPECT_EQ(GetClipboardText().ValueOr("<failed>"), "world");
    EXPECT_EQ(TextOf(minutes_), "worldhello ") << "copying changes nothing";
    // Home also closes the selection left from the copy. Otherwise the paste would replace "world"
    // instead of adding a second one.
    Press(VK_HOME);
    Press(VK_INSERT, KEY_SHIFT);
    EXPECT_EQ(TextOf(minutes_), "worldworldhello ");

    // A one-line field takes a pasted text up to its first line break.
    ASSERT_TRUE(SetClipboardText("12\r\n34").IsOk());
    // Emptied first, so that the result holds nothing but the pasted text.
    ASSERT_TRUE(EditSetText(minutes_, ""));
    Press('V', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "12");
}

// Text from another program is made safe as it comes in: invalid bytes read as U+FFFD, control
// characters are dropped as typed ones are, and only a multi-line field keeps line breaks.
TEST_F(EditTest, PastedTextIsValidUtf8WithoutControlCharacters) {
    struct PasteCase {
        int32_t field;
        std::string clip;
        std::string pasted;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // Literals are split after some hex escapes because a following digit or a letter from a to f
    // would be read as part of the escape. C2 85 encodes the control character U+0085 and is
    // dropped, while U+2028 is kept. ED A0 80 would encode a surrogate, which UTF-8 forbids, so
    // each of its three bytes becomes one replacement. The null is added as a char because a
    // literal passed to std::string would end at it.
    const std::vector<PasteCase> cases = {
        {MINUTES,
         "1\x01"
         "2\t3\x1B"
         "4\x7F"
         "5",
         "12345"},
        {MINUTES, "Caf\xC3\xA9 \xC2\x85\xE2\x80\xA8", "Caf\xC3\xA9 \xE2\x80\xA8"},
        {MINUTES,
         "a\xFF"
         "b\xC3"
         "c\xED\xA0\x80"
         "d",
         "a" + replacement + "b" + replacement + "c" + replacement + replacement + replacement +
             "d"},
        {MINUTES,
         "\x02"
         "12\r\n34",
         "12"},
        {DESCRIPTION, std::string("one") + '\0' + "two\r\nthr\x80" + "ee\n",
         "onetwo\r\nthr" + replacement + "ee\n"},
    };
    for (const PasteCase& c : cases) {
        Focus(Item(c.field));
        // Both field ids occur in this table, and MINUTES more than once, so text from an earlier
        // case has to go first.
        ASSERT_TRUE(EditSetText(Item(c.field), ""));
        ASSERT_TRUE(SetClipboardText(c.clip).IsOk());
        Press('V', KEY_CONTROL);
        EXPECT_EQ(TextOf(Item(c.field)), c.pasted) << c.clip;
    }
}

TEST_F(EditTest, EnterInsertsNothingAndReachesTheDefaultButton) {
    // Covers a one-line and a tall field, because Enter must reach the button even where pasted
    // line breaks are kept.
    for (int32_t id : {MINUTES, DESCRIPTION}) {
        Focus(Item(id));
        ASSERT_TRUE(EditSetText(Item(id), "12"));
        // The caret stands at the end with nothing selected, so an inserted break or tab would
        // show up after "12".
        ASSERT_TRUE(EditSetSelection(Item(id), 2, 2));
        notifications_.clear();
        Press(VK_RETURN);
        EXPECT_TRUE(GotCommand(IDOK)) << id;
        EXPECT_EQ(TextOf(Item(id)), "12") << id;
        EXPECT_TRUE(ChangedTexts(id).empty()) << id;
        Press(VK_TAB);
        EXPECT_EQ(TextOf(Item(id)), "12") << "Tab is never inserted";
    }
}

TEST_F(EditTest, TabbingInSelectsAllAndClickingPlacesTheCaret) {
    // Filled before Tab arrives, so that selecting all gives a range of 0 to 2 rather than an
    // empty one.
    ASSERT_TRUE(EditSetText(Item(SECONDS), "42"));
    Focus(minutes_);
    Press(VK_TAB);
    ASSERT_EQ(GetFocus(), Item(SECONDS));
    EXPECT_EQ(SelectionOf(Item(SECONDS)).start, 0);
    EXPECT_EQ(SelectionOf(Item(SECONDS)).end, 2);

    ASSERT_TRUE(EditSetText(minutes_, "hello world"));
    // The click moves the focus as Tab does, but it must leave a bare caret at 3 and not select
    // the whole text.
    Click(minutes_, PointBefore(minutes_, "hello world", 3));
    EXPECT_EQ(GetFocus(), minutes_);
    const EditSelection caret = SelectionOf(minutes_);
    EXPECT_EQ(caret.start, 3);
    EXPECT_EQ(caret.end, 3);

    // A screen keeps the caret in a wrong field by posting the field a focus request.
    Focus(Item(SECONDS));
    // Posting only queues the messages, and the run until idle delivers them. The field must then
    // take the real focus but keep its caret at 3, unlike arrival by Tab, which would select all.
    ASSERT_TRUE(PostMessage(minutes_, WM_SETFOCUS, minutes_, 0));
    ASSERT_TRUE(PostMessage(minutes_, WM_SETREDRAW, 1, 0));
    driver_.RunUntilIdle();
    EXPECT_EQ(GetFocus(), minutes_);
    EXPECT_EQ(SelectionOf(minutes_).start, 3) << "the caret stays where it was";
    EXPECT_EQ(SelectionOf(minutes_).end, 3);
}

TEST_F(EditTest, DraggingSelectsAndDoubleClickSelectsAWord) {
    const std::string text = "hello world";
    ASSERT_TRUE(EditSetText(minutes_, text));
    // The drag runs forward, so the anchor stays at 1 and the caret ends at 8.
    Drag(minutes_, PointBefore(minutes_, text, 1), PointBefore(minutes_, text, 8));
    EditSelection selection = SelectionOf(minutes_);
    EXPECT_EQ(selection.start, 1);
    EXPECT_EQ(selection.end, 8);
    EXPECT_EQ(selection.caret, 8);

    // Position 8 is inside "world", which fills offsets 6 to 11. The second double click at 2
    // selects 0 to 5, without the blank after "hello".
    DoubleClick(minutes_, PointBefore(minutes_, text, 8));
    selection = SelectionOf(minutes_);
    EXPECT_EQ(selection.start, 6);
    EXPECT_EQ(selection.end, 11);
    DoubleClick(minutes_, PointBefore(minutes_, text, 2));
    EXPECT_EQ(SelectionOf(minutes_).start, 0);
    EXPECT_EQ(SelectionOf(minutes_).end, 5);
}

TEST_F(EditTest, ALongTextScrollsSoThatTheCaretStaysVisible) {
    const std::string text = "0123456789abcdefghij0123456789abcdefghij0123456789";
    const Rect client = GetClientRect(minutes_).value_or(Rect{});
    const int32_t textRight = client.right - TEXT_LEFT;
    // A precondition: if the font or the field changed so that the text fitted, nothing would
    // scroll and the checks below would mean nothing.
    ASSERT_GT(MeasureOf(minutes_).Width(text), client.Width()) << "the text must be too long";
    Focus(minutes_);
    ASSERT_TRUE(EditSetText(minutes_, text));
    // Each key starts from the scroll position the one before it left. End scrolls to the last
    // character, Left moves the caret back while the view stays scrolled, Home returns to the
    // start, and Right must not scroll away again.
    for (uint32_t key : {VK_END, VK_LEFT, VK_HOME, VK_RIGHT}) {
        // Cleared for each key, so that a caret drawn for an earlier key cannot be taken for the
        // new one.
        driver_.ClearRecording();
        Press(key);
        const std::optional<Rect> caret = DrawnCaret(minutes_);
        ASSERT_TRUE(caret.has_value()) << key;
        EXPECT_GE(caret->left, TEXT_LEFT) << key;
        EXPECT_LE(caret->right, textRight) << key;
        const std::vector<const DrawOperation*> texts = TextsDrawnBy(minutes_);
        ASSERT_FALSE(texts.empty());
        // When scrolled, the text is drawn from a point left of the margin. Unscrolled, it starts
        // exactly at the margin.
        if (key == VK_END || key == VK_LEFT) {
            EXPECT_LT(texts.front()->rect.left, TEXT_LEFT) << "scrolled to the left";
        } else {
            EXPECT_EQ(texts.front()->rect.left, TEXT_LEFT) << "back at the start";
        }
    }
}

TEST_F(EditTest, ATallFieldWithoutSidewaysScrollingWrapsAndScrollsItsLines) {
    const WindowId description = Item(NOTES);
    std::string text;
    // The numbers make each word different, so a piece of drawn text can be placed within the
    // whole.
    for (int32_t word = 0; word < 40; ++word) {
        text += "easy" + std::to_string(word) + " ";
    }
    Focus(description);
    ASSERT_TRUE(EditSetText(description, text));
    driver_.ClearRecording();
    Press(VK_END, KEY_CONTROL);
    const Rect client = GetClientRect(description).value_or(Rect{});
    std::string shown;
    std::vector<int32_t> tops;
    for (const DrawOperation* line : TextsDrawnBy(description)) {
        EXPECT_LE(line->rect.right, client.right - TEXT_LEFT) << line->text;
        // Joined without separators: wrapping must keep the blanks at line ends, or the joined
        // lines would no longer match the end of the text.
        shown += line->text;
        tops.push_back(line->rect.top);
    }
    ASSERT_GE(tops.size(), 2u) << "several lines show at once";
    EXPECT_LT(tops.front(), tops.back());
    EXPECT_TRUE(text.ends_with(shown)) << "the last lines show: " << shown;
    EXPECT_NE(shown.substr(0, 6), text.substr(0, 6)) << "the first line scrolled away";

    driver_.ClearRecording();
    Press(VK_HOME, KEY_CONTROL);
    ASSERT_FALSE(TextsDrawnBy(description).empty());
    EXPECT_TRUE(text.starts_with(TextsDrawnBy(description).front()->text));
    // Copied, because the pointers lead into the driver's recording, which is cleared further down
    // while this text is still needed.
    const std::string firstLine = TextsDrawnBy(description).front()->text;
    Press(VK_DOWN);
    // Wrapping adds no characters to the text, so the second line starts at the offset equal to
    // the length of the first.
    EXPECT_EQ(SelectionOf(description).caret, static_cast<int32_t>(firstLine.size()))
        << "Down goes to the start of the second line";

    driver_.ClearRecording();
    // The wheel event is given to the main window with a point over the field, so the field has to
    // be found from the position.
    driver_.Wheel(main_, At(description, {20, 20}), -1);
    driver_.RunUntilIdle();
    ASSERT_FALSE(TextsDrawnBy(description).empty());
    EXPECT_NE(TextsDrawnBy(description).front()->text, firstLine) << "the wheel scrolls";
}

// With ES_AUTOHSCROLL a tall field breaks its lines only where the text does and scrolls
// sideways to the caret.
TEST_F(EditTest, TheTallDescriptionKeepsOneLinePerParagraphAndScrollsSideways) {
    const WindowId description = Item(DESCRIPTION);
    std::string paragraph;
    for (int32_t word = 0; word < 40; ++word) {
        paragraph += "easy" + std::to_string(word) + " ";
    }
    Focus(description);
    ASSERT_TRUE(EditSetText(description, paragraph + "\r\nhill"));
    const int32_t lineHeight = MeasureOf(description).LineHeight();
    // Down moves from the long paragraph to "hill", and End then goes to the last character of the
    // text.
    Press(VK_DOWN);
    Press(VK_END);
    // One whole paint to read the lines from.
    const auto repaint = [&] {
        driver_.ClearRecording();
        // Invalidating the whole field makes the recording hold every visible line, not just the
        // parts that the last key changed.
        Invalidate(description);
        driver_.RunUntilIdle();
    };
    repaint();
    std::vector<int32_t> tops;
    for (const DrawOperation* line : TextsDrawnBy(description)) {
        tops.push_back(line->rect.top);
    }
    ASSERT_EQ(tops.size(), 2u) << "two paragraphs, two lines";
    EXPECT_EQ(tops[1] - tops[0], lineHeight);
    // Two bytes for the line break and four for "hill" follow the paragraph.
    EXPECT_EQ(SelectionOf(description).caret, static_cast<int32_t>(paragraph.size() + 6));

    // Back to the long paragraph. Its end lies far outside the field, so End has to scroll
    // sideways.
    Press(VK_UP);
    Press(VK_END);
    repaint();
    const std::optional<Rect> caret = DrawnCaret(description);
    ASSERT_TRUE(caret.has_value());
    const Rect client = GetClientRect(description).value_or(Rect{});
    EXPECT_LE(caret->right, client.right - TEXT_LEFT) << "the caret stays in view";
    const std::vector<const DrawOperation*> texts = TextsDrawnBy(description);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()->text, paragraph) << "the paragraph is one line";
    EXPECT_LT(texts.front()->rect.left, TEXT_LEFT) << "scrolled to the left";
}

// One level of undo: a run of typing is one change; undo again takes back the undo; a text set by
// the program starts afresh. Each undo tells the owner, as any change does.
TEST_F(EditTest, CtrlZAndAltBackspaceUndoTheLastChange) {
    Focus(minutes_);
    ASSERT_TRUE(EditSetText(minutes_, "1:"));
    Press(VK_END);
    // Both characters are queued before the driver runs, and they form one run, so a single undo
    // takes "1:15" back to "1:".
    driver_.TypeText("15");
    driver_.RunUntilIdle();
    Press('Z', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "1:") << "the run of typing goes at once";
    Press('Z', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "1:15") << "undo takes back the undo";
    // This starts a new change after the redo, and Alt+Backspace must undo it just as Ctrl+Z
    // would.
    Press(VK_BACK);
    EXPECT_EQ(TextOf(minutes_), "1:1");
    Press(VK_BACK, KEY_ALT);
    EXPECT_EQ(TextOf(minutes_), "1:15");
    EXPECT_EQ(ChangedTexts(MINUTES).back(), "1:15");
    Press(VK_HOME);
    Press(VK_DELETE, KEY_SHIFT); // a cut of nothing changes nothing
    // The caret is at 0, so the text becomes "21:15". The "0" typed at the end makes "21:150", and
    // since the caret moved in between, undo removes that "0" alone.
    driver_.TypeText("2");
    driver_.RunUntilIdle();
    Press(VK_END);
    driver_.TypeText("0");
    driver_.RunUntilIdle();
    Press('Z', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "21:15") << "typing elsewhere is a change of its own";
    // Setting the text drops the stored undo step, so Ctrl+Z finds nothing to take back.
    ASSERT_TRUE(EditSetText(minutes_, "30"));
    Press('Z', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "30") << "the program's text is not undone";
}

TEST_F(EditTest, RightAlignedTextEndsAtTheRightMargin) {
    const WindowId seconds = Item(SECONDS);
    ASSERT_TRUE(EditSetText(seconds, "42"));
    // The repaint after EditSetText is still pending. Clearing before the driver runs leaves just
    // that one paint in the recording.
    driver_.ClearRecording();
    driver_.RunUntilIdle();
    const std::vector<const DrawOperation*> texts = TextsDrawnBy(seconds);
    ASSERT_EQ(texts.size(), 1u);
    const Rect client = GetClientRect(seconds).value_or(Rect{});
    // Room for the caret after the last character.
    EXPECT_EQ(texts.front()->rect.right, client.right - TEXT_LEFT - 1);
}

TEST_F(EditTest, TheLimitStopsTypingAndPastingButNotTheProgram) {
    ASSERT_TRUE(EditLimitText(minutes_, 5));
    Focus(minutes_);
    // Six characters against a limit of five: five are accepted with an EN_CHANGE each, and the
    // sixth sends one EN_MAXTEXT instead.
    Type("123456");
    EXPECT_EQ(TextOf(minutes_), "12345");
    EXPECT_EQ(ChangedTexts(MINUTES).size(), 5u);
    EXPECT_EQ(NotificationsOf(MINUTES, EN_MAXTEXT).size(), 1u);

    ASSERT_TRUE(EditSetText(minutes_, "123"));
    // With three of five places used, the paste is cut to its first two characters instead of
    // being refused.
    ASSERT_TRUE(EditSetSelection(minutes_, 3, 3));
    ASSERT_TRUE(SetClipboardText("abcdef").IsOk());
    Press('V', KEY_CONTROL);
    EXPECT_EQ(TextOf(minutes_), "123ab");

    // Seven characters go in although the limit is still five, since the limit holds for the
    // user's input only.
    ASSERT_TRUE(EditSetText(minutes_, "1234567"));
    EXPECT_EQ(TextOf(minutes_), "1234567") << "the program's own text is not cut";
    ASSERT_TRUE(EditLimitText(minutes_, 0));
    Press(VK_END);
    Type("8");
    EXPECT_EQ(TextOf(minutes_), "12345678") << "0 gives the default limit back";
}

TEST_F(EditTest, DisabledEditIsGreyAndTakesNoInput) {
    ASSERT_TRUE(EditSetText(minutes_, "12"));
    EnableWindow(minutes_, false);
    driver_.ClearRecording();
    driver_.RunUntilIdle();
    const std::vector<const DrawOperation*> texts = TextsDrawnBy(minutes_);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()->textColor, DISABLED_TEXT_COLOR);
    // Sent straight to the window, past the focus, so it is the field itself that has to refuse
    // the input.
    SendMessage(minutes_, WM_CHAR, 'x', 0);
    SendMessage(minutes_, WM_KEYDOWN, VK_HOME, 0);
    Click(minutes_, PointBefore(minutes_, "12", 0));
    EXPECT_EQ(TextOf(minutes_), "12");
    EXPECT_NE(GetFocus(), minutes_);
}

TEST_F(EditTest, SunkenWhiteFieldAndNavySelectionWhenFocused) {
    Focus(minutes_);
    ASSERT_TRUE(EditSetText(minutes_, "WWWW"));
    Press('A', KEY_CONTROL);
    // The sunken edge is two pixels deep: dark grey outside, black inside.
    EXPECT_EQ(PixelOf(minutes_, {0, 0}), DARK_GREY);
    EXPECT_EQ(PixelOf(minutes_, {1, 1}), BLACK);
    const Rect client = GetClientRect(minutes_).value_or(Rect{});
    // Five pixels from the right lies inside the edge but beyond the short text, so the selection
    // must end with the text and not fill the field.
    EXPECT_EQ(PixelOf(minutes_, {client.right - 5, client.Height() / 2}), WHITE);
    const Rect selection{TEXT_LEFT, 2, TEXT_LEFT + MeasureOf(minutes_).Width("WWWW"),
                         client.bottom - 2};
    // The letters cover part of the band, so the full area cannot be asked for. More navy pixels
    // than one row can hold prove that it is taller than a single line.
    EXPECT_GT(NavyPixelsIn(minutes_, selection), selection.Width()) << "a navy band";
    // The selection itself remains; only its highlight must go when another field takes the focus.
    Focus(Item(SECONDS));
    EXPECT_EQ(NavyPixelsIn(minutes_, selection), 0) << "no selection shown without the focus";
}

} // namespace
} // namespace pb
