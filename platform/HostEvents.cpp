/*
 * Drains the backend's host events and turns them into window messages, mostly by appending to the
 * shared queue for later dispatch. An event is first matched to the top-level record that has its
 * host window; without a match it is dropped. Mouse events then go to the capture or the window
 * hit, and keys and text to the focus. Moves, resizes and focus changes also update the window
 * records. Focus changes are the exception to queuing: they call SetFocus or SendMessage directly,
 * so handlers may run in the middle of a pump.
 */
#include "platform/Backend.h"
#include "platform/DialogInternal.h"
#include "platform/PlatformState.h"
#include "platform/Window.h"
#include "platform/graphics/Utf8.h"

namespace pb {

namespace {

uint32_t ModifierBits(uint32_t keyModifiers) {
    return ((keyModifiers & KEY_SHIFT) != 0 ? MK_SHIFT : 0) |
           ((keyModifiers & KEY_CONTROL) != 0 ? MK_CONTROL : 0) |
           ((keyModifiers & KEY_ALT) != 0 ? MODIFIER_ALT : 0);
}

// A button other than right or middle counts as left, the same rule as in ButtonMessage, so the
// flag and the message always agree.
WParam ButtonBit(MouseButton button) {
    switch (button) {
    case MouseButton::Right:
        return MK_RBUTTON;
    case MouseButton::Middle:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

MessageId ButtonMessage(const HostEvent& event, WindowId target) {
    const bool isDown = event.kind == HostEventKind::MouseDown;
    switch (event.button) {
    case MouseButton::Right:
        return isDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle:
        return isDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        break;
    }
    if (!isDown) {
        return WM_LBUTTONUP;
    }
    // Only left presses can become double clicks, and only for a class with CS_DBLCLKS. A third
    // quick press (clicks = 3) is reported as a double click too.
    const WindowRecord* record = Find(target);
    const bool wantsDouble =
        record != nullptr && (record->windowClass->windowClass.style & CS_DBLCLKS) != 0;
    return event.clicks >= 2 && wantsDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

// Time and modifiers come from the event, but the point is State().lastPointer, so DeliverMouse
// must store the new pointer position before it queues.
void Queue(WindowId window, MessageId message, WParam wParam, LParam lParam,
           const HostEvent& event) {
    Message queued;
    queued.window = window;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    queued.time = event.time;
    queued.point = State().lastPointer;
    queued.modifiers = ModifierBits(event.modifiers);
    State().queue.push_back(queued);
}

void DeliverMouse(WindowRecord& root, const HostEvent& event) {
    PlatformState& state = State();
    const Point screen = core::RootClientOnScreen(root);
    state.lastPointer = {screen.x + event.point.x, screen.y + event.point.y};
    const WindowId target =
        state.capture != NO_WINDOW ? state.capture : core::HitTest(root, event.point);
    // The mask changes before the target is checked, so a release over no window still clears its
    // bit. It also means a press carries its own flag and a release no longer does.
    if (event.kind == HostEventKind::MouseDown) {
        state.mouseButtons |= ButtonBit(event.button);
    } else if (event.kind == HostEventKind::MouseUp) {
        state.mouseButtons &= ~ButtonBit(event.button);
    }
    const std::optional<Point> local = ScreenToClient(target, state.lastPointer);
    if (target == NO_WINDOW || !local) {
        return;
    }
    // The low byte keeps MK_SHIFT and MK_CONTROL: a left press with Shift held gives 0x0001 |
    // 0x0004 = 0x0005.
    const WParam flags = state.mouseButtons | (ModifierBits(event.modifiers) & 0xFF);
    const LParam at = MakePointParam(local->x, local->y);
    switch (event.kind) {
    case HostEventKind::MouseMove:
        Queue(target, WM_MOUSEMOVE, flags, at, event);
        break;
    case HostEventKind::MouseWheel:
        // The delta keeps its sign through the 16-bit cast: -120 becomes 0xFF88 in the high word,
        // and SignedHiWord reads -120 again.
        Queue(target, WM_MOUSEWHEEL,
              static_cast<WParam>(
                  MakeLong(static_cast<uint16_t>(flags), static_cast<uint16_t>(event.wheelDelta))),
              at, event);
        break;
    default:
        Queue(target, ButtonMessage(event, target), flags, at, event);
        break;
    }
}

// Keys go to the focus, or to the active window when nothing has the focus.
WindowId KeyTarget(const WindowRecord& root) {
    const PlatformState& state = State();
    // The focus is shared by all top-level windows, so a key arriving at this host window may go
    // to a control of another one.
    WindowId target = state.focus != NO_WINDOW ? state.focus : root.id;
    const WindowRecord* record = Find(target);
    // A disabled target drops the key; it does not fall back to the root.
    return record != nullptr && record->IsEnabled() ? target : NO_WINDOW;
}

void DeliverKey(const WindowRecord& root, const HostEvent& event) {
    const WindowId target = KeyTarget(root);
    PlatformState& state = State();
    // Key state is recorded even when no window can take the message, so a release is not missed
    // and the key left marked as down.
    if (event.kind == HostEventKind::KeyDown) {
        state.keysDown.insert(event.virtualKey);
    } else {
        state.keysDown.erase(event.virtualKey);
    }
    if (target == NO_WINDOW) {
        return;
    }
    // The low word is a repeat count of 1, and bit 30 says the key was already down: 0x40000001
    // for a repeat, 1 for a first press.
    const LParam repeat = event.isRepeat ? (LParam{1} << 30) | 1 : 1;
    if (event.kind == HostEventKind::KeyDown) {
        Queue(target, WM_KEYDOWN, event.virtualKey, repeat, event);
    } else {
        // A release sets bits 30 and 31 besides the count: 0xC0000001.
        Queue(target, WM_KEYUP, event.virtualKey, (LParam{3} << 30) | 1, event);
    }
}

void DeliverText(const WindowRecord& root, const HostEvent& event) {
    const WindowId target = KeyTarget(root);
    if (target == NO_WINDOW) {
        return;
    }
    // One message per code point, not per byte: the two bytes C3 A9 give a single WM_CHAR of 0xE9.
    for (Utf8Reader reader(event.text); !reader.AtEnd();) {
        Queue(target, WM_CHAR, static_cast<WParam>(reader.Next()), 1, event);
    }
}

// The host reports the content area, while root.rect includes the frame. With an offset of (4, 24)
// and a frame of 4, content (100, 100, 300, 200) becomes (96, 76, 304, 204).
Rect OuterFromContent(const WindowRecord& root, const Rect& content) {
    const Point offset = root.ClientOffset();
    const int32_t frame = root.HasCaption() ? FRAME_WIDTH : 0;
    return {content.left - offset.x, content.top - offset.y, content.right + frame,
            content.bottom + frame};
}

LParam SizeParam(const Size& size) {
    return MakeLong(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height));
}

void DeliverMoved(WindowRecord& root, const HostEvent& event) {
    const Rect outer = OuterFromContent(root, event.rect);
    // A report of the position already stored queues nothing.
    if (outer.left == root.rect.left && outer.top == root.rect.top) {
        return;
    }
    // Only the position is taken here; size changes are left to DeliverResized, which also resizes
    // the surface.
    root.rect = Rect::FromSize(outer.left, outer.top, root.rect.Width(), root.rect.Height());
    const Point client = core::RootClientOnScreen(root);
    Queue(root.id, WM_MOVE, 0, MakePointParam(client.x, client.y), event);
}

void DeliverResized(WindowRecord& root, const HostEvent& event) {
    // Minimising changes only the state. The old rectangle and surface stay, and a later restore
    // to the same rectangle still passes the check below because the state differs.
    if (event.state == ShowState::Minimised) {
        if (root.state != ShowState::Minimised) {
            root.state = ShowState::Minimised;
            Queue(root.id, WM_SIZE, SIZE_MINIMIZED, 0, event);
        }
        return;
    }
    const Rect outer = OuterFromContent(root, event.rect);
    if (outer == root.rect && event.state == root.state) {
        return;
    }
    // Must be worked out before root.rect is overwritten; maximising, for example, can change
    // place and size in one event.
    const bool moved = outer.left != root.rect.left || outer.top != root.rect.top;
    root.rect = outer;
    root.state = event.state;
    const Size client = root.ClientSize();
    // The surface is resized before WM_SIZE is queued, so its handler finds the new size.
    core::SurfaceOf(root)->Resize(client.width, client.height,
                                  root.windowClass->windowClass.background);
    Queue(root.id, WM_SIZE, root.state == ShowState::Maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
          SizeParam(client), event);
    if (moved) {
        const Point at = core::RootClientOnScreen(root);
        Queue(root.id, WM_MOVE, 0, MakePointParam(at.x, at.y), event);
    }
    Invalidate(root.id);
    core::MarkFrameDirty(root);
}

// The modal dialog with a host of its own (a message box) that runs over a disabled window of
// this root, its owner; null when none does.
WindowRecord* ModalBoxOver(const WindowRecord& root) {
    for (auto& [id, record] : State().windows) {
        const core::DialogData* data = core::FindDialogData(id);
        // Pop-ups drawn into their owner's host window are passed over, as are dialogs already
        // ended. The owner may be any disabled window under this root, not just the root itself.
        if (record->kind == WindowKind::TopLevel && id != root.id && data != nullptr &&
            data->isModal && !data->isEnded && record->host.has_value() &&
            GetRootWindow(record->owner) == root.id && !IsWindowEnabled(record->owner)) {
            return record.get();
        }
    }
    return nullptr;
}

void DeliverFocusGained(WindowRecord& root, const HostEvent& event) {
    PlatformState& state = State();
    state.activeRoot = root.id;
    Queue(root.id, WM_ACTIVATE, WA_ACTIVE, MakeLong(0, root.state == ShowState::Minimised ? 1 : 0),
          event);
    // As when a window closing over it uncovered it: a paint follows.
    Invalidate(root.id);
    // The owner of a running box is disabled, and activating it activates the box: the box is
    // brought forward and takes the focus, so its keys reach it even where the host keeps the
    // keyboard on this window.
    if (WindowRecord* box = ModalBoxOver(root)) {
        state.backend->ActivateHostWindow(*box->host);
        SendMessage(box->id, WM_SETFOCUS, NO_WINDOW, 0);
        // Returning here keeps the remembered focus of the disabled owner from taking the keyboard
        // from the box.
        return;
    }
    const WindowId remembered = root.lastFocus;
    // Focus already inside this window is left alone. The control remembered by DeliverFocusLost
    // gets it back only if it is enabled and still belongs to this root.
    if (GetRootWindow(state.focus) != root.id && IsWindowEnabled(remembered) &&
        GetRootWindow(remembered) == root.id) {
        SetFocus(remembered);
    }
}

void DeliverFocusLost(WindowRecord& root, const HostEvent& event) {
    PlatformState& state = State();
    // When another window's gain was delivered first, activeRoot already names that window and
    // must stay.
    if (state.activeRoot == root.id) {
        state.activeRoot = NO_WINDOW;
    }
    Queue(root.id, WM_ACTIVATE, WA_INACTIVE, 0, event);
    if (state.focus != NO_WINDOW && GetRootWindow(state.focus) == root.id) {
        const WindowId focus = state.focus;
        SetFocus(NO_WINDOW);
        // SetFocus sends WM_KILLFOCUS, whose handler may destroy the window, so the record is
        // looked up again instead of using root. The focus was saved beforehand because the call
        // clears it.
        if (WindowRecord* still = Find(root.id)) {
            still->lastFocus = focus;
        }
    }
}

WindowRecord* RootOfHost(HostWindowId host) {
    for (auto& [id, record] : State().windows) {
        if (record->host == host) {
            return record.get();
        }
    }
    return nullptr;
}

void Deliver(const HostEvent& event) {
    WindowRecord* root = RootOfHost(event.host);
    if (root == nullptr) {
        return;
    }
    switch (event.kind) {
    case HostEventKind::MouseMove:
    case HostEventKind::MouseDown:
    case HostEventKind::MouseUp:
    case HostEventKind::MouseWheel:
        DeliverMouse(*root, event);
        break;
    case HostEventKind::KeyDown:
    case HostEventKind::KeyUp:
        DeliverKey(*root, event);
        break;
    case HostEventKind::TextInput:
        DeliverText(*root, event);
        break;
    case HostEventKind::Moved:
        DeliverMoved(*root, event);
        break;
    case HostEventKind::Resized:
        DeliverResized(*root, event);
        break;
    case HostEventKind::FocusGained:
        DeliverFocusGained(*root, event);
        break;
    case HostEventKind::FocusLost:
        DeliverFocusLost(*root, event);
        break;
    case HostEventKind::Exposed:
        // No message is queued: WM_PAINT is generated from the invalid area once the queue is
        // empty.
        Invalidate(root->id);
        core::MarkFrameDirty(*root);
        break;
    case HostEventKind::CloseRequested:
        // Closing is only requested; the window lives on until its procedure handles the message.
        Queue(root->id, WM_CLOSE, 0, 0, event);
        break;
    }
}

} // namespace

// Each event is delivered before the next is polled. The count includes events that led to no
// message, and is 0 when there is no platform state.
int32_t PumpHostEvents() {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (HostEvent event; state->backend->PollEvent(event); ++count) {
        Deliver(event);
    }
    return count;
}

namespace core {

// Takes at most one event. True means one was taken, not that a message was queued. Unlike
// PumpHostEvents, it needs the platform state to exist.
bool PumpOneHostEvent() {
    HostEvent event;
    if (!State().backend->PollEvent(event)) {
        return false;
    }
    Deliver(event);
    return true;
}

} // namespace core

// Empty both for an unknown window and for one without a host window of its own.
std::optional<HostWindowId> GetHostWindow(WindowId topLevel) {
    WindowRecord* record = Find(topLevel);
    return record == nullptr ? std::nullopt : record->host;
}

} // namespace pb
