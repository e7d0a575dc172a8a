#include "platform/controls/ListBox.h"

#include "platform/Dialog.h"
#include "platform/controls/Control.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TextLayout.h"
#include "platform/graphics/StylePainter.h"
#include "platform/graphics/Utf8.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pb {

namespace {

// Pixels between the left of a line and its text.
constexpr int32_t LINE_MARGIN = 2;
constexpr int32_t NO_LINE = -1;
// Width of a line not measured yet.
constexpr int32_t UNMEASURED = -1;

struct ListLine {
    std::string text;
    int32_t width = UNMEASURED;
};

// What the left button is doing while it is held.
enum class Tracking { None, Lines, Thumb, ScrollButton };

class ListBoxState final : public WindowData {
  public:
    explicit ListBoxState(uint32_t listStyle) : style(listStyle) {}

    int32_t Count() const { return static_cast<int32_t>(lines.size()); }
    bool IsLine(int32_t index) const { return index >= 0 && index < Count(); }
    bool Notifies() const { return (style & LBS_NOTIFY) != 0; }
    bool UsesTabStops() const { return (style & LBS_USETABSTOPS) != 0; }

    uint32_t style;
    std::vector<ListLine> lines;
    int32_t selection = NO_LINE;
    int32_t caretLine = 0; // where the focus rectangle is drawn
    // The top line as last asked for. It is shown as far as the lines below allow, so a top
    // line set while the box is being filled holds once the lines after it are there.
    int32_t topIndex = 0;
    int32_t scrollX = 0;
    TabStops tabStops;
    FontRequest measuredWith; // the font the cached line widths belong to
    int32_t wheelAccumulated = 0;
    Tracking tracking = Tracking::None;
    ThumbDrag thumbDrag;
};

ListBoxState* FindListBox(WindowId window) {
    return GetWindowDataAs<ListBoxState>(window);
}

// Lines, the selection and the scroll bars change inside the edge; the edge itself never does.
void InvalidateInside(WindowId window, const ListBoxState& state) {
    InvalidateRect(window, InsideOfBorder(GetClientRect(window).value_or(Rect{}), state.style));
}

// --- Lines -------------------------------------------------------------------------------------

constexpr unsigned char FoldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Case-insensitive, as the old desktop compared; a blank comes before digits and letters.
bool SortsBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

// The lines at and after index moved one down.
void ShiftAfterInsert(ListBoxState& state, int32_t index) {
    if (state.selection >= index) {
        ++state.selection;
    }
    if (state.caretLine >= index && state.Count() > 1) {
        ++state.caretLine;
    }
}

int32_t InsertLine(WindowId window, ListBoxState& state, int32_t index, std::string_view text) {
    state.lines.insert(state.lines.begin() + index, ListLine{std::string(text)});
    ShiftAfterInsert(state, index);
    InvalidateInside(window, state);
    return index;
}

int32_t AddLine(WindowId window, ListBoxState& state, std::string_view text) {
    int32_t index = state.Count();
    if ((state.style & LBS_SORT) != 0) {
        // After the lines that compare equal, so equal lines keep the order they came in.
        const auto place = std::upper_bound(state.lines.begin(), state.lines.end(), text,
                                            [](std::string_view value, const ListLine& line) {
                                                return SortsBefore(value, line.text);
                                            });
        index = static_cast<int32_t>(place - state.lines.begin());
    }
    return InsertLine(window, state, index, text);
}

LResult DeleteLine(WindowId window, ListBoxState& state, int32_t index) {
    if (!state.IsLine(index)) {
        return LB_ERR;
    }
    state.lines.erase(state.lines.begin() + index);
    if (state.selection == index) {
        state.selection = NO_LINE;
    } else if (state.selection > index) {
        --state.selection;
    }
    if (state.caretLine > index) {
        --state.caretLine;
    }
    state.caretLine = std::clamp(state.caretLine, 0, std::max(0, state.Count() - 1));
    InvalidateInside(window, state);
    return state.Count();
}

void ResetContent(WindowId window, ListBoxState& state) {
    state.lines.clear();
    state.selection = NO_LINE;
    state.caretLine = 0;
    state.topIndex = 0;
    state.scrollX = 0;
    InvalidateInside(window, state);
}

// --- Geometry ----------------------------------------------------------------------------------

int32_t MeasureLine(const ListBoxState& state, const TextMeasure& measure, std::string_view text) {
    return state.UsesTabStops() ? TabbedTextWidth(measure, text, state.tabStops)
                                : measure.Width(text);
}

// Only a box with a horizontal scroll bar needs the widest line; each line is measured once.
int32_t WidestLine(ListBoxState& state, const TextMeasure& measure) {
    if (state.measuredWith != measure.UsedFont().Request()) {
        for (ListLine& line : state.lines) {
            line.width = UNMEASURED;
        }
        state.measuredWith = measure.UsedFont().Request();
    }
    int32_t widest = 0;
    for (ListLine& line : state.lines) {
        if (line.width == UNMEASURED) {
            line.width = MeasureLine(state, measure, line.text);
        }
        widest = std::max(widest, line.width);
    }
    return widest;
}

// Where everything lies for one message. The scroll bars show only when they have something
// to scroll, as the old list boxes did.
struct ListLayout {
    explicit ListLayout(const Font& font) : measure(font) {}

    TextMeasure measure;
    Rect inside;
    Rect lines;
    bool hasVerticalBar = false;
    bool hasHorizontalBar = false;
    int32_t lineHeight = 1;
    int32_t pageLines = 1; // lines wholly in view
    int32_t maxTop = 0;
    int32_t maxScrollX = 0;
    int32_t top = 0;
    int32_t scrollX = 0;

    Rect VerticalBarRect() const { return {lines.right, inside.top, inside.right, lines.bottom}; }
    Rect HorizontalBarRect() const {
        return {inside.left, lines.bottom, lines.right, inside.bottom};
    }
    Rect LineRect(int32_t index) const {
        return Rect::FromSize(lines.left, lines.top + (index - top) * lineHeight, lines.Width(),
                              lineHeight);
    }
};

void PlaceScrollBars(ListLayout& layout, const ListBoxState& state, int32_t widest) {
    // Each bar takes room from the other's direction, so settle them in turns.
    for (int32_t pass = 0; pass < 3; ++pass) {
        const int32_t width = layout.inside.Width() - (layout.hasVerticalBar ? SCROLL_BAR_SIZE : 0);
        const int32_t height =
            layout.inside.Height() - (layout.hasHorizontalBar ? SCROLL_BAR_SIZE : 0);
        layout.hasVerticalBar = (state.style & WS_VSCROLL) != 0 &&
                                state.Count() > std::max(1, height / layout.lineHeight);
        layout.hasHorizontalBar =
            (state.style & WS_HSCROLL) != 0 && widest + 2 * LINE_MARGIN > width;
    }
}

ListLayout MakeLayout(WindowId window, ListBoxState& state) {
    ListLayout layout(GetWindowFont(window));
    layout.lineHeight = layout.measure.LineHeight();
    layout.inside = InsideOfBorder(GetClientRect(window).value_or(Rect{}), state.style);
    const int32_t widest = (state.style & WS_HSCROLL) != 0 ? WidestLine(state, layout.measure) : 0;
    PlaceScrollBars(layout, state, widest);
    const Rect& inside = layout.inside;
    layout.lines = {inside.left, inside.top,
                    inside.right - (layout.hasVerticalBar ? SCROLL_BAR_SIZE : 0),
                    inside.bottom - (layout.hasHorizontalBar ? SCROLL_BAR_SIZE : 0)};
    layout.pageLines = std::max(1, layout.lines.Height() / layout.lineHeight);
    layout.maxTop = std::max(0, state.Count() - layout.pageLines);
    layout.top = std::clamp(state.topIndex, 0, layout.maxTop);
    if (layout.hasHorizontalBar) {
        layout.maxScrollX = std::max(0, widest + 2 * LINE_MARGIN - layout.lines.Width());
    }
    layout.scrollX = std::clamp(state.scrollX, 0, layout.maxScrollX);
    return layout;
}

ScrollBar VerticalBar(const ListLayout& layout) {
    return ScrollBar(ScrollOrientation::Vertical, layout.VerticalBarRect(), layout.top,
                     layout.maxTop);
}

ScrollBar HorizontalBar(const ListLayout& layout) {
    return ScrollBar(ScrollOrientation::Horizontal, layout.HorizontalBarRect(), layout.scrollX,
                     layout.maxScrollX);
}

// The line under a point of the lines area; a point above or below it gives the line just
// outside the view, so a drag scrolls.
int32_t LineAtY(const ListLayout& layout, int32_t y) {
    if (y < layout.lines.top) {
        return layout.top - 1;
    }
    const int32_t row = (y - layout.lines.top) / layout.lineHeight;
    return layout.top + std::min(row, layout.pageLines);
}

void ScrollIntoView(ListBoxState& state, const ListLayout& layout, int32_t index) {
    if (index < layout.top) {
        state.topIndex = index;
    } else if (index >= layout.top + layout.pageLines) {
        state.topIndex = index - layout.pageLines + 1;
    }
}

// --- Repainting what changed ------------------------------------------------------------------

// After the selection or the focus line moved: only the lines they left and reached, unless the
// box scrolled, when everything inside moved.
void RefreshLines(WindowId window, ListBoxState& state, std::initializer_list<int32_t> lines,
                  int32_t topBefore) {
    const ListLayout layout = MakeLayout(window, state);
    if (layout.top != topBefore) {
        InvalidateInside(window, state);
        return;
    }
    for (int32_t line : lines) {
        if (line != NO_LINE) {
            InvalidateRect(window, layout.LineRect(line).Intersect(layout.lines));
        }
    }
}

int32_t ShownTop(WindowId window, ListBoxState& state) {
    return MakeLayout(window, state).top;
}

// --- Changes by the user -----------------------------------------------------------------------

// Selects a line for the user: scrolls it into view and tells the owner when the selection
// changed. The owner may destroy the box while it is told.
void SelectByUser(WindowId window, ListBoxState& state, const ListLayout& layout, int32_t index) {
    if (!state.IsLine(index)) {
        return;
    }
    const bool isChanged = state.selection != index;
    const int32_t selectionBefore = state.selection;
    const int32_t caretBefore = state.caretLine;
    state.selection = index;
    state.caretLine = index;
    ScrollIntoView(state, layout, index);
    RefreshLines(window, state, {selectionBefore, caretBefore, index}, layout.top);
    if (isChanged && state.Notifies()) {
        NotifyParent(window, LBN_SELCHANGE);
    }
}

void SetScrollPosition(WindowId window, ListBoxState& state, ScrollOrientation orientation,
                       int32_t position) {
    if (orientation == ScrollOrientation::Vertical) {
        state.topIndex = position;
    } else {
        state.scrollX = position;
    }
    InvalidateInside(window, state);
}

// The line a movement key leads to (maybe outside the lines); empty for other keys. Without a
// selection, the first Up or Down selects the line that has the focus rectangle.
std::optional<int32_t> KeyTarget(const ListBoxState& state, const ListLayout& layout,
                                 uint32_t key) {
    const int32_t current = state.selection;
    const int32_t page = std::max(1, layout.pageLines - 1);
    switch (key) {
    case VK_UP:
        return current == NO_LINE ? state.caretLine : current - 1;
    case VK_DOWN:
        return current == NO_LINE ? state.caretLine : current + 1;
    case VK_PRIOR:
        return (current == NO_LINE ? state.caretLine : current) - page;
    case VK_NEXT:
        return (current == NO_LINE ? state.caretLine : current) + page;
    case VK_HOME:
        return 0;
    case VK_END:
        return state.Count() - 1;
    default:
        return std::nullopt;
    }
}

LResult OnKeyDown(WindowId window, ListBoxState& state, uint32_t key) {
    const ListLayout layout = MakeLayout(window, state);
    if (key == VK_LEFT || key == VK_RIGHT) {
        const int32_t step =
            key == VK_LEFT ? -layout.measure.AverageWidth() : layout.measure.AverageWidth();
        SetScrollPosition(window, state, ScrollOrientation::Horizontal,
                          std::clamp(layout.scrollX + step, 0, layout.maxScrollX));
        return 0;
    }
    const std::optional<int32_t> target = KeyTarget(state, layout, key);
    if (target.has_value() && state.Count() > 0) {
        SelectByUser(window, state, layout, std::clamp(*target, 0, state.Count() - 1));
    }
    return 0;
}

char32_t FirstCharacterFolded(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    Utf8Reader reader(text);
    const char32_t first = reader.Next();
    return first < 0x80 ? FoldCase(static_cast<char>(first)) : first;
}

// A typed character selects the next line that starts with it, going round at the end.
LResult OnChar(WindowId window, ListBoxState& state, char32_t code) {
    if (code < 0x20 || state.Count() == 0) {
        return 0;
    }
    const char32_t wanted = code < 0x80 ? FoldCase(static_cast<char>(code)) : code;
    const int32_t from = state.selection == NO_LINE ? state.caretLine : state.selection;
    for (int32_t step = 1; step <= state.Count(); ++step) {
        const int32_t index = (from + step) % state.Count();
        if (FirstCharacterFolded(state.lines[index].text) == wanted) {
            SelectByUser(window, state, MakeLayout(window, state), index);
            return 0;
        }
    }
    return 0;
}

// --- Mouse -------------------------------------------------------------------------------------

void PressScrollBar(WindowId window, ListBoxState& state, const ListLayout& layout,
                    const ScrollBar& bar, Point point) {
    const ScrollPart part = bar.HitTest(point);
    if (part == ScrollPart::None) {
        return;
    }
    SetCapture(window);
    if (part == ScrollPart::Thumb) {
        state.tracking = Tracking::Thumb;
        state.thumbDrag = {bar.Orientation(),
                           bar.AlongBar(point) -
                               bar.AlongBar({bar.PartRect(part).left, bar.PartRect(part).top})};
        return;
    }
    state.tracking = Tracking::ScrollButton;
    const bool isVertical = bar.Orientation() == ScrollOrientation::Vertical;
    const int32_t lineStep = isVertical ? 1 : layout.measure.AverageWidth();
    const int32_t pageStep = isVertical ? std::max(1, layout.pageLines - 1) : layout.lines.Width();
    SetScrollPosition(window, state, bar.Orientation(), bar.StepPosition(part, lineStep, pageStep));
}

LResult OnButtonDown(WindowId window, ListBoxState& state, Point point) {
    if (GetFocus() != window) {
        SetFocus(window);
        if (!IsWindow(window) || GetFocus() != window) {
            return 0;
        }
    }
    const ListLayout layout = MakeLayout(window, state);
    if (layout.hasVerticalBar && layout.VerticalBarRect().Contains(point)) {
        PressScrollBar(window, state, layout, VerticalBar(layout), point);
    } else if (layout.hasHorizontalBar && layout.HorizontalBarRect().Contains(point)) {
        PressScrollBar(window, state, layout, HorizontalBar(layout), point);
    } else if (layout.lines.Contains(point) && state.IsLine(LineAtY(layout, point.y))) {
        state.tracking = Tracking::Lines;
        SetCapture(window);
        SelectByUser(window, state, layout, LineAtY(layout, point.y));
    }
    return 0;
}

LResult OnMouseMove(WindowId window, ListBoxState& state, Point point) {
    if (state.tracking == Tracking::None) {
        return 0;
    }
    const ListLayout layout = MakeLayout(window, state);
    if (state.tracking == Tracking::Thumb) {
        const bool isVertical = state.thumbDrag.orientation == ScrollOrientation::Vertical;
        const ScrollBar bar = isVertical ? VerticalBar(layout) : HorizontalBar(layout);
        const int32_t position =
            bar.PositionForThumbAt(bar.AlongBar(point) - state.thumbDrag.grabOffset);
        SetScrollPosition(window, state, state.thumbDrag.orientation, position);
    } else if (state.tracking == Tracking::Lines && state.Count() > 0) {
        SelectByUser(window, state, layout,
                     std::clamp(LineAtY(layout, point.y), 0, state.Count() - 1));
    }
    return 0;
}

void StopTracking(WindowId window, ListBoxState& state) {
    if (state.tracking != Tracking::None) {
        state.tracking = Tracking::None;
        if (GetCapture() == window) {
            ReleaseCapture();
        }
    }
}

LResult OnDoubleClick(WindowId window, ListBoxState& state, Point point) {
    const ListLayout layout = MakeLayout(window, state);
    if (!layout.lines.Contains(point)) {
        // A quick second press on a scroll bar is one more press.
        return OnButtonDown(window, state, point);
    }
    const int32_t index = LineAtY(layout, point.y);
    if (!state.IsLine(index)) {
        return 0;
    }
    SelectByUser(window, state, layout, index);
    if (IsWindow(window) && state.Notifies()) {
        NotifyParent(window, LBN_DBLCLK);
    }
    return 0;
}

LResult OnWheel(WindowId window, ListBoxState& state, WParam wParam) {
    const ListLayout layout = MakeLayout(window, state);
    state.wheelAccumulated += static_cast<int16_t>(HiWord(wParam));
    const int32_t notches = state.wheelAccumulated / WHEEL_DELTA;
    state.wheelAccumulated -= notches * WHEEL_DELTA;
    SetScrollPosition(window, state, ScrollOrientation::Vertical,
                      std::clamp(layout.top - notches * WHEEL_SCROLL_LINES, 0, layout.maxTop));
    return 0;
}

// --- Focus -------------------------------------------------------------------------------------

// The focus shows only as the dotted rectangle on the focus line.
LResult OnSetFocus(WindowId window, ListBoxState& state, WParam previous) {
    if (TakeFocusAskedForItself(window, previous)) {
        return 0;
    }
    RefreshLines(window, state, {state.caretLine}, ShownTop(window, state));
    NotifyParent(window, LBN_SETFOCUS);
    return 0;
}

LResult OnKillFocus(WindowId window, ListBoxState& state) {
    StopTracking(window, state);
    RefreshLines(window, state, {state.caretLine}, ShownTop(window, state));
    NotifyParent(window, LBN_KILLFOCUS);
    return 0;
}

// --- Messages of the program -------------------------------------------------------------------

// As the old desktop: -1 clears the selection and still answers LB_ERR.
LResult OnSetSelection(WindowId window, ListBoxState& state, int32_t index) {
    const int32_t topBefore = ShownTop(window, state);
    const int32_t selectionBefore = state.selection;
    if (index == NO_LINE) {
        state.selection = NO_LINE;
        RefreshLines(window, state, {selectionBefore}, topBefore);
        return LB_ERR;
    }
    if (!state.IsLine(index)) {
        return LB_ERR;
    }
    const int32_t caretBefore = state.caretLine;
    state.selection = index;
    state.caretLine = index;
    ScrollIntoView(state, MakeLayout(window, state), index);
    RefreshLines(window, state, {selectionBefore, caretBefore, index}, topBefore);
    return index;
}

LResult OnSetTopIndex(WindowId window, ListBoxState& state, int32_t index) {
    if (!state.IsLine(index) && !(index == 0 && state.Count() == 0)) {
        return LB_ERR;
    }
    state.topIndex = index;
    InvalidateInside(window, state);
    return 0;
}

LResult OnSetTabStops(WindowId window, ListBoxState& state, WParam count, LParam stops) {
    if (count > 0 && stops == 0) {
        return 0;
    }
    const std::span<const int32_t> given(reinterpret_cast<const int32_t*>(stops), count);
    state.tabStops = TabStops::FromDialogUnits(given);
    state.measuredWith = {}; // the widths change with the stops
    for (ListLine& line : state.lines) {
        line.width = UNMEASURED;
    }
    InvalidateInside(window, state);
    return 1;
}

LResult OnGetText(const ListBoxState& state, int32_t index, LParam lParam) {
    if (!state.IsLine(index)) {
        return LB_ERR;
    }
    const std::string& text = state.lines[index].text;
    if (std::string* buffer = TextBufferFromParam(lParam)) {
        *buffer = text;
    }
    return static_cast<LResult>(text.size());
}

// Answers the list box messages; empty for any other message.
std::optional<LResult> HandleListMessage(WindowId window, ListBoxState& state, MessageId message,
                                         WParam wParam, LParam lParam) {
    const auto index = static_cast<int32_t>(wParam);
    switch (message) {
    case LB_ADDSTRING:
        return AddLine(window, state, TextFromParam(lParam));
    case LB_INSERTSTRING:
        if (index < NO_LINE || index > state.Count()) {
            return LB_ERR;
        }
        return InsertLine(window, state, index == NO_LINE ? state.Count() : index,
                          TextFromParam(lParam));
    case LB_DELETESTRING:
        return DeleteLine(window, state, index);
    case LB_RESETCONTENT:
        ResetContent(window, state);
        return 0;
    case LB_SETCURSEL:
        return OnSetSelection(window, state, index);
    case LB_GETCURSEL:
        return state.selection == NO_LINE ? LB_ERR : state.selection;
    case LB_GETTEXT:
        return OnGetText(state, index, lParam);
    case LB_GETTEXTLEN:
        return state.IsLine(index) ? static_cast<LResult>(state.lines[index].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return state.Count();
    case LB_GETTOPINDEX:
        return MakeLayout(window, state).top;
    case LB_SETTOPINDEX:
        return OnSetTopIndex(window, state, index);
    case LB_SETTABSTOPS:
        return OnSetTabStops(window, state, wParam, lParam);
    default:
        return std::nullopt;
    }
}

// --- Painting ----------------------------------------------------------------------------------

void DrawLine(DeviceContext& dc, const ListBoxState& state, const ListLayout& layout, int32_t index,
              bool isEnabled) {
    const Rect rect = layout.LineRect(index);
    const bool isSelected = isEnabled && index == state.selection;
    if (isSelected) {
        dc.FillRect(rect, Brush::Solid(SELECTION_COLOR));
    }
    dc.SetTextColor(isSelected ? SELECTED_TEXT_COLOR : StylePainter::TextColor(isEnabled));
    const Point topLeft{rect.left + LINE_MARGIN - layout.scrollX, rect.top};
    const std::string_view text = state.lines[index].text;
    if (state.UsesTabStops()) {
        DrawTabbedText(dc, layout.measure, topLeft, text, state.tabStops);
    } else if (!text.empty()) {
        static_cast<void>(dc.TextOut(topLeft.x, topLeft.y, text));
    }
}

void DrawLines(DeviceContext& dc, const ListBoxState& state, const ListLayout& layout,
               bool isEnabled) {
    DeviceContextSaver saver(dc);
    dc.IntersectClipRect(layout.lines);
    dc.SelectFont(layout.measure.UsedFont());
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    // One more than the whole lines, for the part of a line at the bottom.
    const int32_t last = std::min(state.Count(), layout.top + layout.pageLines + 1);
    for (int32_t index = layout.top; index < last; ++index) {
        DrawLine(dc, state, layout, index, isEnabled);
    }
}

void DrawScrollBars(DeviceContext& dc, const ListLayout& layout, bool isEnabled) {
    if (layout.hasVerticalBar) {
        VerticalBar(layout).Draw(dc, isEnabled);
    }
    if (layout.hasHorizontalBar) {
        HorizontalBar(layout).Draw(dc, isEnabled);
    }
    if (layout.hasVerticalBar && layout.hasHorizontalBar) {
        dc.FillRect(
            {layout.lines.right, layout.lines.bottom, layout.inside.right, layout.inside.bottom},
            LIGHT_GREY_BRUSH);
    }
}

LResult OnPaint(WindowId window, ListBoxState& state) {
    PaintScope paint(window);
    // While redraw is off or the box is hidden the area is only validated; turning redraw on
    // or showing the box invalidates it again, and one paint shows every change.
    if (!paint.IsValid() || !IsRedrawEnabled(window) || !IsWindowVisible(window)) {
        return 0;
    }
    DeviceContext& dc = paint.Dc();
    DeviceContextSaver saver(dc);
    const Rect client = GetClientRect(window).value_or(Rect{});
    const Rect inside = StylePainter::DrawField(dc, client, EdgeOfStyle(state.style));
    const ListLayout layout = MakeLayout(window, state);
    const bool isEnabled = IsWindowEnabled(window);
    dc.IntersectClipRect(inside);
    DrawLines(dc, state, layout, isEnabled);
    if (isEnabled && GetFocus() == window) {
        DeviceContextSaver clip(dc);
        dc.IntersectClipRect(layout.lines);
        StylePainter::DrawFocusRect(dc, layout.LineRect(state.caretLine));
    }
    DrawScrollBars(dc, layout, isEnabled);
    return 0;
}

// --- The procedure -----------------------------------------------------------------------------

std::unique_ptr<ListBoxState> MakeListBox(const WindowCreation& creation) {
    return std::make_unique<ListBoxState>(creation.style);
}

bool HandleInput(WindowId window, ListBoxState& state, MessageId message, WParam wParam,
                 LParam lParam) {
    switch (message) {
    case WM_KEYDOWN:
        OnKeyDown(window, state, wParam);
        return true;
    case WM_CHAR:
        OnChar(window, state, static_cast<char32_t>(wParam));
        return true;
    case WM_LBUTTONDOWN:
        OnButtonDown(window, state, PointFromParam(lParam));
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove(window, state, PointFromParam(lParam));
        return true;
    case WM_LBUTTONUP:
        StopTracking(window, state);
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

// As the old desktop's list boxes, a box shows whole lines only: unless its style says
// otherwise it shrinks until the inside of its edge holds a whole number of lines, so no half
// line shows at the bottom. Answers whether it changed its size (and so repaints by that).
bool KeepIntegralHeight(WindowId window, const ListBoxState& state) {
    if ((state.style & LBS_NOINTEGRALHEIGHT) != 0) {
        return false;
    }
    const std::optional<Rect> rect = GetWindowRect(window);
    const int32_t lineHeight = TextMeasure(GetWindowFont(window)).LineHeight();
    const Rect inside = InsideOfBorder(GetClientRect(window).value_or(Rect{}), state.style);
    const int32_t spare = inside.Height() % lineHeight;
    if (!rect || spare == 0 || inside.Height() < lineHeight) {
        return false;
    }
    const Point at = ScreenToClient(GetParent(window), {rect->left, rect->top}).value_or(Point{});
    return MoveWindow(window, Rect::FromSize(at.x, at.y, rect->Width(), rect->Height() - spare));
}

LResult Answer(WindowId window, ListBoxState& state, MessageId message, WParam wParam,
               LParam lParam) {
    if (std::optional<LResult> answer = HandleListMessage(window, state, message, wParam, lParam)) {
        return *answer;
    }
    switch (message) {
    case WM_PAINT:
        return OnPaint(window, state);
    case WM_SETFOCUS:
        return OnSetFocus(window, state, wParam);
    case WM_KILLFOCUS:
        return OnKillFocus(window, state);
    case WM_CAPTURECHANGED:
        state.tracking = Tracking::None;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
        StopTracking(window, state);
        Invalidate(window);
        return 0;
    case WM_SIZE:
        if (!KeepIntegralHeight(window, state)) {
            Invalidate(window);
        }
        return 0;
    default:
        return DefWindowProcedure(window, message, wParam, lParam);
    }
}

constexpr ControlParts<ListBoxState> LIST_BOX_PARTS{MakeListBox, HandleInput, Answer};

LResult ListBoxProcedure(WindowId window, MessageId message, WParam wParam, LParam lParam) {
    return RunControlProcedure(LIST_BOX_PARTS, window, message, wParam, lParam);
}

std::optional<int32_t> AnswerIndex(WindowId listBox, MessageId message, WParam wParam,
                                   LParam lParam) {
    if (FindListBox(listBox) == nullptr) {
        return std::nullopt;
    }
    const std::optional<LResult> answer = SendMessage(listBox, message, wParam, lParam);
    if (!answer.has_value() || *answer == LB_ERR) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*answer);
}

} // namespace

PlatformStatus RegisterListBoxClass() {
    WindowClass listBox;
    listBox.name = std::string(LISTBOX_CLASS);
    listBox.procedure = ListBoxProcedure;
    listBox.style = CS_DBLCLKS;
    listBox.background = WHITE;
    return RegisterWindowClass(std::move(listBox));
}

std::optional<int32_t> ListBoxAddString(WindowId listBox, std::string_view text) {
    return AnswerIndex(listBox, LB_ADDSTRING, 0, TextParam(text));
}

std::optional<int32_t> ListBoxInsertString(WindowId listBox, int32_t index, std::string_view text) {
    return AnswerIndex(listBox, LB_INSERTSTRING, static_cast<WParam>(index), TextParam(text));
}

std::optional<int32_t> ListBoxDeleteString(WindowId listBox, int32_t index) {
    return AnswerIndex(listBox, LB_DELETESTRING, static_cast<WParam>(index), 0);
}

bool ListBoxResetContent(WindowId listBox) {
    return AnswerIndex(listBox, LB_RESETCONTENT, 0, 0).has_value();
}

std::optional<int32_t> ListBoxGetCount(WindowId listBox) {
    return AnswerIndex(listBox, LB_GETCOUNT, 0, 0);
}

std::optional<std::string> ListBoxGetText(WindowId listBox, int32_t index) {
    std::string text;
    if (!AnswerIndex(listBox, LB_GETTEXT, static_cast<WParam>(index), TextBufferParam(text))) {
        return std::nullopt;
    }
    return text;
}

std::optional<int32_t> ListBoxGetCurrentSelection(WindowId listBox) {
    return AnswerIndex(listBox, LB_GETCURSEL, 0, 0);
}

bool ListBoxSetCurrentSelection(WindowId listBox, int32_t index) {
    if (index == NO_LINE) {
        return FindListBox(listBox) != nullptr &&
               SendMessage(listBox, LB_SETCURSEL, static_cast<WParam>(NO_LINE), 0).has_value();
    }
    return AnswerIndex(listBox, LB_SETCURSEL, static_cast<WParam>(index), 0).has_value();
}

std::optional<int32_t> ListBoxGetTopIndex(WindowId listBox) {
    return AnswerIndex(listBox, LB_GETTOPINDEX, 0, 0);
}

bool ListBoxSetTopIndex(WindowId listBox, int32_t index) {
    return AnswerIndex(listBox, LB_SETTOPINDEX, static_cast<WParam>(index), 0).has_value();
}

bool ListBoxSetTabStops(WindowId listBox, std::span<const int32_t> stops) {
    const std::optional<int32_t> answer =
        AnswerIndex(listBox, LB_SETTABSTOPS, static_cast<WParam>(stops.size()),
                    reinterpret_cast<LParam>(stops.data()));
    return answer.value_or(0) == 1;
}

} // namespace pb
