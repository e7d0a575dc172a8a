/*
 * Turns window messages into changes of a text model and keeps the screen in step with them.
 * Handlers that need geometry build a fresh EditView from the window's size, font and style, and
 * use it to convert between byte positions and pixels. A change of text, caret or selection ends
 * in Commit, which scrolls to the caret, has Refresh invalidate what differs from the stored Look,
 * and only then notifies the parent. That notification can end the window, so a caller must not
 * use the state after Commit. The exported functions at the end check the handle first, and most
 * of them then go through the same messages as any other sender.
 */
#include "platform/controls/Edit.h"

#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/controls/Control.h"
#include "platform/controls/EditText.h"
#include "platform/controls/TextLayout.h"
#include "platform/graphics/StylePainter.h"
#include "platform/graphics/Utf8.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace pb {

namespace {

// Pixels between the sunken edge and the text, left and right.
constexpr int32_t TEXT_MARGIN = 2;
// Also kept free when lines are wrapped, aligned or scrolled, so that the caret after the last
// character of a full line still lies inside the area.
constexpr int32_t CARET_WIDTH = 1;

enum class DeleteDirection { Backward, Forward };

constexpr SelectionChoice SelectionFromShift(bool isShiftHeld) {
    return isShiftHeld ? SelectionChoice::Extend : SelectionChoice::Collapse;
}

// The field's text model and what its view adds: the style, the scrolling and what is shown.
class EditState final : public WindowData, public EditText {
  public:
    // The text belongs to the base class, so it is assigned in the body. It does not pass through
    // Commit: the parent gets no EN_CHANGE for it and no limit is applied.
    EditState(uint32_t editStyle, std::string_view initialText) : style(editStyle) {
        text = initialText;
    }

    // Taken once at creation; the handlers read this copy and not the window's present style.
    uint32_t style;
    int32_t scrollX = 0; // one-line look: pixels the text is scrolled to the left
    size_t topLine = 0;  // multi-line look: the first line shown
    // Wheel travel that has not yet made a full notch, with its sign; OnWheel carries it over to
    // the next message.
    int32_t wheelAccumulated = 0;
    bool isSelecting = false; // the left button is down and drags the selection
    // What the field shows once the paints asked for are done, so a change repaints only
    // what differs from it.
    struct Look {
        // Empty while the edit is disabled or without focus. The selection below then stays 0..0,
        // so losing the focus counts as the selection disappearing and its lines are repainted.
        std::optional<Rect> caret;
        size_t selectionFrom = 0;
        size_t selectionTo = 0;
        int32_t scrollX = 0;
        size_t topLine = 0;
    };
    // Written by Refresh alone. A paint does not touch it.
    Look shown;
};

// The exported functions take a null result to mean that the handle is not a live edit, and refuse
// the call.
EditState* FindEdit(WindowId window) {
    return GetWindowDataAs<EditState>(window);
}

// --- Geometry ----------------------------------------------------------------------------------

// Where the text lies for one message: the font, the area inside the edge and the lines.
struct EditView {
    explicit EditView(const Font& font) : measure(font) {}

    TextMeasure measure;
    // The inside of the edge less the margins. Layout and scrolling use this, while clipping and
    // invalidating use the slightly larger inside.
    Rect area;
    bool isMultiLine = false;
    // A one-line field, or a multi-line one with ES_AUTOHSCROLL: one line per paragraph, no
    // wrapping, scrolled sideways to the caret.
    bool isScrolledSideways = false;
    // Byte ranges of the text, top to bottom. They are indexed without a check, so there must be
    // at least one line even for an empty text.
    std::vector<TextLine> lines;
    int32_t lineHeight = 1;
    // Client y of the line that topLine names, not of the text's first line.
    int32_t textTop = 0;

    // Counts whole lines: an area 50 pixels high with 16-pixel lines gives 3, and the last 2
    // pixels stay empty. The minimum of 1 keeps Page Up and Page Down moving in a very low field.
    size_t VisibleLines() const {
        return static_cast<size_t>(std::max(1, area.Height() / lineHeight));
    }
};

// The view depends on the text, size, font and style but not on the scrolling, so it stays valid
// while scrollX and topLine change. After a change of the text its byte ranges are stale and a new
// view is needed.
EditView MakeView(WindowId window, const EditState& state) {
    EditView view(GetWindowFont(window));
    view.lineHeight = view.measure.LineHeight();
    // If the client rectangle cannot be had, an empty one stands in and the field gets the
    // one-line look. With 16-pixel lines, an inside of 31 pixels is one-line and 32 is enough for
    // several.
    const Rect inside = InsideOfBorder(GetClientRect(window).value_or(Rect{}), state.style);
    // A field as high as one line keeps the one-line look whatever its template says.
    view.isMultiLine = (state.style & ES_MULTILINE) != 0 && inside.Height() >= 2 * view.lineHeight;
    // The one-line look needs no margin here because its text is centred vertically below.
    const int32_t marginY = view.isMultiLine ? 1 : 0;
    view.area = {inside.left + TEXT_MARGIN, inside.top + marginY, inside.right - TEXT_MARGIN,
                 inside.bottom - marginY};
    view.isScrolledSideways = !view.isMultiLine || (state.style & ES_AUTOHSCROLL) != 0;
    if (view.isMultiLine) {
        // The largest width leaves paragraph ends as the only places to break. When wrapping, the
        // caret's pixel is taken off the width first.
        const int32_t width = view.isScrolledSideways ? std::numeric_limits<int32_t>::max()
                                                      : view.area.Width() - CARET_WIDTH;
        view.lines = WrapText(state.text, width, view.measure);
        view.textTop = view.area.top;
    } else {
        // The whole text is one line, whatever it contains; an empty text gives one empty line.
        view.lines = {TextLine{0, state.text.size(), state.text.size()}};
        // An area of 20 pixels with a 14-pixel line puts the text 3 pixels down. A line taller
        // than the area starts at its top instead of above it.
        view.textTop = view.area.top + std::max(0, (view.area.Height() - view.lineHeight) / 2);
    }
    return view;
}

// The result points into state.text and is invalid as soon as the text changes.
std::string_view LineText(const EditState& state, const TextLine& line) {
    return std::string_view(state.text).substr(line.start, line.end - line.start);
}

// How far right the alignment puts a line that is narrower than the area.
int32_t AlignmentOffset(const EditView& view, const EditState& state, const TextLine& line) {
    // With an area 100 pixels wide and a line of 39, the room is 60: right alignment moves the
    // line by 60, centring by 30.
    const int32_t room =
        view.area.Width() - CARET_WIDTH - view.measure.Width(LineText(state, line));
    // A line that fills the area or is wider starts at the left, where scrolling can reach all of
    // it.
    if (room <= 0) {
        return 0;
    }
    // Tested before ES_CENTER, so right alignment wins if a style has both bits.
    if ((state.style & ES_RIGHT) != 0) {
        return room;
    }
    return (state.style & ES_CENTER) != 0 ? room / 2 : 0;
}

// Client x of the line's first character.
int32_t LineLeft(const EditView& view, const EditState& state, const TextLine& line) {
    return view.area.left + AlignmentOffset(view, state, line) - state.scrollX;
}

int32_t LineTop(const EditView& view, const EditState& state, size_t lineIndex) {
    const auto row = static_cast<int32_t>(lineIndex) - static_cast<int32_t>(state.topLine);
    return view.textTop + row * view.lineHeight;
}

// Top left corner of the caret at a byte position. The point may lie outside the area when that
// position is scrolled out of view.
Point PositionPoint(const EditView& view, const EditState& state, size_t position) {
    const size_t index = LineOfPosition(view.lines, position);
    const TextLine& line = view.lines[index];
    const std::string_view before =
        std::string_view(state.text).substr(line.start, position - line.start);
    return {LineLeft(view, state, line) + view.measure.Width(before), LineTop(view, state, index)};
}

// Measures x from the line's own left, so alignment and sideways scrolling are already accounted
// for.
size_t PositionOnLine(const EditView& view, const EditState& state, size_t lineIndex, int32_t x) {
    const TextLine& line = view.lines[lineIndex];
    return line.start +
           view.measure.PositionAt(LineText(state, line), x - LineLeft(view, state, line));
}

size_t LineAtY(const EditView& view, const EditState& state, int32_t y) {
    if (!view.isMultiLine) {
        return 0;
    }
    // With 16-pixel lines an offset of -1 gives row -1 and -17 gives row -2. Plain division rounds
    // towards zero and would give 0 and -1, one line too low.
    const int32_t offset = y - view.textTop;
    // Rounded down also above the first line, so a drag upwards reaches the lines above.
    const int32_t rows = offset >= 0 ? offset / view.lineHeight
                                     : -((-offset + view.lineHeight - 1) / view.lineHeight);
    // Signed and 64 bits wide, so a point above the text gives a negative line that clamps to the
    // first; a point below the text clamps to the last.
    const int64_t line = static_cast<int64_t>(state.topLine) + rows;
    return static_cast<size_t>(
        std::clamp<int64_t>(line, 0, static_cast<int64_t>(view.lines.size()) - 1));
}

size_t PositionAtPoint(const EditView& view, const EditState& state, Point point) {
    return PositionOnLine(view, state, LineAtY(view, state, point.y), point.x);
}

// Scrolls so that the caret is inside the area; with a caret at a side, by a quarter of the
// width, so a little of the text around it shows.
// Sideways: the caret's line moves left or right as far as the caret needs.
void ScrollSidewaysToCaret(const EditView& view, EditState& state, const TextLine& line) {
    const int32_t width = view.area.Width();
    const std::string_view text = state.text;
    // Measured from the left of the area as if nothing were scrolled, so it can be compared with
    // scrollX directly.
    const int32_t caretX = AlignmentOffset(view, state, line) +
                           view.measure.Width(text.substr(line.start, state.caret - line.start));
    // With a width of 100 and scrollX 0, a caret at 120 gives 120 + 1 - 100 + 25 = 46 and shows at
    // 74. Going back, scrollX 80 with a caret at 60 gives 60 - 25 = 35.
    if (caretX < state.scrollX) {
        state.scrollX = caretX - width / 4;
    } else if (caretX + CARET_WIDTH > state.scrollX + width) {
        state.scrollX = caretX + CARET_WIDTH - width + width / 4;
    }
    // One scrollX moves all the lines, so its limit comes from the widest of them and not from the
    // caret's line.
    int32_t widest = 0;
    for (const TextLine& each : view.lines) {
        widest = std::max(widest, view.measure.Width(LineText(state, each)));
    }
    // Brings back the quarter-width step when it overshoots: a caret at 10 with a width of 100
    // asks for -15 and gets 0. It also closes the gap on the right after text was deleted, and
    // gives 0 once every line fits.
    state.scrollX = std::clamp(state.scrollX, 0, std::max(0, widest + CARET_WIDTH - width));
}

void ScrollToCaret(const EditView& view, EditState& state) {
    const size_t caretLine = LineOfPosition(view.lines, state.caret);
    if (view.isMultiLine) {
        const size_t visible = view.VisibleLines();
        if (caretLine < state.topLine) {
            state.topLine = caretLine;
        } else if (caretLine >= state.topLine + visible) {
            state.topLine = caretLine + 1 - visible;
        }
        // Keeps the last page full after the text got shorter: 10 lines with 4 visible allow a
        // topLine of 6 at most, and a text that fits allows only 0.
        state.topLine =
            std::min(state.topLine, view.lines.size() - std::min(visible, view.lines.size()));
    }
    if (view.isScrolledSideways) {
        ScrollSidewaysToCaret(view, state, view.lines[caretLine]);
    } else {
        // Wrapped lines need no sideways scrolling, and a resize from the one-line look to this
        // one must not keep the old offset.
        state.scrollX = 0;
    }
}

// --- Repainting what changed ------------------------------------------------------------------

EditState::Look LookNow(WindowId window, const EditView& view, const EditState& state) {
    EditState::Look look;
    look.scrollX = state.scrollX;
    look.topLine = state.topLine;
    // The same condition as isFocused in OnPaint. The two must agree, or Refresh would compare
    // against something that is not on the screen.
    if (IsWindowEnabled(window) && GetFocus() == window) {
        const Point at = PositionPoint(view, state, state.caret);
        look.caret = Rect::FromSize(at.x, at.y, CARET_WIDTH, view.lineHeight);
        look.selectionFrom = state.SelectionStart();
        look.selectionTo = state.SelectionEnd();
    }
    return look;
}

// The text between two selections that is selected in one and not in the other.
std::pair<size_t, size_t> SelectionChange(const EditState::Look& was, const EditState::Look& now) {
    // An empty selection shows nothing wherever it lies, so only the other one counts.
    if (was.selectionFrom == was.selectionTo) {
        return {now.selectionFrom, now.selectionTo};
    }
    if (now.selectionFrom == now.selectionTo) {
        return {was.selectionFrom, was.selectionTo};
    }
    // One end stayed, as in a drag or Shift with an arrow: going from 3..8 to 3..5 leaves only
    // 5..8 to repaint.
    if (was.selectionFrom == now.selectionFrom) {
        return std::minmax(was.selectionTo, now.selectionTo);
    }
    if (was.selectionTo == now.selectionTo) {
        return std::minmax(was.selectionFrom, now.selectionFrom);
    }
    // Both ends moved, so the span over both is taken: 2..4 and 6..9 give 2..9. The text between
    // them is repainted without need, but nothing is missed.
    return {std::min(was.selectionFrom, now.selectionFrom),
            std::max(was.selectionTo, now.selectionTo)};
}

void InvalidateLines(WindowId window, const EditView& view, const EditState& state, size_t from,
                     size_t to, const Rect& inside) {
    // Works in whole lines across the full width. The intersection drops lines that are scrolled
    // out of view and spares the edge.
    const size_t first = LineOfPosition(view.lines, from);
    const size_t last = LineOfPosition(view.lines, to);
    InvalidateRect(window, Rect{inside.left, LineTop(view, state, first), inside.right,
                                LineTop(view, state, last) + view.lineHeight}
                               .Intersect(inside));
}

// Repaints only what differs from what the field shows: the text when it changed or scrolled,
// else the caret's old and new place and the lines whose selection changed. The edge is never
// repainted for these, so what the program drew over the field stays where nothing changed.
void Refresh(WindowId window, EditState& state, bool isTextChanged) {
    const EditView view = MakeView(window, state);
    const EditState::Look now = LookNow(window, view, state);
    // Stored before the early return below, so the next call compares with this look whichever
    // path is taken.
    const EditState::Look was = std::exchange(state.shown, now);
    const Rect inside = InsideOfBorder(GetClientRect(window).value_or(Rect{}), state.style);
    // Scrolling moves every visible character, so no smaller area would do. WM_ENABLE and WM_SIZE
    // also pass isTextChanged as true to force this path.
    if (isTextChanged || was.scrollX != now.scrollX || was.topLine != now.topLine) {
        InvalidateRect(window, inside);
        return;
    }
    if (was.caret != now.caret) {
        // The old place needs a repaint too, to bring back what the caret covered.
        for (const std::optional<Rect>& caret : {was.caret, now.caret}) {
            if (caret) {
                InvalidateRect(window, caret->Intersect(inside));
            }
        }
    }
    if (was.selectionFrom != now.selectionFrom || was.selectionTo != now.selectionTo) {
        const auto [from, to] = SelectionChange(was, now);
        // Moving a bare caret from 3 to 4 changes both numbers but selects nothing; the range is
        // then 4..4 and no line is repainted.
        if (from < to) {
            InvalidateLines(window, view, state, from, to, inside);
        }
    }
}

// After any change of text, caret or selection: scroll, repaint, and tell the parent. The parent
// may destroy the edit while it is told; nothing touches the window after that.
void Commit(WindowId window, EditState& state, EditChange change) {
    // Scrolling comes first because Refresh detects it by comparing scroll positions. The parent
    // is told last, so it finds the new text and caret if it asks for them.
    ScrollToCaret(MakeView(window, state), state);
    Refresh(window, state, change.isTextChanged);
    // The two flags are independent; when both are set, EN_MAXTEXT goes out before EN_CHANGE.
    if (change.isLimitReached) {
        NotifyParent(window, EN_MAXTEXT);
        if (!IsWindow(window)) {
            return;
        }
    }
    if (change.isTextChanged) {
        NotifyParent(window, EN_CHANGE);
    }
}

void ReplaceAndCommit(WindowId window, EditState& state, std::string_view insert, Limit limit,
                      ChangeKind kind = ChangeKind::Other) {
    // Taken from the view and not from the ES_MULTILINE bit, so a field too low for two lines
    // follows the one-line rules for what may be inserted. An empty insert deletes the selection.
    const bool isMultiLine = MakeView(window, state).isMultiLine;
    Commit(window, state, ReplaceAsTheUser(state, insert, isMultiLine, limit, kind));
}

void Undo(WindowId window, EditState& state) {
    // When there was nothing to undo, the parent gets no EN_CHANGE.
    if (UndoLastChange(state)) {
        Commit(window, state, {.isTextChanged = true});
    }
}

// Backspace and Delete: the selection, or else the character before or after the caret.
void DeleteAround(WindowId window, EditState& state, DeleteDirection direction) {
    // Without a selection, one is made by moving the anchor alone: with the caret at 3 in "abc",
    // Backspace puts the anchor at 2 and 2..3 is removed. The boundaries are those of characters,
    // so one of several bytes goes as a whole.
    if (!state.HasSelection()) {
        state.anchor = direction == DeleteDirection::Forward
                           ? NextCharBoundary(state.text, state.caret)
                           : PreviousCharBoundary(state.text, state.caret);
    }
    // A text set by the program may be longer than the limit, and deleting from it must still
    // work.
    ReplaceAndCommit(window, state, {}, Limit::Ignore);
}

// --- Clipboard ---------------------------------------------------------------------------------

// A copy that the clipboard refuses leaves it as it was; the user sees the old contents on paste.
bool CopySelection(const EditState& state) {
    // Without a selection the clipboard is not touched, and the false result keeps CutSelection
    // from changing anything.
    return state.HasSelection() && SetClipboardText(state.Selected()).IsOk();
}

void CutSelection(WindowId window, EditState& state) {
    // Only a selection that reached the clipboard is removed, so a failing clipboard loses
    // nothing.
    if (CopySelection(state)) {
        ReplaceAndCommit(window, state, {}, Limit::Ignore);
    }
}

void Paste(WindowId window, EditState& state) {
    PlatformResult<std::string> clip = GetClipboardText();
    // If the clipboard cannot be read, the selection stays, since replacing it with nothing would
    // delete it.
    if (clip.IsOk()) {
        ReplaceAndCommit(window, state, PastableText(clip.Value()), Limit::Apply);
    }
}

// --- Keyboard ----------------------------------------------------------------------------------

// The caret's place after Up or Down (lineDelta lines away), at the same x.
size_t VerticalTarget(const EditView& view, const EditState& state, int64_t lineDelta) {
    const size_t current = LineOfPosition(view.lines, state.caret);
    const int64_t last = static_cast<int64_t>(view.lines.size()) - 1;
    const auto target = static_cast<size_t>(std::clamp<int64_t>(current + lineDelta, 0, last));
    if (target == current) {
        return state.caret;
    }
    // The x comes from the caret's present place and is not remembered between presses, so after a
    // short line the movement goes on from where the caret landed there.
    return PositionOnLine(view, state, target, PositionPoint(view, state, state.caret).x);
}

// Where a movement key puts the caret; empty for other keys.
std::optional<size_t> CaretTarget(const EditView& view, const EditState& state, uint32_t key,
                                  bool control) {
    const std::string_view text = state.text;
    const TextLine& line = view.lines[LineOfPosition(view.lines, state.caret)];
    const auto page = static_cast<int64_t>(view.VisibleLines());
    // Home and End stay on the caret's line only here; with Control, or in the one-line look, they
    // go to the ends of the whole text.
    const bool isLineWise = view.isMultiLine && !control;
    switch (key) {
    case VK_LEFT:
        return control ? PreviousWordStart(text, state.caret)
                       : PreviousCharBoundary(text, state.caret);
    case VK_RIGHT:
        return control ? NextWordStart(text, state.caret) : NextCharBoundary(text, state.caret);
    // In the one-line look Up and Down step by a character like Left and Right. The page keys
    // below give no target there, so OnKeyDown does nothing for them.
    case VK_UP:
        return view.isMultiLine ? VerticalTarget(view, state, -1)
                                : PreviousCharBoundary(text, state.caret);
    case VK_DOWN:
        return view.isMultiLine ? VerticalTarget(view, state, 1)
                                : NextCharBoundary(text, state.caret);
    case VK_PRIOR:
        return view.isMultiLine ? std::optional(VerticalTarget(view, state, -page)) : std::nullopt;
    case VK_NEXT:
        return view.isMultiLine ? std::optional(VerticalTarget(view, state, page)) : std::nullopt;
    case VK_HOME:
        return isLineWise ? line.start : 0;
    case VK_END:
        return isLineWise ? line.end : text.size();
    default:
        return std::nullopt;
    }
}

void MoveByKey(WindowId window, EditState& state, uint32_t key, size_t target, bool shift,
               bool control) {
    // Left and Right without Shift first close a selection at its own end, as editors do.
    const bool isCollapsing =
        !shift && !control && state.HasSelection() && (key == VK_LEFT || key == VK_RIGHT);
    // Replaces the one-step target: with 2..6 selected, Left puts the caret at 2 and Right at 6,
    // whichever end it was at.
    if (isCollapsing) {
        target = key == VK_LEFT ? state.SelectionStart() : state.SelectionEnd();
    }
    state.MoveCaret(target, SelectionFromShift(shift));
    // The empty change sends no notification; Commit only scrolls and repaints.
    Commit(window, state, {});
}

LResult OnKeyDown(WindowId window, EditState& state, uint32_t key) {
    const bool shift = IsKeyDown(VK_SHIFT);
    const bool control = IsKeyDown(VK_CONTROL);
    // Movement keys are settled first, which leaves only Delete and Insert for the tests below.
    if (std::optional<size_t> target = CaretTarget(MakeView(window, state), state, key, control)) {
        MoveByKey(window, state, key, *target, shift, control);
        return 0;
    }
    // Shift+Delete, Ctrl+Insert and Shift+Insert are the old desktop's clipboard keys.
    if (key == VK_DELETE && shift) {
        // Without a selection this does nothing; it does not fall back to deleting a character.
        CutSelection(window, state);
    } else if (key == VK_DELETE) {
        DeleteAround(window, state, DeleteDirection::Forward);
    } else if (key == VK_INSERT && control) {
        // Tested before Shift, so Insert with both keys held copies.
        CopySelection(state);
    } else if (key == VK_INSERT && shift) {
        Paste(window, state);
    }
    return 0;
}

// Control with a letter arrives in WM_CHAR as the letter's place in the alphabet: A is 1, V is 22.
// Backspace shares its code 8 with Ctrl+H, so both delete backwards.
constexpr char32_t CTRL_A = 1;
constexpr char32_t CTRL_C = 3;
constexpr char32_t CTRL_V = 22;
constexpr char32_t CTRL_X = 24;
constexpr char32_t CTRL_Z = 26;
constexpr char32_t BACKSPACE = 8;

LResult OnChar(WindowId window, EditState& state, char32_t code) {
    switch (code) {
    case CTRL_A:
        // The caret goes to the end and not the start, so Commit scrolls to the end of a long
        // text.
        state.anchor = 0;
        state.caret = state.text.size();
        Commit(window, state, {});
        return 0;
    case CTRL_C:
        CopySelection(state);
        return 0;
    case CTRL_X:
        CutSelection(window, state);
        return 0;
    case CTRL_V:
        Paste(window, state);
        return 0;
    case CTRL_Z:
        Undo(window, state);
        return 0;
    case BACKSPACE:
        // Alt+Backspace is the old desktop's other undo key.
        if (IsKeyDown(VK_MENU)) {
            Undo(window, state);
        } else {
            DeleteAround(window, state, DeleteDirection::Backward);
        }
        return 0;
    default:
        break;
    }
    // Enter, Tab, Escape and the other control characters insert nothing: the dialog takes the
    // keys that mean something to it.
    if (IsControlCharacter(code)) {
        return 0;
    }
    const std::string typed = EncodeUtf8(code);
    // An empty insert would delete the selection, so a code that encodes to nothing is dropped
    // here.
    if (!typed.empty()) {
        // Marked as typing so that a run of characters can be undone as one change; a paste keeps
        // the default kind.
        ReplaceAndCommit(window, state, typed, Limit::Apply, ChangeKind::Typing);
    }
    return 0;
}

// --- Mouse -------------------------------------------------------------------------------------

LResult OnButtonDown(WindowId window, EditState& state, Point point, WParam flags) {
    // The focus is moved before anything else because the handlers it runs may change the text,
    // and the layout for the hit test must be made after that.
    if (GetFocus() != window) {
        SetFocus(window);
        // Whoever lost the focus was told so, and may have closed the dialog.
        if (!IsWindow(window) || GetFocus() != window) {
            return 0;
        }
    }
    const EditView view = MakeView(window, state);
    state.MoveCaret(PositionAtPoint(view, state, point),
                    SelectionFromShift((flags & MK_SHIFT) != 0));
    state.isSelecting = true;
    // Keeps the mouse messages coming while the drag is outside the window, and makes sure the
    // button's release arrives here.
    SetCapture(window);
    Commit(window, state, {});
    return 0;
}

LResult OnMouseMove(WindowId window, EditState& state, Point point) {
    if (!state.isSelecting) {
        return 0;
    }
    const size_t position = PositionAtPoint(MakeView(window, state), state, point);
    // Most small movements stay on one character and need no work. When the position does change,
    // Commit scrolls to the new caret, which is how a drag past the edge reaches hidden text.
    if (position != state.caret) {
        state.MoveCaret(position, SelectionChoice::Extend);
        Commit(window, state, {});
    }
    return 0;
}

void StopSelecting(WindowId window, EditState& state) {
    if (state.isSelecting) {
        // Cleared before the release, because ReleaseCapture itself causes WM_CAPTURECHANGED. The
        // capture is released only if this window still holds it, so another window's is left
        // alone.
        state.isSelecting = false;
        if (GetCapture() == window) {
            ReleaseCapture();
        }
    }
}

LResult OnDoubleClick(WindowId window, EditState& state, Point point) {
    // No drag is running after this, so moving the mouse with the button still down keeps the
    // selected word as it is.
    StopSelecting(window, state);
    SelectWordAt(state, PositionAtPoint(MakeView(window, state), state, point));
    Commit(window, state, {});
    return 0;
}

LResult OnWheel(WindowId window, EditState& state, WParam wParam) {
    const EditView view = MakeView(window, state);
    if (!view.isMultiLine) {
        return 0;
    }
    // The high word is a signed distance; without the cast to int16_t, turning towards the user
    // would count as a large positive number.
    state.wheelAccumulated += static_cast<int16_t>(HiWord(wParam));
    // Fine wheels send parts of a notch: three messages of 50 with a WHEEL_DELTA of 120 add up to
    // 150, which is one notch with 30 carried over. Division rounds towards zero, so both
    // directions behave alike.
    const int32_t notches = state.wheelAccumulated / WHEEL_DELTA;
    state.wheelAccumulated -= notches * WHEEL_DELTA;
    const int64_t last = static_cast<int64_t>(view.lines.size()) -
                         static_cast<int64_t>(std::min(view.VisibleLines(), view.lines.size()));
    // A positive distance means turning away from the user, which shows earlier lines, hence the
    // subtraction.
    const int64_t top = static_cast<int64_t>(state.topLine) - int64_t{notches} * WHEEL_SCROLL_LINES;
    state.topLine = static_cast<size_t>(std::clamp<int64_t>(top, 0, last));
    // Commit would scroll straight back to the caret, which the wheel leaves where it is, perhaps
    // out of view.
    Refresh(window, state, false);
    return 0;
}

// --- Focus -------------------------------------------------------------------------------------

LResult OnSetFocus(WindowId window, EditState& state, WParam previous) {
    // A message that names the edit itself is a request for the focus and not news of it, so it
    // causes no repaint and no EN_SETFOCUS here.
    if (TakeFocusAskedForItself(window, previous)) {
        return 0;
    }
    Refresh(window, state, false);
    NotifyParent(window, EN_SETFOCUS);
    return 0;
}

LResult OnKillFocus(WindowId window, EditState& state) {
    StopSelecting(window, state);
    // The caret and the selection disappear only because LookNow finds the focus elsewhere. The
    // positions stay in the state and show again when the focus returns.
    Refresh(window, state, false);
    NotifyParent(window, EN_KILLFOCUS);
    return 0;
}

// --- Messages of the program -------------------------------------------------------------------

// A text the program sets cannot be undone, as on the old desktop.
LResult OnSetText(WindowId window, EditState& state, std::string_view text) {
    // The undo record and the end of the typing run refer to the old text and would mean nothing
    // in the new one.
    state.undo.reset();
    state.typingEndsAt.reset();
    // The limit is not consulted. The copy is complete before the old text is released, so the
    // argument may even point into it.
    state.text = std::string(text);
    state.anchor = 0;
    state.caret = 0;
    state.scrollX = 0;
    state.topLine = 0;
    Commit(window, state, {.isTextChanged = true});
    return 1;
}

LResult OnGetText(const EditState& state, LParam lParam) {
    if (std::string* buffer = TextBufferFromParam(lParam)) {
        *buffer = state.text;
    }
    // The length in bytes is answered with or without a buffer.
    return static_cast<LResult>(state.text.size());
}

// start -1 keeps the caret and drops the selection; end -1 is the end of the text.
LResult OnSetSelection(WindowId window, EditState& state, WParam wParam, LParam lParam) {
    // Narrowing to 32 signed bits turns a -1 that was widened for the message back into -1.
    const auto start = static_cast<int32_t>(wParam);
    const auto end = static_cast<int32_t>(lParam);
    // The end is ignored in this case.
    if (start < 0) {
        state.anchor = state.caret;
    } else {
        const size_t size = state.text.size();
        // With 10 bytes of text, 2 and -1 select 2..10. The end becomes the caret even when it
        // lies before the start, so the caret can be at the left of the selection.
        const size_t endPosition = end < 0 ? size : static_cast<size_t>(end);
        state.anchor = SnapToCharBoundary(state.text, static_cast<size_t>(start));
        state.caret = SnapToCharBoundary(state.text, std::min(endPosition, size));
    }
    Commit(window, state, {});
    return 1;
}

LResult OnLimitText(EditState& state, WParam maxBytes) {
    // A text already longer than the new limit is not cut; the limit matters at the next
    // insertion.
    state.limit = maxBytes == 0 ? DEFAULT_TEXT_LIMIT : static_cast<size_t>(maxBytes);
    return 1;
}

// --- Painting ----------------------------------------------------------------------------------

void DrawLine(DeviceContext& dc, const EditView& view, const EditState& state, size_t index,
              bool showsSelection) {
    // The line is drawn whole in the normal colour, then its selected part is filled and drawn
    // again on top at the same place.
    const TextLine& line = view.lines[index];
    const std::string_view text = LineText(state, line);
    const int32_t left = LineLeft(view, state, line);
    const int32_t top = LineTop(view, state, index);
    if (!text.empty()) {
        static_cast<void>(dc.TextOut(left, top, text));
    }
    const size_t from = std::clamp(state.SelectionStart(), line.start, line.end);
    const size_t to = std::clamp(state.SelectionEnd(), line.start, line.end);
    if (!showsSelection || from >= to) {
        return;
    }
    const std::string_view selected = std::string_view(state.text).substr(from, to - from);
    const int32_t x =
        left +
        view.measure.Width(std::string_view(state.text).substr(line.start, from - line.start));
    // The selection's text colour must not reach the next line, which relies on the colour OnPaint
    // chose.
    DeviceContextSaver saver(dc);
    dc.FillRect(Rect::FromSize(x, top, view.measure.Width(selected), view.lineHeight),
                Brush::Solid(SELECTION_COLOR));
    dc.SetTextColor(SELECTED_TEXT_COLOR);
    static_cast<void>(dc.TextOut(x, top, selected));
}

LResult OnPaint(WindowId window, const EditState& state) {
    PaintScope paint(window);
    if (!paint.IsValid()) {
        return 0;
    }
    DeviceContext& dc = paint.Dc();
    DeviceContextSaver saver(dc);
    const Rect client = GetClientRect(window).value_or(Rect{});
    // Drawn before the clip is narrowed, since the edge lies outside the inside that this returns.
    const Rect inside = StylePainter::DrawField(dc, client, EdgeOfStyle(state.style));
    const EditView view = MakeView(window, state);
    const bool isEnabled = IsWindowEnabled(window);
    const bool isFocused = isEnabled && GetFocus() == window;
    // Text scrolled sideways or wider than the field would otherwise run over the edge.
    dc.IntersectClipRect(inside);
    // Has to be the font the view was measured with, or the caret and the selection would not line
    // up with the characters.
    dc.SelectFont(view.measure.UsedFont());
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
    dc.SetTextColor(StylePainter::TextColor(isEnabled));
    const size_t last = std::min(view.lines.size(), state.topLine + view.VisibleLines());
    for (size_t index = state.topLine; index < last; ++index) {
        DrawLine(dc, view, state, index, isFocused);
    }
    if (isFocused) {
        // Drawn last so that neither the text nor the selection's fill covers it.
        const Point caret = PositionPoint(view, state, state.caret);
        dc.FillRect(Rect::FromSize(caret.x, caret.y, CARET_WIDTH, view.lineHeight), BLACK_BRUSH);
    }
    return 0;
}

// --- The procedure -----------------------------------------------------------------------------

std::unique_ptr<EditState> MakeEdit(const WindowCreation& creation) {
    return std::make_unique<EditState>(creation.style, creation.text);
}

// Input that only an enabled edit takes; answers whether the message was one of them.
bool HandleInput(WindowId window, EditState& state, MessageId message, WParam wParam,
                 LParam lParam) {
    // The handlers that return a value all return 0, so their results are dropped and only whether
    // the message was taken is answered.
    switch (message) {
    case WM_KEYDOWN:
        OnKeyDown(window, state, wParam);
        return true;
    case WM_CHAR:
        OnChar(window, state, static_cast<char32_t>(wParam));
        return true;
    case WM_LBUTTONDOWN:
        OnButtonDown(window, state, PointFromParam(lParam), wParam);
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove(window, state, PointFromParam(lParam));
        return true;
    case WM_LBUTTONUP:
        StopSelecting(window, state);
        return true;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(window, state, PointFromParam(lParam));
        return true;
    case WM_MOUSEWHEEL:
        OnWheel(window, state, wParam);
        return true;
    default:
        return false;
    }
}

LResult Answer(WindowId window, EditState& state, MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT:
        return OnPaint(window, state);
    case WM_SETFOCUS:
        return OnSetFocus(window, state, wParam);
    case WM_KILLFOCUS:
        return OnKillFocus(window, state);
    case WM_CAPTURECHANGED:
        // The capture is already gone when this arrives, so only the flag is cleared and nothing
        // is released.
        state.isSelecting = false;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        return OnSetText(window, state, TextFromParam(lParam));
    case WM_GETTEXT:
        return OnGetText(state, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(state.text.size());
    case EM_GETSEL:
        // Each position gets 16 bits of the answer. EditGetSelection reads the state itself, which
        // gives wider positions and also tells which end has the caret.
        return MakeLong(static_cast<uint16_t>(state.SelectionStart()),
                        static_cast<uint16_t>(state.SelectionEnd()));
    case EM_SETSEL:
        return OnSetSelection(window, state, wParam, lParam);
    case EM_LIMITTEXT:
        return OnLimitText(state, wParam);
    case EM_REPLACESEL:
        // Keeps the default change kind, so it does not count as typing, and can end in EN_MAXTEXT
        // as a paste can.
        ReplaceAndCommit(window, state, TextFromParam(lParam), Limit::Apply);
        return 1;
    case WM_ENABLE:
        StopSelecting(window, state);
        // The text colour depends on being enabled but is not part of Look, so the full repaint
        // has to be asked for.
        Refresh(window, state, true);
        return 0;
    case WM_SIZE:
        // A new size can change the wrapping, the alignment and even the choice between one line
        // and several, so the caret is brought into view again first.
        ScrollToCaret(MakeView(window, state), state);
        Refresh(window, state, true);
        // Refresh leaves out the edge, which has moved with the new size.
        Invalidate(window);
        return 0;
    default:
        return DefWindowProcedure(window, message, wParam, lParam);
    }
}

// Shared by all edits and constant; what belongs to one window is in its EditState.
constexpr ControlParts<EditState> EDIT_PARTS{MakeEdit, HandleInput, Answer};

LResult EditProcedure(WindowId window, MessageId message, WParam wParam, LParam lParam) {
    return RunControlProcedure(EDIT_PARTS, window, message, wParam, lParam);
}

} // namespace

PlatformStatus RegisterEditClass() {
    WindowClass edit;
    edit.name = std::string(EDIT_CLASS);
    edit.procedure = EditProcedure;
    // Without this style Windows sends the second press as another WM_LBUTTONDOWN, and the
    // selection of a word would never start.
    edit.style = CS_DBLCLKS;
    edit.background = WHITE;
    return RegisterWindowClass(std::move(edit));
}

// The parent hears EN_CHANGE during this call and may destroy the edit, so the caller should not
// count on the handle afterwards.
bool EditSetText(WindowId edit, std::string_view text) {
    return FindEdit(edit) != nullptr && SetWindowText(edit, text);
}

std::optional<std::string> EditGetText(WindowId edit) {
    // No value means that this is not an edit; an edit without text gives an empty string.
    if (FindEdit(edit) == nullptr) {
        return std::nullopt;
    }
    return GetWindowText(edit);
}

// A negative start is widened to a huge WParam here, and OnSetSelection narrows it back.
bool EditSetSelection(WindowId edit, int32_t start, int32_t end) {
    return FindEdit(edit) != nullptr &&
           SendMessage(edit, EM_SETSEL, static_cast<WParam>(start), end).has_value();
}

std::optional<EditSelection> EditGetSelection(WindowId edit) {
    const EditState* state = FindEdit(edit);
    if (state == nullptr) {
        return std::nullopt;
    }
    return EditSelection{static_cast<int32_t>(state->SelectionStart()),
                         static_cast<int32_t>(state->SelectionEnd()),
                         static_cast<int32_t>(state->caret)};
}

bool EditLimitText(WindowId edit, int32_t maxBytes) {
    // A negative number is refused because the cast would turn it into an enormous limit.
    return FindEdit(edit) != nullptr && maxBytes >= 0 &&
           SendMessage(edit, EM_LIMITTEXT, static_cast<WParam>(maxBytes), 0).has_value();
}

// The text is passed by reference through the message. It need only live until this returns, since
// SendMessage waits for the answer.
bool EditReplaceSelection(WindowId edit, std::string_view text) {
    return FindEdit(edit) != nullptr &&
           SendMessage(edit, EM_REPLACESEL, 0, TextParam(text)).has_value();
}

} // namespace pb
