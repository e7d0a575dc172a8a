/*
 * Plays the user for a window system without a display. Input methods turn their arguments into
 * host events and queue them in the backend, so nothing reacts until RunUntilIdle takes the
 * resulting messages, hands them to the pump and composes the frames. The reading methods look at
 * those composed frames, which makes the order inject, run, read. Callers name windows by
 * WindowId, and HostOf translates that into the id the backend works with.
 */
#include "platform/headless/HeadlessDriver.h"

#include "platform/Dialog.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace pb::headless {

namespace {

// More messages than any screen needs for one burst of input: a loop that feeds itself.
constexpr int32_t MESSAGE_LIMIT = 1'000'000;

// The session takes ownership of the backend. The raw pointer is only borrowed, and lets the
// driver reach the members that the Backend interface does not have.
std::unique_ptr<pb::Backend> MakeBackend(Size screen, HeadlessBackend*& raw) {
    auto backend = std::make_unique<HeadlessBackend>(screen);
    raw = backend.get();
    return backend;
}

// Starts at the window itself and climbs through its parents, so the nearest dialog wins when
// dialogs are nested. A message without a window gives NO_WINDOW at once.
WindowId DialogOwning(WindowId window) {
    for (WindowId at = window; at != NO_WINDOW; at = GetParent(at)) {
        if (IsDialog(at)) {
            return at;
        }
    }
    return NO_WINDOW;
}

} // namespace

// backend_ must stay declared before session_: members are initialised in that order, and
// MakeBackend writes backend_ while session_ is built. The other way round, the nullptr would
// overwrite the pointer.
HeadlessDriver::HeadlessDriver(Size screen)
    : backend_(nullptr), session_(MakeBackend(screen, backend_)) {
    SetDrawRecording(true);
}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::DefaultPump(Message& message) {
    // A true answer means the dialog has already dealt with the message, so dispatching it as well
    // would handle it twice.
    if (const WindowId dialog = DialogOwning(message.window);
        dialog != NO_WINDOW && IsDialogMessage(dialog, message)) {
        return;
    }
    TranslateMessage(message);
    DispatchMessage(message);
}

int32_t HeadlessDriver::RunUntilIdle() {
    int32_t handled = 0;
    for (Message message; handled < MESSAGE_LIMIT;) {
        // An empty queue is not yet idle. The pending checks come after composing, so whatever was
        // queued in the meantime is still handled before this returns.
        if (!PeekMessage(message, PeekRemove::Yes)) {
            ComposeAndPresentFrames();
            if (!backend_->HasPendingEvents() && !HasPendingMessages()) {
                return handled;
            }
            continue;
        }
        // The quit message is neither pumped nor counted: a quit after five messages answers 5.
        // The code is kept in later runs until another quit replaces it.
        if (message.message == WM_QUIT) {
            quitCode_ = static_cast<int32_t>(message.wParam);
            break;
        }
        if (pump_) {
            pump_(message);
        } else {
            DefaultPump(message);
        }
        ++handled;
    }
    // A quit leaves the loop with the count still below the limit, so only a loop that used up the
    // limit is reported.
    if (handled >= MESSAGE_LIMIT) {
        backend_->ReportStall("the messages never run out: a message loop feeds itself");
    }
    // Reached after a quit or a stall, so the frames can be read then too.
    ComposeAndPresentFrames();
    return handled;
}

void HeadlessDriver::SetIdleHook(HeadlessBackend::IdleHook hook) {
    backend_->SetIdleHook(std::move(hook));
}

void HeadlessDriver::SetStallHandler(HeadlessBackend::StallHandler handler) {
    backend_->SetStallHandler(std::move(handler));
}

// --- Input -------------------------------------------------------------------------------------

void HeadlessDriver::Inject(HostEvent event) {
    event.modifiers = event.modifiers | modifiers_;
    backend_->Inject(std::move(event));
}

// A window without a host window gives 0, and the input methods queue their event with that id
// instead of reporting an error.
HostWindowId HeadlessDriver::HostOf(WindowId topLevel) const {
    return GetHostWindow(topLevel).value_or(0);
}

// The part that all mouse events share; callers add the button, click count or wheel distance
// before they inject it.
HostEvent HeadlessDriver::MouseEvent(HostEventKind kind, WindowId topLevel, Point point) const {
    HostEvent event;
    event.kind = kind;
    event.host = HostOf(topLevel);
    event.point = point;
    return event;
}

void HeadlessDriver::MouseMove(WindowId topLevel, Point point) {
    Inject(MouseEvent(HostEventKind::MouseMove, topLevel, point));
}

void HeadlessDriver::MouseDown(WindowId topLevel, Point point, MouseButton button) {
    HostEvent event = MouseEvent(HostEventKind::MouseDown, topLevel, point);
    event.button = button;
    Inject(std::move(event));
}

void HeadlessDriver::MouseUp(WindowId topLevel, Point point, MouseButton button) {
    HostEvent event = MouseEvent(HostEventKind::MouseUp, topLevel, point);
    event.button = button;
    Inject(std::move(event));
}

void HeadlessDriver::Click(WindowId topLevel, Point point, MouseButton button) {
    MouseDown(topLevel, point, button);
    MouseUp(topLevel, point, button);
}

// Queues four events: a full ordinary click, then a press marked as the second click and its
// release. The second press is built here because MouseDown has no click count to pass.
void HeadlessDriver::DoubleClick(WindowId topLevel, Point point) {
    Click(topLevel, point);
    HostEvent second = MouseEvent(HostEventKind::MouseDown, topLevel, point);
    second.clicks = 2;
    Inject(std::move(second));
    MouseUp(topLevel, point);
}

// Passes through the midpoint so that the receiver sees movement on the way and not just a jump to
// the end. Halves are cut off: from (10, 10) to (21, 40) goes by way of (15, 25).
void HeadlessDriver::Drag(WindowId topLevel, Point from, Point to) {
    MouseDown(topLevel, from);
    MouseMove(topLevel, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    MouseMove(topLevel, to);
    MouseUp(topLevel, to);
}

void HeadlessDriver::Wheel(WindowId topLevel, Point point, int32_t notches) {
    HostEvent event = MouseEvent(HostEventKind::MouseWheel, topLevel, point);
    // All notches travel in one event, so 3 gives a single turn of 3 * WHEEL_DELTA.
    event.wheelDelta = notches * WHEEL_DELTA;
    Inject(std::move(event));
}

// Goes by way of screen coordinates, which works however deeply the control is nested. Empty when
// either conversion fails.
std::optional<Point> HeadlessDriver::ControlPointInTopLevel(WindowId control, Point point) {
    const std::optional<Point> screen = ClientToScreen(control, point);
    if (!screen) {
        return std::nullopt;
    }
    return ScreenToClient(GetRootWindow(control), *screen);
}

std::optional<Point> HeadlessDriver::ControlCentreInTopLevel(WindowId control) {
    const std::optional<Rect> client = GetClientRect(control);
    if (!client) {
        return std::nullopt;
    }
    // The client rectangle begins at (0, 0), so half its size is its centre: 75 by 23 gives (37,
    // 11).
    return ControlPointInTopLevel(control, {client->Width() / 2, client->Height() / 2});
}

// A missing control shows up as having no client area, and then nothing is queued. True says only
// that the click is queued, not that the control has reacted to it.
bool HeadlessDriver::ClickControl(WindowId dialog, int32_t id) {
    const WindowId control = GetDialogItem(dialog, id);
    const std::optional<Point> at = ControlCentreInTopLevel(control);
    if (!at) {
        return false;
    }
    Click(GetRootWindow(control), *at);
    return true;
}

bool HeadlessDriver::DoubleClickControl(WindowId dialog, int32_t id) {
    const WindowId control = GetDialogItem(dialog, id);
    const std::optional<Point> at = ControlCentreInTopLevel(control);
    if (!at) {
        return false;
    }
    DoubleClick(GetRootWindow(control), *at);
    return true;
}

// The target is the host that has the focus at the time of this call; a focus change while the
// queue is handled later does not redirect the event.
void HeadlessDriver::KeyDown(uint32_t virtualKey, uint32_t modifiers) {
    HostEvent event;
    event.kind = HostEventKind::KeyDown;
    event.host = backend_->FocusedHost();
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    Inject(std::move(event));
}

void HeadlessDriver::KeyUp(uint32_t virtualKey, uint32_t modifiers) {
    HostEvent event;
    event.kind = HostEventKind::KeyUp;
    event.host = backend_->FocusedHost();
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    Inject(std::move(event));
}

// With KEY_CONTROL and S this queues VK_CONTROL down, S down and S up, all carrying KEY_CONTROL,
// then VK_CONTROL up without it, because a key being released no longer counts as held.
void HeadlessDriver::PressKey(uint32_t virtualKey, uint32_t modifiers) {
    struct Held {
        uint32_t bit;
        uint32_t key;
    };
    constexpr Held HELD[] = {{KEY_CONTROL, VK_CONTROL}, {KEY_SHIFT, VK_SHIFT}, {KEY_ALT, VK_MENU}};
    for (const Held& held : HELD) {
        if ((modifiers & held.bit) != 0) {
            KeyDown(held.key, modifiers);
        }
    }
    KeyDown(virtualKey, modifiers);
    KeyUp(virtualKey, modifiers);
    for (const Held& held : HELD) {
        if ((modifiers & held.bit) != 0) {
            KeyUp(held.key, modifiers & ~held.bit);
        }
    }
}

// The whole text is one event without key presses, so code that waits for KeyDown needs PressKey
// instead. The text is copied because the event outlives the caller's view.
void HeadlessDriver::TypeText(std::string_view text) {
    HostEvent event;
    event.kind = HostEventKind::TextInput;
    event.host = backend_->FocusedHost();
    event.text = std::string(text);
    Inject(std::move(event));
}

// --- The host window ---------------------------------------------------------------------------

void HeadlessDriver::MoveHost(WindowId topLevel, Point clientTopLeft) {
    const HeadlessBackend::HostWindow* host = Host(topLevel);
    if (host == nullptr) {
        return;
    }
    // Only the position changes; the size is taken from what the backend holds now. ResizeHost
    // does the reverse and keeps the top left corner.
    const Rect content = Rect::FromSize(clientTopLeft.x, clientTopLeft.y, host->content.Width(),
                                        host->content.Height());
    backend_->ChangeByUser(HostOf(topLevel), HostEventKind::Moved, content);
}

void HeadlessDriver::ResizeHost(WindowId topLevel, Size client) {
    const HeadlessBackend::HostWindow* host = Host(topLevel);
    if (host == nullptr) {
        return;
    }
    const Rect content =
        Rect::FromSize(host->content.left, host->content.top, client.width, client.height);
    backend_->ChangeByUser(HostOf(topLevel), HostEventKind::Resized, content);
}

// This and the next state changes call the backend directly instead of queueing an event through
// Inject.
void HeadlessDriver::MinimiseHost(WindowId topLevel) {
    backend_->ShowHostWindow(HostOf(topLevel), ShowState::Minimised);
}

void HeadlessDriver::MaximiseHost(WindowId topLevel) {
    backend_->ShowHostWindow(HostOf(topLevel), ShowState::Maximised);
}

void HeadlessDriver::RestoreHost(WindowId topLevel) {
    backend_->ShowHostWindow(HostOf(topLevel), ShowState::Normal);
}

void HeadlessDriver::ActivateHost(WindowId topLevel) {
    backend_->ActivateHostWindow(HostOf(topLevel));
}

void HeadlessDriver::DeactivateHost(WindowId topLevel) {
    backend_->DeactivateHostWindow(HostOf(topLevel));
}

void HeadlessDriver::ExposeHost(WindowId topLevel) {
    HostEvent event;
    event.kind = HostEventKind::Exposed;
    event.host = HostOf(topLevel);
    Inject(std::move(event));
}

// Only queues the request: the window still exists when this returns, and its own handling decides
// what follows during RunUntilIdle.
void HeadlessDriver::CloseHost(WindowId topLevel) {
    HostEvent event;
    event.kind = HostEventKind::CloseRequested;
    event.host = HostOf(topLevel);
    Inject(std::move(event));
}

// --- Reading -----------------------------------------------------------------------------------

std::optional<Rgb> HeadlessDriver::PixelAt(WindowId topLevel, Point client) const {
    const Surface* frame = GetComposedFrame(topLevel);
    if (frame == nullptr || !frame->Bounds().Contains(client)) {
        return std::nullopt;
    }
    return frame->GetPixel(client.x, client.y);
}

// Composes the window afresh and compares it with the kept frame. Sizes are compared first because
// the pixels are compared as one flat run, in which 20 by 10 and 10 by 20 could look equal. A
// missing frame on either side gives false.
bool HeadlessDriver::IsFrameAsComposedWhole(WindowId topLevel) const {
    const Surface* kept = GetComposedFrame(topLevel);
    const std::optional<Surface> whole = ComposeWholeFrame(topLevel);
    return kept != nullptr && whole.has_value() && kept->Width() == whole->Width() &&
           kept->Height() == whole->Height() && std::ranges::equal(kept->Pixels(), whole->Pixels());
}

std::optional<Rgb> HeadlessDriver::WholeWindowPixelAt(WindowId topLevel, Point wholeWindow) const {
    // WS_CAPTION consists of more than one bit, so the whole mask must match; a window with just a
    // border has part of it but no caption.
    const bool hasCaption = (GetWindowStyle(topLevel).value_or(0) & WS_CAPTION) == WS_CAPTION;
    const Point offset = hasCaption ? CLIENT_OFFSET : Point{};
    // With a caption, (10, 30) reads client (6, 7), while (10, 5) becomes (6, -18), which lies
    // outside the frame and gives empty.
    return PixelAt(topLevel, {wholeWindow.x - offset.x, wholeWindow.y - offset.y});
}

PlatformStatus HeadlessDriver::SaveFramePng(WindowId topLevel, const std::string& path) const {
    const Surface* frame = GetComposedFrame(topLevel);
    if (frame == nullptr) {
        return PlatformError{PlatformErrorCode::NoSuchWindow, "no frame of that window"};
    }
    // Callers see only platform errors, so the graphics error is wrapped and its message kept.
    if (GraphicsStatus saved = SavePng(*frame, path); !saved) {
        return PlatformError{PlatformErrorCode::BackendFailed, saved.Error().message};
    }
    return PlatformStatus::Ok();
}

// The record belongs to the backend. MoveHost and ResizeHost rely on null here to ignore a window
// without a host.
const HeadlessBackend::HostWindow* HeadlessDriver::Host(WindowId topLevel) const {
    return backend_->FindHost(HostOf(topLevel));
}

} // namespace pb::headless
