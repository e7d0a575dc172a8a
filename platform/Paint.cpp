#include "platform/Backend.h"
#include "platform/PlatformState.h"
#include "platform/Window.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <ranges>
#include <span>
#include <utility>

namespace pb {

namespace {

Rect ClientBounds(const WindowRecord& record) {
    const Size client = record.ClientSize();
    return {0, 0, client.width, client.height};
}

// A hidden window, or one with redraw off, keeps its invalid areas and asks for paint once it is
// shown or switched on again.
bool NeedsPaint(const WindowRecord& record) {
    return !record.invalid.empty() && record.isRedrawOn && IsWindowVisible(record.id);
}

// The comparisons include equality, so areas that share just an edge or a corner touch: {0, 0, 10,
// 10} and {10, 0, 20, 10} do, although they have no pixel in common.
bool Touches(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Adds an area, folding it together with every area it touches.
void AddInvalid(std::vector<Rect>& invalid, Rect area) {
    // A merged area is larger and may now touch one already passed, so the search starts over
    // after each merge. It ends because every restart removes an entry, and it leaves no two
    // stored areas touching. With {0, 0, 10, 10} and {30, 0, 40, 10} stored, adding {10, 0, 30,
    // 10} grows to {0, 0, 30, 10} and then to {0, 0, 40, 10}.
    for (auto at = invalid.begin(); at != invalid.end();) {
        if (Touches(*at, area)) {
            area = at->Union(area);
            invalid.erase(at);
            at = invalid.begin();
        } else {
            ++at;
        }
    }
    invalid.push_back(area);
}

void CopyPixels(const Surface& from, Surface& to, Point at, const Rect& clip,
                std::optional<uint32_t> seeThrough) {
    // Limiting the target to the source, the clip and the destination keeps the row arithmetic
    // below in range.
    const Rect target = Rect::FromSize(at.x, at.y, from.Width(), from.Height())
                            .Intersect(clip)
                            .Intersect(to.Bounds());
    for (int32_t y = target.top; y < target.bottom; ++y) {
        // Subtracting `at` turns a destination position into a source position: with at.x = -5 and
        // target.left = 0, copying starts at source column 5.
        const auto source = from.Row(y - at.y).subspan(static_cast<size_t>(target.left - at.x),
                                                       static_cast<size_t>(target.Width()));
        const auto destination = to.Row(y).subspan(static_cast<size_t>(target.left));
        if (!seeThrough) {
            // On the rows' raw pointers, so the copy is one memmove rather than a loop of pixels.
            std::copy_n(source.data(), source.size(), destination.data());
            continue;
        }
        for (size_t x = 0; x < source.size(); ++x) {
            if (source[x] != *seeThrough) {
                destination[x] = source[x];
            }
        }
    }
}

void FillPixels(Surface& to, const Rect& area, Rgb color) {
    const Rect target = area.Intersect(to.Bounds());
    for (int32_t y = target.top; y < target.bottom; ++y) {
        const auto row = to.Row(y).subspan(static_cast<size_t>(target.left),
                                           static_cast<size_t>(target.Width()));
        std::ranges::fill(row, Surface::Pack(color));
    }
}

// The part of the frame a window's own blit writes every pixel of: nothing when it lets its
// parent show through.
Rect OpaqueArea(const WindowRecord& record, Point at, const Rect& clip) {
    if (record.seeThrough) {
        return {};
    }
    // The surface's own size counts when there is one, because the blit copies just the pixels the
    // surface holds. Claiming more would leave a gap that nobody draws.
    const Size size = record.surface != nullptr
                          ? Size{record.surface->Width(), record.surface->Height()}
                          : record.ClientSize();
    return Rect::FromSize(at.x, at.y, size.width, size.height).Intersect(clip);
}

// What is left of each piece with the hole cut out, in at most four pieces each.
void CutOut(std::vector<Rect>& pieces, const Rect& hole) {
    if (hole.IsEmpty()) {
        return;
    }
    std::vector<Rect> left;
    for (const Rect& piece : pieces) {
        const Rect overlap = piece.Intersect(hole);
        if (overlap.IsEmpty()) {
            left.push_back(piece);
            continue;
        }
        // The strips above and below take the full width, those at the sides just the height of
        // the overlap, so no two pieces share a pixel. Cutting {20, 30, 60, 70} out of {0, 0, 100,
        // 100} leaves {0, 0, 100, 30}, {0, 70, 100, 100}, {0, 30, 20, 70} and {60, 30, 100, 70}.
        const std::array<Rect, 4> around = {
            Rect{piece.left, piece.top, piece.right, overlap.top},
            Rect{piece.left, overlap.bottom, piece.right, piece.bottom},
            Rect{piece.left, overlap.top, overlap.left, overlap.bottom},
            Rect{overlap.right, overlap.top, piece.right, overlap.bottom},
        };
        // A hole that reaches the edge of the piece makes some strips empty, and those are
        // dropped.
        std::ranges::copy_if(around, std::back_inserter(left),
                             [](const Rect& area) { return !area.IsEmpty(); });
    }
    pieces = std::move(left);
}

Point ChildAt(const WindowRecord& child, Point parentAt) {
    return {parentAt.x + child.rect.left, parentAt.y + child.rect.top};
}

// A window's own pixels are copied only where neither an opaque child nor a window composed
// later on top (`above`) covers them, as those overwrite every pixel of theirs anyway.
void BlitTree(const WindowRecord& record, Point at, const Rect& clip, Surface& frame,
              std::span<const Rect> above) {
    const Size client = record.ClientSize();
    // Children are clipped to this area, so a child cannot draw outside its parent's client area.
    const Rect inside = Rect::FromSize(at.x, at.y, client.width, client.height).Intersect(clip);
    std::vector<const WindowRecord*> shown;
    for (WindowId child : record.children) {
        const WindowRecord* childRecord = Find(child);
        if (childRecord != nullptr && childRecord->isVisible) {
            shown.push_back(childRecord);
        }
    }
    std::vector<Rect> uncovered = {clip};
    for (const Rect& hole : above) {
        CutOut(uncovered, hole);
    }
    for (const WindowRecord* child : shown) {
        CutOut(uncovered, OpaqueArea(*child, ChildAt(*child, at), inside));
    }
    // A window without a surface has not been drawn on yet, so its class background stands in for
    // it. If it also has a see-through colour, it adds nothing itself.
    for (const Rect& piece : uncovered) {
        if (record.surface != nullptr) {
            CopyPixels(*record.surface, frame, at, piece, record.seeThrough);
        } else if (!record.seeThrough) {
            FillPixels(frame, inside.Intersect(piece), record.windowClass->windowClass.background);
        }
    }
    // Children are drawn in list order, so a later one covers an earlier one where they overlap.
    // DeepestAt searches in reverse to match.
    for (const WindowRecord* child : shown) {
        BlitTree(*child, ChildAt(*child, at), inside, frame, above);
    }
}

// The main window's tree is composed around its pop-ups, which are composed on top of it.
void ComposeInto(const WindowRecord& root, Surface& frame, const Rect& area) {
    const Rect bounds = frame.Bounds().Intersect(area);
    std::vector<const WindowRecord*> popUps;
    std::vector<Rect> covered;
    for (WindowId popUp : root.popUps) {
        const WindowRecord* record = Find(popUp);
        if (record != nullptr && IsWindowVisible(popUp)) {
            popUps.push_back(record);
            covered.push_back(OpaqueArea(*record, core::OffsetInRoot(*record), bounds));
        }
    }
    // The pop-ups' opaque areas are left out of the main tree, as the loop below writes them. A
    // see-through pop-up gives an empty area, so the pixels beneath it are composed first.
    BlitTree(root, {0, 0}, bounds, frame, covered);
    for (const WindowRecord* record : popUps) {
        BlitTree(*record, core::OffsetInRoot(*record), bounds, frame, {});
    }
}

// Composes the damaged part of the root's frame and answers it.
Rect ComposeRoot(WindowRecord& root) {
    const Size client = root.ClientSize();
    // A frame of a new size starts without the old pixels, so the damage gathered so far is not
    // enough and the whole frame must be composed.
    if (root.frame.Width() != client.width || root.frame.Height() != client.height) {
        root.frame = Surface(client.width, client.height);
        root.frameDamage = core::WHOLE_FRAME;
    }
    // Damage is gathered without regard to the frame's edges, so it is trimmed here.
    const Rect composed = root.frame.Bounds().Intersect(root.frameDamage);
    ComposeInto(root, root.frame, composed);
    root.frameDamage = {};
    return composed;
}

bool IsTransparentToMouse(WindowId window) {
    // A window that cannot be asked counts as HTCLIENT, so it takes the mouse.
    return SendMessage(window, WM_NCHITTEST, 0, 0).value_or(HTCLIENT) == HTTRANSPARENT;
}

WindowId DeepestAt(const WindowRecord& record, Point local) {
    for (WindowId child : std::views::reverse(record.children)) {
        const WindowRecord* childRecord = Find(child);
        if (childRecord != nullptr && childRecord->isVisible && childRecord->rect.Contains(local) &&
            !IsTransparentToMouse(child)) {
            return DeepestAt(*childRecord,
                             {local.x - childRecord->rect.left, local.y - childRecord->rect.top});
        }
    }
    // A disabled control hands the click to its parent; a disabled dialog or owner drops it, also
    // when it lands on an enabled control of it (as on a screen while its question waits).
    const WindowRecord* target = nullptr;
    for (const WindowRecord* at = &record; at != nullptr; at = Find(at->parent)) {
        if (target == nullptr && at->IsEnabled()) {
            target = at;
        }
        if (at->kind != WindowKind::Child) {
            return at->IsEnabled() && target != nullptr ? target->id : NO_WINDOW;
        }
    }
    return NO_WINDOW;
}

// One lasting empty recording lets the getters return a reference even when there is nothing to
// show.
const DrawRecording& EmptyRecording() {
    static const DrawRecording empty;
    return empty;
}

} // namespace

// --- Invalid areas -----------------------------------------------------------------------------

bool InvalidateRect(WindowId window, const Rect& rect) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    // Areas outside the client area are dropped, yet the answer is still true, as it tells whether
    // the window exists.
    const Rect area = rect.Intersect(ClientBounds(*record));
    if (!area.IsEmpty()) {
        AddInvalid(record->invalid, area);
    }
    return true;
}

bool Invalidate(WindowId window) {
    WindowRecord* record = Find(window);
    return record != nullptr && InvalidateRect(window, ClientBounds(*record));
}

// With {0, 0, 20, 20} invalid, validating {0, 0, 20, 10} changes nothing, while validating {0, 0,
// 30, 30} removes the area.
bool ValidateRect(WindowId window, const Rect& rect) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    // An area wholly validated goes; one validated in part stays whole.
    std::erase_if(record->invalid,
                  [&rect](const Rect& area) { return rect.Intersect(area) == area; });
    return true;
}

bool UpdateWindow(WindowId window) {
    RecordPointer record = FindShared(window);
    if (record == nullptr) {
        return false;
    }
    // One WM_PAINT for each apart area, as many as there were when asked.
    for (size_t areas = record->invalid.size(); areas > 0 && NeedsPaint(*record); --areas) {
        // Cleared before each call so that the test below sees what this call did. The count is
        // fixed beforehand, so a procedure that invalidates its own window while painting cannot
        // keep this loop running.
        record->isPaintBegun = false;
        core::CallProcedure(record, WM_PAINT, 0, 0);
        if (!record->isPaintBegun) {
            record->invalid.clear();
        }
    }
    return true;
}

std::optional<Rect> GetUpdateRect(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr || record->invalid.empty()) {
        return std::nullopt;
    }
    // The result is a bounding box and may include valid pixels: areas {0, 0, 10, 10} and {90, 90,
    // 100, 100} give {0, 0, 100, 100}.
    Rect bounds;
    for (const Rect& area : record->invalid) {
        bounds = bounds.Union(area);
    }
    return bounds;
}

bool SetWindowSeeThroughColor(WindowId window, Rgb color) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    record->seeThrough = Surface::Pack(color);
    // No pixel of the surface changed, but the composed result does, so the frame has to be
    // rebuilt here.
    core::MarkFrameDirty(*record);
    return true;
}

bool IsRedrawEnabled(WindowId window) {
    WindowRecord* record = Find(window);
    return record != nullptr && record->isRedrawOn;
}

// --- Device contexts ---------------------------------------------------------------------------

namespace {

// Children have surfaces of their own, so a parent without WS_CLIPCHILDREN needs its drawing
// carried over to them to show on top.
bool DrawsOverChildren(const WindowRecord& record) {
    return !record.children.empty() && (record.style & WS_CLIPCHILDREN) == 0;
}

// The children whose surfaces a drawing over them changes: a child that has not painted yet
// will cover the drawing with its first paint anyway.
std::vector<const WindowRecord*> PaintedChildren(const WindowRecord& parent) {
    std::vector<const WindowRecord*> painted;
    for (WindowId child : parent.children) {
        const WindowRecord* childRecord = Find(child);
        if (childRecord != nullptr && childRecord->isVisible && childRecord->surface != nullptr) {
            painted.push_back(childRecord);
        }
    }
    return painted;
}

// Copies onto each painted child the pixels of the parent's surface that differ from before;
// only the pixels the drawing touched can.
void CopyChangesOntoChildren(const WindowRecord& parent, const SurfacePart& beforePart,
                             const Surface& after, const Rect& touched) {
    const Rect& beforeArea = beforePart.area;
    const Surface& before = beforePart.pixels;
    // A comparison needs a pixel in the snapshot as well as on the surface, so the area is limited
    // to both and to what the drawing touched.
    const Rect changed = beforeArea.Intersect(touched).Intersect(after.Bounds());
    for (const WindowRecord* childRecord : PaintedChildren(parent)) {
        const Rect area = childRecord->rect.Intersect(changed);
        Surface& childSurface = *childRecord->surface;
        for (int32_t y = area.top; y < area.bottom; ++y) {
            // The snapshot starts at the corner of its area, not at the surface's: with
            // beforeArea.left = 40, surface column 45 is snapshot column 5.
            const auto was = before.Row(y - beforeArea.top);
            const auto now = after.Row(y);
            for (int32_t x = area.left; x < area.right; ++x) {
                if (was[static_cast<size_t>(x - beforeArea.left)] == now[static_cast<size_t>(x)]) {
                    continue;
                }
                childSurface.SetPixel(x - childRecord->rect.left, y - childRecord->rect.top,
                                      Surface::Unpack(now[static_cast<size_t>(x)]));
            }
        }
    }
}

// The area must lie within the surface, because rows are cut without further checks; the caller
// below trims it first.
SurfacePart PartOf(const Surface& surface, const Rect& area) {
    SurfacePart part{area, Surface(area.Width(), area.Height())};
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const auto row = surface.Row(y).subspan(static_cast<size_t>(area.left),
                                                static_cast<size_t>(area.Width()));
        std::ranges::copy(row, part.pixels.Row(y - area.top).begin());
    }
    return part;
}

// The part of the surface under the painted children; nothing when there are none.
std::optional<SurfacePart> SnapshotIfDrawingOverChildren(WindowId window, const Surface& surface) {
    const WindowRecord* record = Find(window);
    if (record == nullptr || !DrawsOverChildren(*record)) {
        return std::nullopt;
    }
    // One rectangle around the painted children is enough, even if it spans gaps between them, as
    // the later copy looks at each child's own rectangle.
    Rect under;
    for (const WindowRecord* child : PaintedChildren(*record)) {
        under = under.Union(child->rect);
    }
    under = under.Intersect(surface.Bounds());
    if (under.IsEmpty()) {
        return std::nullopt;
    }
    return PartOf(surface, under);
}

} // namespace

// The snapshot is taken here because it must show the pixels before any drawing through this
// context. It reads `surface_`, as the parameter has already been moved from. The context draws on
// that surface and into the recording, so this object holds on to both for as long as it lives.
WindowDC::WindowDC(WindowId window, std::shared_ptr<Surface> surface, Point origin, Rect clip,
                   bool isRecorded)
    : window_(window), surface_(std::move(surface)),
      recording_(isRecorded ? std::make_unique<DrawRecording>() : nullptr),
      before_(SnapshotIfDrawingOverChildren(window, *surface_)),
      dc_(*surface_, origin, clip, recording_.get()) {}

// The surface is shared, and moving the recording's pointer leaves the recording where it is, so
// the copied dc_ still refers to live objects. Marking the other as released keeps its destructor
// from reporting the same drawing twice.
WindowDC::WindowDC(WindowDC&& other) noexcept
    : window_(other.window_), surface_(other.surface_), recording_(std::move(other.recording_)),
      before_(std::move(other.before_)), dc_(other.dc_) {
    other.isReleased_ = true;
}

WindowDC::~WindowDC() {
    if (isReleased_ || TryState() == nullptr) {
        return;
    }
    // The window may have gone while the context was open. Then there is no child or frame to
    // update, but the recording below is still kept.
    if (WindowRecord* record = Find(window_)) {
        if (before_) {
            CopyChangesOntoChildren(*record, *before_, *surface_, dc_.Touched());
        }
        core::MarkFrameDamaged(*record, dc_.Touched());
    }
    if (recording_ != nullptr && recording_->Size() > 0) {
        core::AppendRecording(window_, *recording_);
    }
}

std::optional<WindowDC> GetClientDC(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    const std::shared_ptr<Surface>& surface = core::SurfaceOf(*record);
    return std::optional<WindowDC>(std::in_place, window, surface, Point{}, surface->Bounds(),
                                   State().isRecording);
}

std::optional<WindowDC> GetWindowDC(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    // The surface holds the client area alone, so the origin moves back by the client offset. With
    // an offset of {3, 20}, the outer point (3, 20) lands on surface pixel (0, 0).
    const Point offset = record->ClientOffset();
    const std::shared_ptr<Surface>& surface = core::SurfaceOf(*record);
    return std::optional<WindowDC>(std::in_place, window, surface, Point{-offset.x, -offset.y},
                                   surface->Bounds(), State().isRecording);
}

PaintScope::PaintScope(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return;
    }
    // One apart area at a time; the others ask for paints of their own.
    Rect paintRect;
    // Without an invalid area paintRect stays empty, and the clip set below then lets nothing be
    // drawn.
    if (!record->invalid.empty()) {
        paintRect = record->invalid.front();
        // The area goes before the drawing starts, so anything invalidated during the paint stays
        // listed and brings another paint.
        record->invalid.erase(record->invalid.begin());
    }
    // DispatchMessage and UpdateWindow read this after the procedure returns; if it is still
    // false, they clear all the window's invalid areas.
    record->isPaintBegun = true;
    const std::shared_ptr<Surface>& surface = core::SurfaceOf(*record);
    dc_.emplace(window, surface, Point{}, surface->Bounds(), State().isRecording);
    dc_->Dc().IntersectClipRect(paintRect);
}

// --- Composition -------------------------------------------------------------------------------

void ComposeAndPresentFrames() {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return;
    }
    // A hidden top-level window is composed as well, which uses up its damage, but it is not
    // presented.
    for (auto& [id, record] : state->windows) {
        if (record->kind == WindowKind::TopLevel && !record->frameDamage.IsEmpty()) {
            const Rect composed = ComposeRoot(*record);
            if (record->host.has_value() && record->isVisible) {
                state->backend->PresentFrame(*record->host, record->frame, composed);
            }
        }
    }
    // These messages are released even when no frame was damaged, so they do not wait for a
    // drawing that may never come.
    std::vector<Message> waiting = std::exchange(state->afterPresent, {});
    state->queue.insert(state->queue.end(), waiting.begin(), waiting.end());
}

// Composes everything into a separate surface and leaves the window's own frame and its damage
// untouched.
std::optional<Surface> ComposeWholeFrame(WindowId topLevel) {
    const WindowRecord* record = Find(topLevel);
    if (record == nullptr || record->kind != WindowKind::TopLevel) {
        return std::nullopt;
    }
    const Size client = record->ClientSize();
    Surface whole(client.width, client.height);
    ComposeInto(*record, whole, whole.Bounds());
    return whole;
}

// Answers the frame as last composed, so damage gathered since then does not show in it. The
// pointer refers to the record's own frame and must not outlive the window.
const Surface* GetComposedFrame(WindowId topLevel) {
    WindowRecord* record = Find(topLevel);
    if (record == nullptr || record->kind != WindowKind::TopLevel) {
        return nullptr;
    }
    return &record->frame;
}

// --- Recording ---------------------------------------------------------------------------------

void SetDrawRecording(bool isOn) {
    // The flag is read when a context is made, so contexts already open go on as they began.
    if (PlatformState* state = TryState()) {
        state->isRecording = isOn;
    }
}

const DrawRecording& GetGlobalDrawRecording() {
    PlatformState* state = TryState();
    return state == nullptr ? EmptyRecording() : state->globalRecording;
}

const DrawRecording& GetWindowDrawRecording(WindowId window) {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return EmptyRecording();
    }
    auto found = state->windowRecordings.find(window);
    return found == state->windowRecordings.end() ? EmptyRecording() : found->second;
}

void ClearDrawRecordings() {
    if (PlatformState* state = TryState()) {
        state->globalRecording.Clear();
        // This erases the entries, so references obtained from GetWindowDrawRecording end here,
        // whereas the global recording is emptied in place.
        state->windowRecordings.clear();
    }
}

namespace core {

// The surface is made on first use and filled with the class background, so a first drawing that
// covers just part of the window leaves no undefined pixels.
const std::shared_ptr<Surface>& SurfaceOf(WindowRecord& record) {
    if (record.surface == nullptr) {
        const Size client = record.ClientSize();
        record.surface = std::make_shared<Surface>(client.width, client.height,
                                                   record.windowClass->windowClass.background);
    }
    return record.surface;
}

void AppendRecording(WindowId window, const DrawRecording& recording) {
    PlatformState& state = State();
    // The first operation for a window creates its entry. Operations arrive when a context is
    // destroyed, so with two contexts open at once the order is that of closing, not of drawing.
    DrawRecording& own = state.windowRecordings[window];
    for (const DrawOperation& operation : recording.Operations()) {
        own.Append(operation);
        state.globalRecording.Append(operation);
    }
}

void MarkFrameDamaged(WindowRecord& record, const Rect& clientArea) {
    if (WindowRecord* root = RootOf(record)) {
        // The area moves from client to root coordinates: {0, 0, 10, 10} in a window at {50, 20}
        // adds {50, 20, 60, 30}.
        const Point at = OffsetInRoot(record);
        root->frameDamage = root->frameDamage.Union(clientArea.Offset(at.x, at.y));
    }
}

void MarkFrameDirty(WindowRecord& record) {
    WindowRecord* root = RootOf(record);
    if (root == nullptr) {
        return;
    }
    if (root == &record) {
        root->frameDamage = WHOLE_FRAME;
        return;
    }
    // The whole outer rectangle, wherever the client area lies in it.
    const Point at = OffsetInRoot(record);
    // The corner steps back by the client offset and the size grows by the same amount. A 200 by
    // 100 window at {100, 50} with offset {3, 20} marks {97, 30, 300, 150}.
    const Point offset = record.ClientOffset();
    const Rect outer =
        Rect::FromSize(at.x - offset.x, at.y - offset.y, record.rect.Width() + offset.x,
                       record.rect.Height() + offset.y);
    root->frameDamage = root->frameDamage.Union(outer);
}

void InvalidateTree(WindowRecord& record) {
    Invalidate(record.id);
    // Hidden children are included and keep their invalid areas until they are shown; pop-ups are
    // not reached from here.
    for (WindowId child : record.children) {
        if (WindowRecord* childRecord = Find(child)) {
            InvalidateTree(*childRecord);
        }
    }
}

WindowId HitTest(WindowRecord& root, Point point) {
    // The pop-up composed last is on top and is asked first. Once one contains the point its
    // answer is final, even if that is NO_WINDOW, so a disabled pop-up does not let the click
    // through to the window beneath.
    for (WindowId popUp : std::views::reverse(root.popUps)) {
        const WindowRecord* record = Find(popUp);
        if (record == nullptr || !IsWindowVisible(popUp)) {
            continue;
        }
        const Point at = OffsetInRoot(*record);
        if (Rect::FromSize(at.x, at.y, record->rect.Width(), record->rect.Height())
                .Contains(point)) {
            return DeepestAt(*record, {point.x - at.x, point.y - at.y});
        }
    }
    return DeepestAt(root, point);
}

// Reads the state without a check, so callers must make sure it exists, as PeekMessage and
// HasPendingMessages do. The first match in the order of the window table wins.
WindowId FindWindowNeedingPaint() {
    for (const auto& [id, record] : State().windows) {
        if (NeedsPaint(*record)) {
            return id;
        }
    }
    return NO_WINDOW;
}

} // namespace core

} // namespace pb
