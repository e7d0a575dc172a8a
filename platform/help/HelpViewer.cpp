/*
 * Drives a single help window from its window procedure: messages become scrolling, link choice,
 * button presses or painting, all working on one ViewerState attached to the window. A page change
 * runs through SetPage, which replaces the blocks, and LayOut, which wraps them into lines;
 * painting and hit tests then read those lines. Lines refer to blocks by index, so new blocks must
 * be laid out before anything else uses the page. OpenHelpViewer comes first, then one of the Show
 * functions gives the window its content.
 */
#include "platform/help/HelpViewer.h"

#include "platform/Backend.h"
#include "platform/controls/Control.h"
#include "platform/graphics/StylePainter.h"
#include "platform/graphics/Utf8.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pb {
namespace {

constexpr Size DEFAULT_CLIENT{600, 440};
constexpr Point OFFSET_FROM_OWNER{48, 48};
constexpr int32_t BAR_HEIGHT = 44;
// Button places are in client pixels. The 8-pixel gaps above and below a 28-pixel button add up to
// BAR_HEIGHT, so a change to one needs the other.
constexpr Rect INDEX_BUTTON = Rect::FromSize(8, 8, 96, 28);
constexpr Rect CLOSE_BUTTON = Rect::FromSize(112, 8, 96, 28);
constexpr int32_t SCROLL_BAR_WIDTH = 16;
// Keeps the thumb of a very long page big enough to grab; a track no taller than this gets no
// thumb at all.
constexpr int32_t SMALLEST_THUMB = 20;
constexpr int32_t MARGIN = 16;
constexpr Rgb LINK_COLOR{0, 128, 0};
constexpr Brush TRACK_BRUSH = Brush::Solid(Rgb{224, 224, 224});

enum class TextStyle { Heading, Body, Link };
enum class BarButton { None, Index, Close };

// A paragraph of the page before it is wrapped; a link names the topic it opens.
struct Block {
    std::string text;
    TextStyle style = TextStyle::Body;
    std::optional<uint32_t> link;
};

// One wrapped line, at its place in the page (y from the page's top).
struct Line {
    std::string text;
    // Index into ViewerState::blocks. The lines of one wrapped paragraph share it, which is how a
    // click on any of them finds the same link.
    size_t block = 0;
    Rect box;
};

// Owned by the window as its data from WM_CREATE on. The block indexes in it (selectedBlock,
// pressedLink, Line::block) hold only until the blocks are replaced.
struct ViewerState final : WindowData {
    WindowId owner = NO_WINDOW;
    // Empty while a plain message is shown; the Index button and Backspace then do nothing.
    std::optional<HelpFile> file;
    std::string heading;
    std::vector<Block> blocks;
    std::vector<Line> lines;
    // Set by LayOut, with the top and bottom margins counted in.
    int32_t pageHeight = 0;
    // Pixels of the page hidden above the view, kept between 0 and MaxScroll.
    int32_t scrollTop = 0;
    std::optional<size_t> selectedBlock; // a link
    Font headingFont;
    Font bodyFont;
    Font buttonFont;
    // The mouse: a bar button held down, a link pressed, the thumb being dragged.
    BarButton pressedButton = BarButton::None;
    // Whether the pointer is over the held button at the moment. It only decides the pressed look;
    // the release tests the position again.
    bool isPressInside = false;
    std::optional<size_t> pressedLink;
    std::optional<int32_t> thumbGrip; // pointer's distance from the thumb's top
};

// Null until WM_CREATE has stored the state. The public Show functions report a null as false
// instead of touching the window.
ViewerState* StateOf(WindowId viewer) {
    return GetWindowDataAs<ViewerState>(viewer);
}

// A font that cannot be made becomes a default Font, so opening the viewer does not fail over it.
Font MakeFont(int32_t height, int32_t weight) {
    auto font = Font::Create({height, 0, weight, false, FontFamily::Swiss, ""});
    return font.IsOk() ? font.Value() : Font{};
}

// A window without a client rectangle counts as 0 by 0, a size the layout code copes with by
// clamping widths.
Size ClientSize(WindowId viewer) {
    const Rect client = GetClientRect(viewer).value_or(Rect{});
    return {client.Width(), client.Height()};
}

// The part of the client area the page scrolls in, left of the scroll bar and below the bar. A 600
// by 440 client gives a view from (0, 44) to (584, 440), so 396 pixels high.
Rect PageView(Size client) {
    return {0, BAR_HEIGHT, std::max(0, client.width - SCROLL_BAR_WIDTH), client.height};
}

Rect ScrollTrack(Size client) {
    return {std::max(0, client.width - SCROLL_BAR_WIDTH), BAR_HEIGHT, client.width, client.height};
}

// The greatest allowed scrollTop: a 1000-pixel page in a 396-pixel view gives 604. Zero means the
// page fits, and ThumbRect relies on that before dividing by it.
int32_t MaxScroll(const ViewerState& state, Size client) {
    return std::max(0, state.pageHeight - PageView(client).Height());
}

const Font& FontFor(const ViewerState& state, TextStyle style) {
    return style == TextStyle::Heading ? state.headingFont : state.bodyFont;
}

// --- Layout --------------------------------------------------------------------------------

// The longest start of text that fits width, ending before a space or after a '/' (so that a
// long path breaks between its parts), or at a character when one word is too long; never
// empty while text is not.
size_t FittingLength(const DeviceContext& dc, std::string_view text, int32_t width) {
    if (dc.GetTextExtent(text).width <= width) {
        return text.size();
    }
    // Zero stands for "no break found"; a real break is at least 1 because the loop starts there.
    size_t best = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        // A space is left out of the piece and a slash is kept in it. In "a/b c" the candidates
        // are 2, giving "a/", and 3, giving "a/b".
        const size_t candidate = text[i] == ' ' ? i : (text[i - 1] == '/' ? i : 0);
        if (candidate == 0) {
            continue;
        }
        // Later candidates are only longer, so the first one that is too wide ends the search.
        if (dc.GetTextExtent(text.substr(0, candidate)).width > width) {
            break;
        }
        best = candidate;
    }
    if (best > 0) {
        return best;
    }
    // Starting at one byte guarantees progress: LayOut removes this many bytes each round and
    // would not finish on zero.
    size_t end = 1;
    while (end < text.size()) {
        size_t next = end + 1;
        // Steps over whole UTF-8 characters, so that a measured or returned piece does not end
        // inside one.
        while (next < text.size() && IsUtf8Continuation(text[next])) {
            ++next;
        }
        if (dc.GetTextExtent(text.substr(0, next)).width > width) {
            break;
        }
        end = next;
    }
    // Needed when even the first character is too wide: end is still 1 then, and a three-byte
    // character has to be taken to 3.
    while (end < text.size() && IsUtf8Continuation(text[end])) {
        ++end;
    }
    return end;
}

// Rebuilds all lines from the blocks for the given client size. It has to run after each change of
// blocks or width, and needs the fonts to be set.
void LayOut(ViewerState& state, Size client) {
    // The one-pixel surface is never drawn on; it only provides a device context to measure text
    // with.
    Surface scratch(1, 1);
    DeviceContext dc(scratch);
    // At least 1, so a window narrower than its margins still wraps character by character. A
    // 600-pixel client leaves 584 - 32 = 552.
    const int32_t width = std::max(1, PageView(client).Width() - 2 * MARGIN);
    state.lines.clear();
    int32_t y = MARGIN;
    for (size_t b = 0; b < state.blocks.size(); ++b) {
        const Block& block = state.blocks[b];
        dc.SelectFont(FontFor(state, block.style));
        const int32_t height = dc.GetTextMetrics().height;
        std::string_view rest = block.text;
        // Runs at least once, so an empty paragraph still takes up one blank line.
        do {
            const size_t length = FittingLength(dc, rest, width);
            const std::string_view piece = rest.substr(0, length);
            const int32_t extent = dc.GetTextExtent(piece).width;
            state.lines.push_back(
                {std::string(piece), b, Rect::FromSize(MARGIN, y, extent, height)});
            y += height;
            rest.remove_prefix(std::min(rest.size(), length));
            // The spaces at a break belong to neither line; otherwise the next line would start
            // indented.
            while (rest.starts_with(' ')) {
                rest.remove_prefix(1);
            }
        } while (!rest.empty());
        // Paragraphs and headings stand apart; the links of the index follow each other.
        y += block.style == TextStyle::Link ? 2 : height / 2;
    }
    // The height has to be stored before the clamp below, because MaxScroll reads it.
    state.pageHeight = y + MARGIN;
    // A wider window can shorten the page, which would leave the old position beyond its end.
    state.scrollTop = std::clamp(state.scrollTop, 0, MaxScroll(state, client));
}

// --- Pages ---------------------------------------------------------------------------------

void SetPage(WindowId viewer, ViewerState& state, std::string heading, std::vector<Block> body) {
    // Every page goes through here, whether index, topic or message. The caller must have set or
    // cleared state.file first, since the title below reads it.
    state.heading = std::move(heading);
    state.blocks.clear();
    // The heading is block 0 and is wrapped and painted like the rest, but it is never a link.
    state.blocks.push_back({state.heading, TextStyle::Heading, std::nullopt});
    std::move(body.begin(), body.end(), std::back_inserter(state.blocks));
    state.scrollTop = 0;
    state.selectedBlock.reset();
    // A link pressed on the old page would be an index into blocks that are gone, so a release
    // after the change must not open anything.
    state.pressedLink.reset();
    // The first link is chosen at once, so Enter works without an arrow key. A page without links
    // leaves the choice empty.
    for (size_t b = 0; b < state.blocks.size() && !state.selectedBlock; ++b) {
        if (state.blocks[b].link) {
            state.selectedBlock = b;
        }
    }
    LayOut(state, ClientSize(viewer));
    // With a file titled "Tools" and the heading "Printing" the window is called "Tools -
    // Printing"; a message page shows its heading alone.
    SetWindowText(viewer, state.file ? state.file->title + " - " + state.heading : state.heading);
    Invalidate(viewer);
}

std::vector<Block> Paragraphs(const std::vector<std::string>& texts) {
    std::vector<Block> blocks;
    for (const std::string& text : texts) {
        blocks.push_back({text, TextStyle::Body, std::nullopt});
    }
    return blocks;
}

// Needs state.file to be set. The key and button paths make sure of it through IsIndexEnabled, and
// ShowHelpIndex stores the file just before.
void ShowIndexPage(WindowId viewer, ViewerState& state) {
    const HelpFile& file = *state.file;
    std::vector<Block> body = Paragraphs(file.indexParagraphs);
    for (const HelpTopic& topic : file.topics) {
        // The link keeps the topic's context number, not a position or pointer; the topic is
        // looked up again when the link is opened.
        body.push_back({topic.title, TextStyle::Link, topic.context});
    }
    SetPage(viewer, state, file.indexHeading, std::move(body));
}

// Also needs state.file. Topic pages carry no links, so Up and Down scroll them.
void ShowTopicPage(WindowId viewer, ViewerState& state, uint32_t context) {
    const HelpTopic* topic = state.file->FindTopic(context);
    // The file stays in the state, which keeps the Index button working as the text promises.
    if (topic == nullptr) {
        SetPage(viewer, state, "No such topic",
                {{"This help file has no topic for context " + std::to_string(context) +
                      ". Choose Index to see the topics it has.",
                  TextStyle::Body, std::nullopt}});
        return;
    }
    SetPage(viewer, state, topic->title, Paragraphs(topic->paragraphs));
}

// --- Scrolling -----------------------------------------------------------------------------

void ScrollTo(WindowId viewer, ViewerState& state, int32_t top) {
    // Callers may pass any position, such as a negative one from Page Up, and rely on this clamp.
    // A request that changes nothing causes no repaint.
    const int32_t clamped = std::clamp(top, 0, MaxScroll(state, ClientSize(viewer)));
    if (clamped != state.scrollTop) {
        state.scrollTop = clamped;
        Invalidate(viewer);
    }
}

// Never 0, so an arrow key moves the page even if the font reports no height.
int32_t LineStep(const ViewerState& state) {
    Surface scratch(1, 1);
    DeviceContext dc(scratch);
    dc.SelectFont(state.bodyFont);
    return std::max(1, dc.GetTextMetrics().height);
}

// Scrolls just far enough to show the block, with half a margin to spare. With a 396-pixel view at
// 0, a line ending at 500 moves the top to 500 - 396 + 8 = 112. Each line of a wrapped link is
// tested against the position the line before it left.
void ScrollIntoView(WindowId viewer, ViewerState& state, size_t block) {
    const Rect view = PageView(ClientSize(viewer));
    for (const Line& line : state.lines) {
        if (line.block != block) {
            continue;
        }
        if (line.box.top < state.scrollTop) {
            ScrollTo(viewer, state, line.box.top - MARGIN / 2);
        } else if (line.box.bottom > state.scrollTop + view.Height()) {
            ScrollTo(viewer, state, line.box.bottom - view.Height() + MARGIN / 2);
        }
    }
}

// The thumb's place on the track; empty when the whole page fits.
std::optional<Rect> ThumbRect(const ViewerState& state, Size client) {
    const Rect track = ScrollTrack(client);
    const int32_t maxScroll = MaxScroll(state, client);
    // Returning here also keeps maxScroll from being a zero divisor below.
    if (maxScroll == 0 || track.Height() <= SMALLEST_THUMB) {
        return std::nullopt;
    }
    // The thumb takes the share of the track that the view takes of the page. A 396-pixel track
    // and a 1584-pixel page give 396 * 396 / 1584 = 99. At scrollTop 594 of 1188 it starts 297 *
    // 594 / 1188 = 148 pixels down the track.
    const int32_t height =
        std::max(SMALLEST_THUMB, track.Height() * track.Height() / std::max(1, state.pageHeight));
    const int32_t top = track.top + (track.Height() - height) * state.scrollTop / maxScroll;
    return Rect{track.left, top, track.right, top + height};
}

// --- Painting ------------------------------------------------------------------------------

bool IsIndexEnabled(const ViewerState& state) {
    return state.file.has_value();
}

void PaintButton(DeviceContext& dc, const ViewerState& state, BarButton which) {
    const Rect rect = which == BarButton::Index ? INDEX_BUTTON : CLOSE_BUTTON;
    ButtonLook look;
    // Sliding off a held button lets it spring back although it is still the pressed one.
    look.pressed = state.pressedButton == which && state.isPressInside;
    look.isEnabled = which == BarButton::Close || IsIndexEnabled(state);
    StylePainter::DrawButtonFace(dc, rect, look);
    DeviceContextSaver saver(dc);
    dc.SelectFont(state.buttonFont);
    (void)StylePainter::DrawButtonCaption(dc, rect, which == BarButton::Index ? "Index" : "Close",
                                          look);
}

void PaintPage(DeviceContext& dc, const ViewerState& state, const Rect& view) {
    DeviceContextSaver saver(dc);
    dc.FillRect(view, WHITE_BRUSH);
    // Without the clip, a line scrolled partly out of view would paint over the bar at the top.
    dc.IntersectClipRect(view);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    for (const Line& line : state.lines) {
        // Page to client coordinates: with the view at 44 and scrollTop 100, a line at page y 116
        // is drawn at 60. LinkAt does the reverse.
        const Rect box = line.box.Offset(0, view.top - state.scrollTop);
        if (box.bottom <= view.top || box.top >= view.bottom) {
            continue;
        }
        const Block& block = state.blocks[line.block];
        dc.SelectFont(FontFor(state, block.style));
        dc.SetTextColor(block.style == TextStyle::Link ? LINK_COLOR : BLACK);
        (void)dc.TextOut(box.left, box.top, line.text);
        if (block.style == TextStyle::Link) {
            // The underline is drawn by hand, one pixel high and one pixel above the bottom of the
            // line's box.
            dc.FillRect({box.left, box.bottom - 2, box.right, box.bottom - 1},
                        Brush::Solid(LINK_COLOR));
        }
        // An empty selection equals no index. A link wrapped over several lines gets a focus frame
        // on each.
        if (state.selectedBlock == line.block) {
            StylePainter::DrawTextFocus(dc, box, 2);
        }
    }
}

void PaintScrollBar(DeviceContext& dc, const ViewerState& state, Size client) {
    dc.FillRect(ScrollTrack(client), TRACK_BRUSH);
    if (auto thumb = ThumbRect(state, client)) {
        StylePainter::DrawButtonFace(dc, *thumb, ButtonLook{});
    }
}

void Paint(WindowId viewer) {
    PaintScope paint(viewer);
    ViewerState* state = StateOf(viewer);
    if (!paint.IsValid() || state == nullptr) {
        return;
    }
    DeviceContext& dc = paint.Dc();
    const Size client = ClientSize(viewer);
    dc.FillRect({0, 0, client.width, BAR_HEIGHT - 1}, LIGHT_GREY_BRUSH);
    // The bar's last pixel row is a darker line that parts it from the page.
    dc.FillRect({0, BAR_HEIGHT - 1, client.width, BAR_HEIGHT}, GREY_BRUSH);
    PaintButton(dc, *state, BarButton::Index);
    PaintButton(dc, *state, BarButton::Close);
    PaintPage(dc, *state, PageView(client));
    PaintScrollBar(dc, *state, client);
}

// --- Input ---------------------------------------------------------------------------------

BarButton ButtonAt(const ViewerState& state, Point point) {
    // A disabled Index button counts as no button, so it cannot be pressed and ShowIndexPage is
    // not reached without a file.
    if (INDEX_BUTTON.Contains(point) && IsIndexEnabled(state)) {
        return BarButton::Index;
    }
    return CLOSE_BUTTON.Contains(point) ? BarButton::Close : BarButton::None;
}

std::optional<size_t> LinkAt(const ViewerState& state, Size client, Point point) {
    const Rect view = PageView(client);
    // Tested before the lines, because a link scrolled up under the bar still has a box that would
    // match the point.
    if (!view.Contains(point)) {
        return std::nullopt;
    }
    const Point onPage{point.x, point.y - view.top + state.scrollTop};
    for (const Line& line : state.lines) {
        if (line.box.Contains(onPage) && state.blocks[line.block].link) {
            return line.block;
        }
    }
    return std::nullopt;
}

// The block must be a link. Its context is passed by value, which matters because SetPage clears
// the blocks it was read from.
void OpenLink(WindowId viewer, ViewerState& state, size_t block) {
    ShowTopicPage(viewer, state, *state.blocks[block].link);
}

// Moves the chosen link of the index page; false when the page has no links.
bool StepLink(WindowId viewer, ViewerState& state, int32_t direction) {
    std::vector<size_t> links;
    for (size_t b = 0; b < state.blocks.size(); ++b) {
        if (state.blocks[b].link) {
            links.push_back(b);
        }
    }
    if (links.empty()) {
        return false;
    }
    auto at = std::find(links.begin(), links.end(), state.selectedBlock.value_or(links.front()));
    // The choice stops at the ends and does not wrap round: with links in blocks 2, 3 and 4 and
    // block 4 chosen, Down computes index 3, which is cut back to 2, block 4 again.
    const auto index = std::clamp<ptrdiff_t>((at - links.begin()) + direction, 0,
                                             static_cast<ptrdiff_t>(links.size()) - 1);
    state.selectedBlock = links[static_cast<size_t>(index)];
    ScrollIntoView(viewer, state, *state.selectedBlock);
    // Needed even when ScrollIntoView did not move the page, because the focus frame has moved.
    Invalidate(viewer);
    return true;
}

void OnKeyDown(WindowId viewer, ViewerState& state, uint32_t key) {
    // A page step is one line less than the view, so a line of the old view stays visible for the
    // reader.
    const int32_t page = std::max(1, PageView(ClientSize(viewer)).Height() - LineStep(state));
    switch (key) {
    case VK_ESCAPE:
        // Has to be the last step, as the state belongs to the window being destroyed.
        DestroyWindow(viewer);
        return;
    case VK_BACK:
        if (IsIndexEnabled(state)) {
            ShowIndexPage(viewer, state);
        }
        return;
    case VK_RETURN:
        if (state.selectedBlock) {
            OpenLink(viewer, state, *state.selectedBlock);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        // Links take the arrow keys first; only a page without links scrolls by a line.
        if (!StepLink(viewer, state, key == VK_UP ? -1 : 1)) {
            ScrollTo(viewer, state, state.scrollTop + (key == VK_UP ? -1 : 1) * LineStep(state));
        }
        return;
    case VK_PRIOR:
        ScrollTo(viewer, state, state.scrollTop - page);
        return;
    case VK_NEXT:
        ScrollTo(viewer, state, state.scrollTop + page);
        return;
    case VK_HOME:
        ScrollTo(viewer, state, 0);
        return;
    case VK_END:
        // Deliberately past the last valid position; ScrollTo cuts it back to the end.
        ScrollTo(viewer, state, state.pageHeight);
        return;
    default:
        return;
    }
}

void OnTrackPress(WindowId viewer, ViewerState& state, Size client, Point point) {
    const auto thumb = ThumbRect(state, client);
    if (!thumb) {
        return;
    }
    if (thumb->Contains(point)) {
        // Remembering where the thumb was gripped keeps it from jumping its top edge to the
        // pointer on the first move.
        state.thumbGrip = point.y - thumb->top;
        SetCapture(viewer);
        return;
    }
    const int32_t page = std::max(1, PageView(client).Height() - LineStep(state));
    // A press beside the thumb pages once towards the pointer and starts no drag.
    ScrollTo(viewer, state, state.scrollTop + (point.y < thumb->top ? -page : page));
}

// Called only while thumbGrip is set.
void DragThumb(WindowId viewer, ViewerState& state, Size client, Point point) {
    const auto thumb = ThumbRect(state, client);
    const Rect track = ScrollTrack(client);
    // The distance the thumb can travel. It is the divisor below, so a thumb that fills the track
    // ends the drag step here.
    const int32_t room = track.Height() - (thumb ? thumb->Height() : 0);
    if (!thumb || room <= 0) {
        return;
    }
    const int32_t top = point.y - *state.thumbGrip - track.top;
    // Turns thumb travel into page travel: 100 pixels down with 297 of room and a MaxScroll of
    // 1188 gives 100 * 1188 / 297 = 400. Overshoot is left to ScrollTo.
    ScrollTo(viewer, state, top * MaxScroll(state, client) / room);
}

void OnMouseDown(WindowId viewer, ViewerState& state, Point point) {
    const Size client = ClientSize(viewer);
    if (const BarButton button = ButtonAt(state, point); button != BarButton::None) {
        state.pressedButton = button;
        state.isPressInside = true;
        // The capture brings the moves and the release here even when the pointer leaves the
        // window.
        SetCapture(viewer);
        Invalidate(viewer);
    } else if (ScrollTrack(client).Contains(point)) {
        OnTrackPress(viewer, state, client, point);
    } else if (auto link = LinkAt(state, client, point)) {
        state.pressedLink = link;
        // The link is chosen on the press, so the focus frame shows it at once, but it opens only
        // on a release over the same link.
        state.selectedBlock = link;
        SetCapture(viewer);
        Invalidate(viewer);
    }
}

void OnMouseMove(WindowId viewer, ViewerState& state, Point point) {
    if (state.thumbGrip) {
        DragThumb(viewer, state, ClientSize(viewer), point);
    } else if (state.pressedButton != BarButton::None) {
        // Follows the pointer while a bar button is held, and repaints only when it crosses the
        // button's edge.
        const bool inside = ButtonAt(state, point) == state.pressedButton;
        if (inside != state.isPressInside) {
            state.isPressInside = inside;
            Invalidate(viewer);
        }
    }
}

void OnMouseUp(WindowId viewer, ViewerState& state, Point point) {
    // The press is taken out of the state before anything is done with it, since the actions below
    // may replace the page or destroy the window.
    const BarButton button = std::exchange(state.pressedButton, BarButton::None);
    const auto link = std::exchange(state.pressedLink, std::nullopt);
    state.thumbGrip.reset();
    ReleaseCapture();
    Invalidate(viewer);
    // Only a release over the button that was pressed counts; sliding away first cancels the
    // click.
    if (button != BarButton::None && ButtonAt(state, point) == button) {
        if (button == BarButton::Close) {
            DestroyWindow(viewer);
        } else {
            ShowIndexPage(viewer, state);
        }
    } else if (link && LinkAt(state, ClientSize(viewer), point) == link) {
        OpenLink(viewer, state, *link);
    }
}

// The window the viewer was opened for gets the keyboard back, as when any window closes over
// another.
void GiveBackActivation(const ViewerState& state) {
    // The owner may have closed while the help was open, or there may never have been one.
    if (!IsWindow(state.owner) || CurrentBackend() == nullptr) {
        return;
    }
    // The owner can be a child window, so its root is asked for the host window.
    if (auto host = GetHostWindow(GetRootWindow(state.owner))) {
        CurrentBackend()->ActivateHostWindow(*host);
    }
}

LResult OnCreate(WindowId viewer) {
    auto state = std::make_unique<ViewerState>();
    state->headingFont = MakeFont(30, FONT_WEIGHT_BOLD);
    state->bodyFont = MakeFont(20, FONT_WEIGHT_NORMAL);
    state->buttonFont = MakeFont(18, FONT_WEIGHT_BOLD);
    // From here on StateOf finds the state. No page exists yet; the window stays empty until a
    // Show function is called.
    SetWindowData(viewer, std::move(state));
    return 0;
}

LResult ViewerProcedure(WindowId viewer, MessageId message, WParam wParam, LParam lParam) {
    if (message == WM_CREATE) {
        return OnCreate(viewer);
    }
    ViewerState* state = StateOf(viewer);
    // Messages that arrive before WM_CREATE has stored the state get the default handling.
    if (state == nullptr) {
        return DefWindowProcedure(viewer, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        Paint(viewer);
        return 0;
    case WM_SIZE:
        // The new width changes where lines break, so the page is wrapped again, not just
        // repainted.
        LayOut(*state, ClientSize(viewer));
        Invalidate(viewer);
        return 0;
    case WM_ACTIVATE:
        // Keys typed into the viewer come to it, whatever had the focus before.
        if (LoWord(static_cast<intptr_t>(wParam)) != WA_INACTIVE) {
            SetFocus(viewer);
        }
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(viewer, *state, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handling it as a press keeps
    // rapid clicks on the bar and track from being lost.
    case WM_LBUTTONDBLCLK:
        OnMouseDown(viewer, *state, PointFromParam(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(viewer, *state, PointFromParam(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnMouseUp(viewer, *state, PointFromParam(lParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // This is the raw signed wheel distance, WHEEL_DELTA for one notch. The narrowing to 16
        // bits restores the sign, negative for a turn towards the user.
        const int32_t notches = static_cast<int16_t>(HiWord(static_cast<intptr_t>(wParam)));
        // Multiplying before dividing lets a turn of less than a notch still move the page. The
        // minus sign makes a turn away from the user scroll up.
        ScrollTo(viewer, *state,
                 state->scrollTop - notches * WHEEL_SCROLL_LINES * LineStep(*state) / WHEEL_DELTA);
        return 0;
    }
    case WM_DESTROY:
        // Runs while the state is still there, because the owner's id is read from it.
        GiveBackActivation(*state);
        return 0;
    default:
        return DefWindowProcedure(viewer, message, wParam, lParam);
    }
}

PlatformStatus RegisterViewerClass() {
    // The viewer can be closed and opened again, so the class may already be there; that counts as
    // success.
    if (IsWindowClassRegistered(HELP_VIEWER_CLASS)) {
        return PlatformStatus::Ok();
    }
    WindowClass viewerClass;
    viewerClass.name = std::string(HELP_VIEWER_CLASS);
    viewerClass.procedure = ViewerProcedure;
    viewerClass.background = WHITE;
    return RegisterWindowClass(std::move(viewerClass));
}

// Below and right of the owner's window, as far as the screen allows.
Rect ViewerPlace(WindowId owner) {
    // The window's size is reckoned from the wanted client size plus the frame and the space above
    // the client area.
    const Size outer{DEFAULT_CLIENT.width + 2 * FRAME_WIDTH,
                     DEFAULT_CLIENT.height + CLIENT_OFFSET.y + FRAME_WIDTH};
    Point at = OFFSET_FROM_OWNER;
    if (auto ownerRect = GetWindowRect(GetRootWindow(owner))) {
        at = {ownerRect->left + OFFSET_FROM_OWNER.x, ownerRect->top + OFFSET_FROM_OWNER.y};
    }
    const Size screen = GetScreenSize();
    if (screen.width > 0 && screen.height > 0) {
        // The lower limit is applied last: a window wider than the screen would get a negative
        // position from the inner min and is put at 0, keeping its left edge visible.
        at.x = std::max(0, std::min(at.x, screen.width - outer.width));
        at.y = std::max(0, std::min(at.y, screen.height - outer.height));
    }
    return Rect::FromSize(at.x, at.y, outer.width, outer.height);
}

// The one viewer of the program.
WindowId& LastViewer() {
    // Not cleared when the viewer closes, so it may name a dead window; read it through
    // FindHelpViewer.
    static WindowId viewer = NO_WINDOW;
    return viewer;
}

void BringForward(WindowId viewer) {
    if (auto host = GetHostWindow(viewer); host && CurrentBackend() != nullptr) {
        CurrentBackend()->ActivateHostWindow(*host);
    }
}

} // namespace

WindowId FindHelpViewer() {
    const WindowId viewer = LastViewer();
    // Ids are not reused while the platform runs, but a restarted platform counts from the start
    // again: the id must still name a viewer.
    if (IsWindow(viewer) && GetClassName(viewer) == std::string(HELP_VIEWER_CLASS)) {
        return viewer;
    }
    return NO_WINDOW;
}

PlatformResult<WindowId> OpenHelpViewer(WindowId owner) {
    // An open viewer is reused and keeps its present page until a Show function replaces it.
    WindowId viewer = FindHelpViewer();
    if (viewer == NO_WINDOW) {
        if (PlatformStatus registered = RegisterViewerClass(); !registered) {
            return registered.Error();
        }
        WindowCreation creation;
        creation.className = HELP_VIEWER_CLASS;
        creation.text = "Help";
        creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        creation.rect = ViewerPlace(owner);
        auto created = CreateWindow(creation);
        if (!created) {
            return created.Error();
        }
        viewer = created.Value();
        // Stored so that later calls find this window instead of making a second one.
        LastViewer() = viewer;
    }
    if (ViewerState* state = StateOf(viewer)) {
        // Set on reuse too, so that closing the viewer activates the window that asked for help
        // last.
        state->owner = owner;
    }
    BringForward(viewer);
    return viewer;
}

bool ShowHelpIndex(WindowId viewer, HelpFile file) {
    ViewerState* state = StateOf(viewer);
    if (state == nullptr) {
        return false;
    }
    // The file must be in place first, since the index page is built from it. The page copies its
    // texts, so replacing the file later leaves no dangling ones.
    state->file = std::move(file);
    ShowIndexPage(viewer, *state);
    return true;
}

bool ShowHelpTopic(WindowId viewer, HelpFile file, uint32_t context) {
    ViewerState* state = StateOf(viewer);
    if (state == nullptr) {
        return false;
    }
    // Stored even if the context turns out to be unknown, so the reader can go on to this file's
    // index.
    state->file = std::move(file);
    ShowTopicPage(viewer, *state, context);
    return true;
}

bool ShowHelpMessage(WindowId viewer, std::string_view message) {
    ViewerState* state = StateOf(viewer);
    if (state == nullptr) {
        return false;
    }
    // Cleared before SetPage, which would otherwise put the old file's title in front of "Help";
    // it also disables the Index button.
    state->file.reset();
    SetPage(viewer, *state, "Help", {{std::string(message), TextStyle::Body, std::nullopt}});
    return true;
}

bool CloseHelpViewer() {
    const WindowId viewer = FindHelpViewer();
    // Destroying the window sends it through WM_DESTROY, where the owner is activated again.
    return viewer != NO_WINDOW && DestroyWindow(viewer);
}

} // namespace pb
