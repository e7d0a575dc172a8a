/*
 * Keeps the tree of windows and answers the calls that create, destroy, relate, show, move, enable
 * and focus them. Windows are records in one map of the shared platform state, and parents, owners
 * and children are stored as ids that are looked up again on each use. Creation picks a kind,
 * builds the record, gets a host window for a top-level one, links it in and only then calls the
 * window's procedure; destruction runs the other way and ends by erasing the record. A procedure
 * may destroy its window during a call, so code that goes on afterwards holds a shared pointer to
 * the record and asks IsWindow before the next message. State is changed before the message that
 * reports it, so a procedure that calls back in sees the new values.
 */
#include "platform/Window.h"

#include "platform/PlatformState.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pb {

namespace {

PlatformError NotStarted() {
    return core::MakeError(PlatformErrorCode::NotStarted, "the window system is not started");
}

// Follows parent links only, so a window counts as inside itself and inside its parents, but a
// pop-up is not inside its owner's tree.
bool IsInTree(WindowId ancestor, WindowId window) {
    for (WindowRecord* record = Find(window); record != nullptr; record = Find(record->parent)) {
        if (record->id == ancestor) {
            return true;
        }
        if (record->parent == NO_WINDOW) {
            break;
        }
    }
    return false;
}

// The client area in the coordinates of the record's own rectangle. With the caption metrics, an
// outer rectangle of (100, 50)-(300, 200) gives a content corner of (104, 73) and a size of 192 by
// 123.
Rect ContentRect(const WindowRecord& record) {
    const Size client = record.ClientSize();
    const Point offset = record.ClientOffset();
    return Rect::FromSize(record.rect.left + offset.x, record.rect.top + offset.y, client.width,
                          client.height);
}

WParam SizeKind(const WindowRecord& record) {
    switch (record.state) {
    case ShowState::Minimised:
        return SIZE_MINIMIZED;
    case ShowState::Maximised:
        return SIZE_MAXIMIZED;
    default:
        return SIZE_RESTORED;
    }
}

// Where WM_MOVE says the client area is: on the screen for a top-level window, in the
// coordinates of the rectangle for the others.
Point MovePoint(const WindowRecord& record) {
    if (record.kind == WindowKind::TopLevel) {
        return core::RootClientOnScreen(record);
    }
    return {record.rect.left, record.rect.top};
}

void SendSizeAndMove(const RecordPointer& record) {
    const Size client = record->ClientSize();
    // The client size travels as two 16-bit halves, so a width of 65546 would arrive as 10.
    core::CallProcedure(
        record, WM_SIZE, SizeKind(*record),
        MakeLong(static_cast<uint16_t>(client.width), static_cast<uint16_t>(client.height)));
    // The WM_SIZE handler may have destroyed the window. The position is read only after this
    // check, so a move made by that handler is what WM_MOVE reports.
    if (IsWindow(record->id)) {
        const Point at = MovePoint(*record);
        core::CallProcedure(record, WM_MOVE, 0, MakePointParam(at.x, at.y));
    }
}

// Chooses how the window is hosted. WS_CHILD is tested first and makes the owner irrelevant; a
// named owner must exist even when the window turns out to be top-level.
PlatformResult<WindowKind> KindFor(const WindowCreation& creation) {
    if ((creation.style & WS_CHILD) != 0) {
        if (Find(creation.parent) == nullptr) {
            return core::MakeError(PlatformErrorCode::NoSuchWindow,
                                   "the parent of a child window does not exist");
        }
        return WindowKind::Child;
    }
    if (creation.owner != NO_WINDOW) {
        if (Find(creation.owner) == nullptr) {
            return core::MakeError(PlatformErrorCode::NoSuchWindow,
                                   "the owner of a pop-up window does not exist");
        }
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is
        // compared. An owned window with WS_BORDER alone yields 0x00800000, which is not
        // 0x00C00000, and becomes a pop-up; with both bits it becomes top-level but keeps its
        // owner.
        if ((creation.style & WS_CAPTION) != WS_CAPTION) {
            return WindowKind::PopUp;
        }
    }
    return WindowKind::TopLevel;
}

RecordPointer MakeRecord(const WindowCreation& creation, std::shared_ptr<core::ClassRecord> cls,
                         WindowKind kind) {
    auto record = std::make_shared<WindowRecord>();
    // The id is used up here, even if the host window then cannot be made, so a failed creation
    // leaves a gap in the numbers.
    record->id = State().nextId++;
    record->windowClass = cls;
    record->procedure = cls->windowClass.procedure;
    record->kind = kind;
    record->text = std::string(creation.text);
    // Visibility lives in isVisible alone. The bit is taken out of the stored style here and in
    // SetWindowStyle, and GetWindowStyle puts it back from the flag.
    record->style = creation.style & ~WS_VISIBLE;
    record->controlId = creation.id;
    // A record has a parent or an owner, not both: a child's owner is dropped and any other kind's
    // parent is dropped.
    record->parent = kind == WindowKind::Child ? creation.parent : NO_WINDOW;
    record->owner = kind == WindowKind::Child ? NO_WINDOW : creation.owner;
    record->rect = creation.rect;
    record->font = creation.font;
    if (kind == WindowKind::TopLevel) {
        core::SurfaceOf(*record);
    }
    return record;
}

// Runs before the record enters the window map, so a failure only has to drop the record; there is
// nothing to unlink.
PlatformStatus AttachHost(WindowRecord& record) {
    HostWindowSpec wanted;
    wanted.title = record.text;
    wanted.content = ContentRect(record);
    wanted.isResizable = (record.style & WS_THICKFRAME) != 0;
    // WS_MINIMIZEBOX and WS_MAXIMIZEBOX have the same values as WS_GROUP and WS_TABSTOP, so the
    // bits mean boxes only on a window with a caption.
    wanted.hasMinimiseBox = (record.style & WS_MINIMIZEBOX) != 0 && record.HasCaption();
    wanted.hasMaximiseBox = (record.style & WS_MAXIMIZEBOX) != 0 && record.HasCaption();
    // A borrowed pointer, null when the class has no icon; the class record keeps ownership.
    wanted.icon = record.windowClass->windowClass.icon.get();
    PlatformResult<HostWindowId> host = State().backend->CreateHostWindow(wanted);
    if (!host) {
        return host.Error();
    }
    record.host = host.Value();
    record.frame = Surface(wanted.content.Width(), wanted.content.Height());
    return PlatformStatus::Ok();
}

// Expects the parent or owner to exist, which KindFor has checked; the lookups are dereferenced
// without a test.
void Link(WindowRecord& record) {
    // Appending keeps the children in creation order, which GetFirstChild and GetNextSibling rely
    // on.
    if (record.kind == WindowKind::Child) {
        Find(record.parent)->children.push_back(record.id);
    } else if (record.kind == WindowKind::PopUp) {
        // A pop-up is listed at the root of its owner, not at the owner itself. A pop-up owned by
        // another pop-up therefore stands in the same list as the first one, on their shared
        // top-level window.
        if (WindowRecord* root = core::RootOf(*Find(record.owner))) {
            root->popUps.push_back(record.id);
        }
    }
    // Balanced by Unlink; UnregisterWindowClass refuses while this count is above zero.
    ++record.windowClass->windowCount;
}

// Undoes Link and AttachHost and forgets the id. The caller must hold its own shared pointer,
// because the map's reference goes in the last step while the record is still in use here.
void Unlink(WindowRecord& record) {
    auto& state = State();
    if (WindowRecord* parent = Find(record.parent)) {
        std::erase(parent->children, record.id);
    }
    // Looks through all records for the pop-up entry, so it does not depend on the owner chain
    // still leading to the root.
    for (auto& [id, other] : state.windows) {
        std::erase(other->popUps, record.id);
    }
    if (record.host.has_value()) {
        state.backend->DestroyHostWindow(*record.host);
    }
    // Messages still waiting for this id are removed, so GetMessage does not hand out one for a
    // window that is gone.
    std::erase_if(state.queue, [&](const Message& m) { return m.window == record.id; });
    --record.windowClass->windowCount;
    if (state.activeRoot == record.id) {
        state.activeRoot = NO_WINDOW;
    }
    state.windows.erase(record.id);
}

void ShowAtCreation(WindowRecord& record) {
    if (record.kind == WindowKind::TopLevel) {
        ShowWindow(record.id, ShowCommand::Normal);
        return;
    }
    // Children and pop-ups have no host window to show, so the flags are set directly and, unlike
    // the ShowWindow path, no WM_SHOWWINDOW is sent.
    record.isVisible = true;
    record.wasShown = true;
    core::InvalidateTree(record);
}

// Returns a copy of the ids because DestroyWindow erases from the map being searched here. It
// compares the owner field, so it also finds owned windows with a caption, which are in no pop-up
// list.
std::vector<WindowId> OwnedBy(WindowId owner) {
    std::vector<WindowId> owned;
    for (const auto& [id, record] : State().windows) {
        if (record->owner == owner) {
            owned.push_back(id);
        }
    }
    return owned;
}

// Sends WM_DESTROY to the window and then to each child, forgetting each as it goes.
void DestroyTree(const RecordPointer& record) {
    core::CallProcedure(record, WM_DESTROY, 0, 0);
    // Copied after WM_DESTROY, so children that the handler added or removed are accounted for,
    // and because unlinking a child can change the parent's own list during the loop.
    const std::vector<WindowId> children = record->children;
    for (WindowId child : children) {
        // An earlier handler may already have destroyed this child or begun to. Clearing isAlive
        // before descending makes a DestroyWindow call from the child's own handler answer false
        // instead of starting over.
        if (RecordPointer childRecord = FindShared(child); childRecord && childRecord->isAlive) {
            childRecord->isAlive = false;
            DestroyTree(childRecord);
        }
    }
    // Comes last, so the window's id is still in the map while its children handle WM_DESTROY.
    Unlink(*record);
}

void DropFocusAndCapture(WindowId window) {
    auto& state = State();
    if (state.focus != NO_WINDOW && IsInTree(window, state.focus)) {
        state.focus = NO_WINDOW;
    }
    if (state.capture != NO_WINDOW && IsInTree(window, state.capture)) {
        state.capture = NO_WINDOW;
    }
}

void ApplyShowState(WindowRecord& record, ShowCommand command) {
    switch (command) {
    case ShowCommand::Minimised:
        record.state = ShowState::Minimised;
        break;
    case ShowCommand::Maximised:
        record.state = ShowState::Maximised;
        break;
    case ShowCommand::Normal:
        record.state = ShowState::Normal;
        break;
    // Hide and Show leave the state alone, so a maximised window that is hidden and shown again
    // comes back maximised.
    default:
        break;
    }
}

} // namespace

// --- Classes -----------------------------------------------------------------------------------

PlatformStatus RegisterWindowClass(WindowClass windowClass) {
    if (TryState() == nullptr) {
        return NotStarted();
    }
    if (windowClass.name.empty() || !windowClass.procedure) {
        return core::MakeError(PlatformErrorCode::BadArguments,
                               "a window class needs a name and a procedure");
    }
    auto& classes = State().classes;
    if (classes.contains(windowClass.name)) {
        return core::MakeError(PlatformErrorCode::ClassExists,
                               "the window class " + windowClass.name + " is registered already");
    }
    // Copied first because the next lines move the class, name included, into its record.
    std::string name = windowClass.name;
    auto record = std::make_shared<core::ClassRecord>();
    record->windowClass = std::move(windowClass);
    classes.emplace(std::move(name), std::move(record));
    return PlatformStatus::Ok();
}

PlatformStatus UnregisterWindowClass(std::string_view name) {
    if (TryState() == nullptr) {
        return NotStarted();
    }
    auto& classes = State().classes;
    auto found = classes.find(name);
    if (found == classes.end()) {
        return core::MakeError(PlatformErrorCode::NoSuchClass,
                               "no window class " + std::string(name) + " is registered");
    }
    // Window records share the class record, but the class must stay registered under its name as
    // long as one of them is counted.
    if (found->second->windowCount > 0) {
        return core::MakeError(PlatformErrorCode::ClassInUse,
                               "windows of the class " + std::string(name) + " still exist");
    }
    classes.erase(found);
    return PlatformStatus::Ok();
}

bool IsWindowClassRegistered(std::string_view name) {
    return TryState() != nullptr && State().classes.contains(name);
}

// --- Creation and destruction ------------------------------------------------------------------

PlatformResult<WindowId> CreateWindow(const WindowCreation& creation) {
    if (TryState() == nullptr) {
        return NotStarted();
    }
    auto cls = State().classes.find(creation.className);
    if (cls == State().classes.end()) {
        return core::MakeError(PlatformErrorCode::NoSuchClass, "no window class " +
                                                                   std::string(creation.className) +
                                                                   " is registered");
    }
    PlatformResult<WindowKind> kind = KindFor(creation);
    if (!kind) {
        return kind.Error();
    }
    RecordPointer record = MakeRecord(creation, cls->second, kind.Value());
    if (record->kind == WindowKind::TopLevel) {
        if (PlatformStatus attached = AttachHost(*record); !attached) {
            return attached.Error();
        }
    }
    // The record must be in the map before WM_CREATE, since the procedure will use the new id, for
    // example in SetWindowData.
    State().windows.emplace(record->id, record);
    Link(*record);
    const WindowId id = record->id;
    // The procedure gets the address of the caller's creation structure as lParam. Its text
    // members are views, so a handler that needs them later must copy them.
    const LResult created =
        core::CallProcedure(record, WM_CREATE, 0, reinterpret_cast<LParam>(&creation));
    if (created == -1) {
        // The window is already linked, so a refusal takes the full destruction path and the
        // procedure also receives WM_DESTROY. If the handler destroyed the window itself, this
        // call just answers false.
        DestroyWindow(id);
        return core::MakeError(PlatformErrorCode::CreationRefused,
                               "the window procedure refused the creation");
    }
    if (IsWindow(id)) {
        SendSizeAndMove(record);
    }
    // Covers destruction in WM_CREATE as well as in WM_SIZE or WM_MOVE; the caller gets an error
    // and not an id that names nothing.
    if (!IsWindow(id)) {
        return core::MakeError(PlatformErrorCode::NoSuchWindow,
                               "the window was destroyed while it was being created");
    }
    // Showing comes after the first size and position messages, so the procedure can lay out its
    // contents before it becomes visible.
    if ((creation.style & WS_VISIBLE) != 0) {
        ShowAtCreation(*record);
    }
    return id;
}

bool DestroyWindow(WindowId window) {
    RecordPointer record = FindShared(window);
    if (record == nullptr || !record->isAlive) {
        return false;
    }
    // Cleared before anything else runs, so a second call for the same window, from a handler or
    // through an owned window, returns false at the check above.
    record->isAlive = false;
    for (WindowId owned : OwnedBy(window)) {
        DestroyWindow(owned);
    }
    if (record->isVisible) {
        core::MarkFrameDirty(*record);
    }
    DropFocusAndCapture(window);
    DestroyTree(record);
    return true;
}

// Stays true while the window handles WM_DESTROY, because its record leaves the map only in
// Unlink.
bool IsWindow(WindowId window) {
    PlatformState* state = TryState();
    return state != nullptr && state->windows.contains(window);
}

// --- Relations ---------------------------------------------------------------------------------

WindowId GetParent(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr ? NO_WINDOW : record->parent;
}

WindowId GetOwner(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr ? NO_WINDOW : record->owner;
}

WindowId GetFirstChild(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr || record->children.empty() ? NO_WINDOW : record->children.front();
}

WindowId GetNextSibling(WindowId window) {
    // Only children have siblings here: a top-level window or pop-up has no parent, so the answer
    // is 0.
    WindowRecord* parent = Find(GetParent(window));
    if (parent == nullptr) {
        return NO_WINDOW;
    }
    auto at = std::find(parent->children.begin(), parent->children.end(), window);
    return at == parent->children.end() || std::next(at) == parent->children.end() ? NO_WINDOW
                                                                                   : *std::next(at);
}

// With duplicate control ids the child created first wins. A missing child also sets the last
// error to NoSuchControl; a missing parent sets nothing here.
WindowId GetChildById(WindowId parent, int32_t id) {
    WindowRecord* record = Find(parent);
    if (record == nullptr) {
        return NO_WINDOW;
    }
    for (WindowId child : record->children) {
        if (WindowRecord* childRecord = Find(child); childRecord && childRecord->controlId == id) {
            return child;
        }
    }
    core::SetLastError(PlatformErrorCode::NoSuchControl,
                       "window " + std::to_string(parent) + " has no child " + std::to_string(id));
    return NO_WINDOW;
}

std::optional<int32_t> GetWindowId(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr ? std::nullopt : std::optional<int32_t>(record->controlId);
}

WindowId GetRootWindow(WindowId window) {
    WindowRecord* record = Find(window);
    WindowRecord* root = record == nullptr ? nullptr : core::RootOf(*record);
    return root == nullptr ? NO_WINDOW : root->id;
}

std::optional<std::string> GetClassName(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr ? std::nullopt
                             : std::optional<std::string>(record->windowClass->windowClass.name);
}

std::optional<uint32_t> GetWindowStyle(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    // A visible child stored as 0x40000000 is reported as 0x50000000.
    return record->style | (record->isVisible ? WS_VISIBLE : 0);
}

// WS_VISIBLE in the argument is ignored; use ShowWindow for that. The window's kind was fixed at
// creation and does not follow the new bits.
bool SetWindowStyle(WindowId window, uint32_t style) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    record->style = style & ~WS_VISIBLE;
    return Invalidate(window);
}

// --- Data --------------------------------------------------------------------------------------

bool SetWindowData(WindowId window, std::unique_ptr<WindowData> data) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    record->data = std::move(data);
    return true;
}

WindowData* GetWindowData(WindowId window) {
    // A window being destroyed still answers its WM_DESTROY with its data.
    PlatformState* state = TryState();
    if (state == nullptr) {
        return nullptr;
    }
    auto found = state->windows.find(window);
    return found == state->windows.end() ? nullptr : found->second->data.get();
}

// --- Showing, moving, sizing -------------------------------------------------------------------

bool ShowWindow(WindowId window, ShowCommand command) {
    RecordPointer record = FindShared(window);
    if (record == nullptr) {
        return false;
    }
    const bool wasVisible = record->isVisible;
    const bool show = command != ShowCommand::Hide;
    // Must precede the host call, which passes on the state chosen here.
    ApplyShowState(*record, command);
    record->isVisible = show;
    if (record->host.has_value()) {
        State().backend->ShowHostWindow(*record->host, show ? record->state : ShowState::Hidden);
    }
    core::MarkFrameDirty(*record);
    if (show && !wasVisible) {
        core::InvalidateTree(*record);
    }
    // The message is sent only when visibility changes; going from normal to maximised while shown
    // updates the host window but sends no WM_SHOWWINDOW.
    if (show != wasVisible) {
        core::CallProcedure(record, WM_SHOWWINDOW, show ? 1 : 0, 0);
    }
    record->wasShown = record->wasShown || show;
    return wasVisible;
}

// Climbs through parents and owners, and a hidden one anywhere on the way makes the answer false.
// The climb stops at the first top-level window, so the owner of a captioned window is not
// consulted.
bool IsWindowVisible(WindowId window) {
    WindowRecord* record = Find(window);
    while (record != nullptr) {
        if (!record->isVisible) {
            return false;
        }
        if (record->kind == WindowKind::TopLevel) {
            return true;
        }
        record = Find(record->kind == WindowKind::Child ? record->parent : record->owner);
    }
    return false;
}

std::optional<ShowState> GetShowState(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    // Looks only at the window's own flag; a shown child of a hidden parent still reports its
    // state.
    return record->isVisible ? record->state : ShowState::Hidden;
}

bool MoveWindow(WindowId window, Rect rect, Redraw redraw) {
    RecordPointer record = FindShared(window);
    if (record == nullptr) {
        return false;
    }
    const Rect old = record->rect;
    // An unchanged rectangle sends no messages, but the requested repaint still happens.
    if (old == rect) {
        return redraw == Redraw::Yes ? Invalidate(window) : true;
    }
    core::MarkFrameDirty(*record);
    record->rect = rect;
    const Size client = record->ClientSize();
    // Size and position are compared separately. From (0, 0)-(100, 50) to (10, 0)-(110, 50) the
    // width stays 100, so only WM_MOVE is sent.
    const bool sized = old.Width() != rect.Width() || old.Height() != rect.Height();
    // Done before WM_SIZE, so whatever the handler draws lands on a surface of the new size. A
    // record without a surface yet has nothing to resize.
    if (sized && record->surface != nullptr) {
        record->surface->Resize(client.width, client.height,
                                record->windowClass->windowClass.background);
    }
    if (record->host.has_value()) {
        State().backend->SetHostWindowRect(*record->host, ContentRect(*record));
    }
    core::MarkFrameDirty(*record);
    if (sized) {
        core::CallProcedure(
            record, WM_SIZE, SizeKind(*record),
            MakeLong(static_cast<uint16_t>(client.width), static_cast<uint16_t>(client.height)));
    }
    if (IsWindow(window) && (old.left != rect.left || old.top != rect.top)) {
        const Point at = MovePoint(*record);
        core::CallProcedure(record, WM_MOVE, 0, MakePointParam(at.x, at.y));
    }
    // A handler may have destroyed the window, so without a redraw the answer is whether it still
    // exists.
    return redraw == Redraw::Yes ? Invalidate(window) : IsWindow(window);
}

std::optional<Rect> GetWindowRect(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    if (record->kind == WindowKind::TopLevel) {
        return record->rect;
    }
    // A child or pop-up has no frame offset, so its client corner is also its outer corner.
    const std::optional<Point> topLeft = ClientToScreen(window, {0, 0});
    if (!topLeft) {
        return std::nullopt;
    }
    return Rect::FromSize(topLeft->x, topLeft->y, record->rect.Width(), record->rect.Height());
}

std::optional<Rect> GetClientRect(WindowId window) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    const Size client = record->ClientSize();
    return Rect{0, 0, client.width, client.height};
}

std::optional<Point> ClientToScreen(WindowId window, Point point) {
    WindowRecord* record = Find(window);
    WindowRecord* root = record == nullptr ? nullptr : core::RootOf(*record);
    if (root == nullptr) {
        return std::nullopt;
    }
    // Adds the root's client corner on the screen, the window's offset inside the root and the
    // point. With the root's client at (104, 73) and a child at (10, 20), the child's point (1, 2)
    // becomes (115, 95).
    const Point base = core::RootClientOnScreen(*root);
    const Point offset = core::OffsetInRoot(*record);
    return Point{base.x + offset.x + point.x, base.y + offset.y + point.y};
}

std::optional<Point> ScreenToClient(WindowId window, Point point) {
    const std::optional<Point> origin = ClientToScreen(window, {0, 0});
    if (!origin) {
        return std::nullopt;
    }
    return Point{point.x - origin->x, point.y - origin->y};
}

// --- Enabling and focus ------------------------------------------------------------------------

bool EnableWindow(WindowId window, bool enable) {
    RecordPointer record = FindShared(window);
    if (record == nullptr) {
        return false;
    }
    const bool wasDisabled = !record->IsEnabled();
    // Nothing changes when the window is already in the wanted state, so no WM_ENABLE goes out.
    if (wasDisabled == !enable) {
        return wasDisabled;
    }
    // The style changes before the focus is taken away, so a WM_KILLFOCUS handler that tries to
    // give the focus back to this window is refused.
    record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    if (!enable) {
        auto& state = State();
        // A focused control inside the disabled window loses the focus too, with its WM_KILLFOCUS;
        // a focused pop-up that the window owns keeps it.
        if (state.focus != NO_WINDOW && IsInTree(window, state.focus)) {
            SetFocus(NO_WINDOW);
        }
        if (state.capture != NO_WINDOW && IsInTree(window, state.capture)) {
            ReleaseCapture();
        }
    }
    core::CallProcedure(record, WM_ENABLE, enable ? 1 : 0, 0);
    Invalidate(window);
    return wasDisabled;
}

bool IsWindowEnabled(WindowId window) {
    WindowRecord* record = Find(window);
    return record != nullptr && record->IsEnabled();
}

WindowId SetFocus(WindowId window) {
    if (TryState() == nullptr) {
        return NO_WINDOW;
    }
    auto& state = State();
    WindowRecord* record = window == NO_WINDOW ? nullptr : Find(window);
    if (window != NO_WINDOW && (record == nullptr || !record->IsEnabled())) {
        if (record != nullptr) {
            core::SetLastError(PlatformErrorCode::BadArguments,
                               "a disabled window cannot take the focus");
        }
        // The same 0 also means that no window had the focus before; for a disabled window the
        // last error tells the two apart.
        return NO_WINDOW;
    }
    const WindowId old = state.focus;
    if (old == window) {
        return old;
    }
    // Set before either message, so GetFocus inside the WM_KILLFOCUS handler already answers the
    // new window.
    state.focus = window;
    if (record != nullptr) {
        if (WindowRecord* root = core::RootOf(*record)) {
            // The root remembers which window inside it last took the focus. This is written
            // before the messages because a handler could destroy the record.
            root->lastFocus = window;
        }
    }
    if (IsWindow(old)) {
        SendMessage(old, WM_KILLFOCUS, window, 0);
    }
    // The WM_KILLFOCUS handler may move the focus again. If it goes from 5 to 6 and the handler of
    // 5 sets it to 7, window 6 gets no WM_SETFOCUS from this call.
    if (window != NO_WINDOW && state.focus == window) {
        SendMessage(window, WM_SETFOCUS, old, 0);
    }
    // Reports the focus as it stands after the handlers, which need not be the window asked for.
    core::OnFocusChanged(old, state.focus);
    return old;
}

WindowId GetFocus() {
    PlatformState* state = TryState();
    return state == nullptr ? NO_WINDOW : state->focus;
}

WindowId SetCapture(WindowId window) {
    if (TryState() == nullptr || Find(window) == nullptr) {
        return NO_WINDOW;
    }
    const WindowId old = State().capture;
    State().capture = window;
    // Capturing again with the same window sends nothing; otherwise the old holder learns the new
    // one from lParam.
    if (old != NO_WINDOW && old != window) {
        SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LParam>(window));
    }
    return old;
}

void ReleaseCapture() {
    if (TryState() == nullptr || State().capture == NO_WINDOW) {
        return;
    }
    const WindowId old = State().capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again returns at the
    // first check instead of recursing.
    State().capture = NO_WINDOW;
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
}

WindowId GetCapture() {
    PlatformState* state = TryState();
    return state == nullptr ? NO_WINDOW : state->capture;
}

bool IsKeyDown(uint32_t virtualKey) {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return false;
    }
    // Shift, Control and Alt come from the current modifier bits; other keys are looked up in the
    // set of keys held down.
    switch (virtualKey) {
    case VK_SHIFT:
        return (state->currentModifiers & MK_SHIFT) != 0;
    case VK_CONTROL:
        return (state->currentModifiers & MK_CONTROL) != 0;
    case VK_MENU:
        return (state->currentModifiers & MODIFIER_ALT) != 0;
    default:
        return state->keysDown.contains(virtualKey);
    }
}

// --- Text and font -----------------------------------------------------------------------------

bool SetWindowText(WindowId window, std::string_view text) {
    const std::optional<LResult> result = SendMessage(window, WM_SETTEXT, 0, TextParam(text));
    // The procedure decides: an answer of 0 to WM_SETTEXT counts as failure, just as a missing
    // window does.
    return result.has_value() && *result != 0;
}

std::optional<std::string> GetWindowText(WindowId window) {
    std::string text;
    // The procedure writes into the local string during the call. Its result is not examined, so
    // only a missing window gives an empty optional, while a window without text gives an empty
    // string.
    if (!SendMessage(window, WM_GETTEXT, 0, TextBufferParam(text))) {
        return std::nullopt;
    }
    return text;
}

bool SetWindowFont(WindowId window, const Font& font) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return false;
    }
    // Only this window's font changes; its children keep the fonts in their own records.
    record->font = font;
    return Invalidate(window);
}

Font GetWindowFont(WindowId window) {
    WindowRecord* record = Find(window);
    return record == nullptr ? Font{} : record->font;
}

namespace core {

// Climbs from child to parent and from pop-up to owner until a top-level window is reached; null
// when a link on the way no longer resolves, so callers must test the result.
WindowRecord* RootOf(WindowRecord& record) {
    WindowRecord* current = &record;
    while (current != nullptr && current->kind != WindowKind::TopLevel) {
        current = Find(current->kind == WindowKind::Child ? current->parent : current->owner);
    }
    return current;
}

// Sums the rectangle corners up to the root, whose own client corner counts as (0, 0). A control
// at (10, 20) in a pop-up at (30, 40) lies at (40, 60). A parent or owner that is not found adds
// nothing.
Point OffsetInRoot(const WindowRecord& record) {
    if (record.kind == WindowKind::TopLevel) {
        return {};
    }
    WindowRecord* base = Find(record.kind == WindowKind::Child ? record.parent : record.owner);
    const Point above = base == nullptr ? Point{} : OffsetInRoot(*base);
    return {above.x + record.rect.left, above.y + record.rect.top};
}

// Meant for a top-level record only, since only its rectangle is in screen coordinates.
Point RootClientOnScreen(const WindowRecord& root) {
    const Point offset = root.ClientOffset();
    return {root.rect.left + offset.x, root.rect.top + offset.y};
}

} // namespace core

} // namespace pb
