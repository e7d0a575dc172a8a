/*
 * Feeds window procedures from one shared queue: posted messages join its back, and PeekMessage
 * reads its front. PeekMessage sets the priority: queued messages come first, then the quit code,
 * then a paint made on the spot. GetMessage loops over it, presenting frames and waiting for the
 * backend while nothing is pending. A message loop passes what it takes to TranslateMessage, which
 * may put a character at the front of the queue, and then to DispatchMessage. SendMessage skips
 * the queue and calls the procedure at once.
 */
#include "platform/Backend.h"
#include "platform/PlatformState.h"
#include "platform/Window.h"

#include <string>
#include <utility>

namespace pb {

namespace {

// Both tests are inclusive ranges of message numbers, so WM_KEYUP counts too, while
// WM_CAPTURECHANGED (0x0215) lies above the mouse range. A new message numbered inside either
// range would count as input.
bool IsInputMessage(MessageId message) {
    return (message >= WM_KEYDOWN && message <= WM_CHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// The four named keys are matched before Ctrl is looked at, so Ctrl+Backspace still gives 8.
// Ctrl+C gives 'C' - 'A' + 1 = 3.
std::optional<WParam> ControlCharacter(const Message& message) {
    switch (message.wParam) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    const bool isControlHeld = (message.modifiers & MK_CONTROL) != 0;
    if (isControlHeld && message.wParam >= 'A' && message.wParam <= 'Z') {
        return message.wParam - 'A' + 1;
    }
    return std::nullopt;
}

// The wheel goes up the parents until one handles it.
LResult PassWheelToParent(WindowId window, WParam wParam, LParam lParam) {
    const WindowId parent = GetParent(window);
    if (parent == NO_WINDOW) {
        return 0;
    }
    // The pointer position is relative to this window, so it goes through screen coordinates to
    // reach the parent's. The halves are read as signed because the pointer may lie left of or
    // above the window: -5 travels as 0xFFFB.
    const std::optional<Point> screen =
        ClientToScreen(window, Point{SignedLoWord(lParam), SignedHiWord(lParam)});
    const std::optional<Point> local =
        screen ? ScreenToClient(parent, *screen) : std::optional<Point>{};
    if (!local) {
        return 0;
    }
    return SendMessage(parent, WM_MOUSEWHEEL, wParam, MakePointParam(local->x, local->y))
        .value_or(0);
}

LResult SetTextDefault(WindowRecord& record, LParam lParam) {
    record.text = std::string(TextFromParam(lParam));
    if (record.host.has_value()) {
        State().backend->SetHostWindowTitle(*record.host, record.text);
    }
    Invalidate(record.id);
    return 1;
}

LResult GetTextDefault(const WindowRecord& record, LParam lParam) {
    // A null buffer is allowed: the text is not copied, but its length is still answered.
    if (std::string* buffer = TextBufferFromParam(lParam)) {
        *buffer = record.text;
    }
    return static_cast<LResult>(record.text.size());
}

LResult SetRedrawDefault(WindowRecord& record, WParam wParam) {
    record.isRedrawOn = wParam != 0;
    // Invalid areas keep gathering while redraw is off, but NeedsPaint holds them back. Turning it
    // on asks for the window and its children to be painted afresh.
    if (record.isRedrawOn) {
        core::InvalidateTree(record);
        core::MarkFrameDirty(record);
    }
    return 0;
}

// Time and pointer position are those of the moment of posting, not of the moment the message is
// taken.
std::optional<Message> MakePosted(WindowId window, MessageId message, WParam wParam,
                                  LParam lParam) {
    if (TryState() == nullptr || Find(window) == nullptr) {
        return std::nullopt;
    }
    Message posted;
    posted.window = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = State().backend->Milliseconds();
    posted.point = State().lastPointer;
    return posted;
}

} // namespace

bool PostMessage(WindowId window, MessageId message, WParam wParam, LParam lParam) {
    const std::optional<Message> posted = MakePosted(window, message, wParam, lParam);
    if (posted) {
        State().queue.push_back(*posted);
    }
    return posted.has_value();
}

// The message waits in its own list until ComposeAndPresentFrames moves it to the back of the
// queue.
bool PostMessageAfterPresent(WindowId window, MessageId message, WParam wParam, LParam lParam) {
    const std::optional<Message> posted = MakePosted(window, message, wParam, lParam);
    if (posted) {
        State().afterPresent.push_back(*posted);
    }
    return posted.has_value();
}

std::optional<LResult> SendMessage(WindowId window, MessageId message, WParam wParam,
                                   LParam lParam) {
    // The procedure may destroy its own window, so the record is taken with FindShared and held
    // during the call.
    RecordPointer record = FindShared(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    return core::CallProcedure(record, message, wParam, lParam);
}

bool PeekMessage(Message& message, PeekRemove remove) {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return false;
    }
    // One host event at a time: where input goes (capture, focus) depends on the messages
    // before it.
    while (state->queue.empty() && core::PumpOneHostEvent()) {
    }
    if (!state->queue.empty()) {
        message = state->queue.front();
        // currentModifiers follows the input the program has taken, not the input that has
        // arrived. A peek that leaves the message in place therefore leaves the modifiers alone
        // too.
        if (remove == PeekRemove::Yes) {
            state->queue.pop_front();
            if (IsInputMessage(message.message)) {
                state->currentModifiers = message.modifiers;
            }
        }
        return true;
    }
    // Quitting waits for an empty queue, so messages already posted are still delivered before it.
    if (state->quitCode.has_value()) {
        message = Message{};
        message.message = WM_QUIT;
        message.wParam = static_cast<WParam>(*state->quitCode);
        // Taking the quit message uses up the code, so an outer loop goes on unless
        // PostQuitMessage is called again.
        if (remove == PeekRemove::Yes) {
            state->quitCode.reset();
        }
        return true;
    }
    // Paints are made, never queued: the window keeps asking until its area is valid.
    if (const WindowId painted = core::FindWindowNeedingPaint(); painted != NO_WINDOW) {
        message = Message{};
        message.window = painted;
        message.message = WM_PAINT;
        return true;
    }
    return false;
}

// False means quit, no platform state or a stall; in the last two cases the message is blank
// instead of WM_QUIT.
bool GetMessage(Message& message) {
    if (TryState() == nullptr) {
        message = Message{};
        return false;
    }
    while (!PeekMessage(message, PeekRemove::Yes)) {
        ComposeAndPresentFrames();
        // Presenting may have moved messages into the queue. Waiting for the backend now would
        // leave them lying there.
        if (HasPendingMessages()) {
            continue;
        }
        if (State().backend->WaitForEvents() == WaitOutcome::Stalled) {
            core::SetLastError(PlatformErrorCode::Stalled,
                               "the message loop waits for input that can never arrive");
            message = Message{};
            return false;
        }
    }
    return message.message != WM_QUIT;
}

bool HasPendingMessages() {
    PlatformState* state = TryState();
    return state != nullptr && (!state->queue.empty() || state->quitCode.has_value() ||
                                core::FindWindowNeedingPaint() != NO_WINDOW);
}

// The key-down itself is unchanged and still has to be dispatched; the character arrives as the
// next message.
bool TranslateMessage(const Message& message) {
    if (TryState() == nullptr || message.message != WM_KEYDOWN) {
        return false;
    }
    const std::optional<WParam> character = ControlCharacter(message);
    if (!character || Find(message.window) == nullptr) {
        return false;
    }
    // Next in line, ahead of any key-up already queued, as the character belongs to this key.
    Message typed = message;
    typed.message = WM_CHAR;
    typed.wParam = *character;
    State().queue.push_front(typed);
    return true;
}

LResult DispatchMessage(const Message& message) {
    RecordPointer record = FindShared(message.window);
    if (record == nullptr) {
        return 0;
    }
    // A focus notice names the window that lost the focus, so one naming its own receiver is a
    // request. It becomes a SetFocus call and is not passed to the procedure.
    if (message.message == WM_SETFOCUS && message.wParam == message.window) {
        SetFocus(message.window);
        return 0;
    }
    if (message.message != WM_PAINT) {
        return core::CallProcedure(record, message.message, message.wParam, message.lParam);
    }
    // A procedure that paints without BeginPaint would otherwise be asked forever.
    record->isPaintBegun = false;
    const LResult result = core::CallProcedure(record, WM_PAINT, message.wParam, message.lParam);
    if (!record->isPaintBegun) {
        record->invalid.clear();
    }
    return result;
}

void PostQuitMessage(int32_t exitCode) {
    if (PlatformState* state = TryState()) {
        state->quitCode = exitCode;
    }
}

LResult DefWindowProcedure(WindowId window, MessageId message, WParam wParam, LParam lParam) {
    WindowRecord* record = Find(window);
    if (record == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        return SetTextDefault(*record, lParam);
    case WM_GETTEXT:
        return GetTextDefault(*record, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(record->text.size());
    case WM_SETREDRAW:
        return SetRedrawDefault(*record, wParam);
    // Making and dropping a PaintScope takes one invalid area off the list without drawing, so an
    // undrawn window stops asking.
    case WM_PAINT: {
        PaintScope paint(window);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEWHEEL:
        // A parent that falls back to this procedure passes the wheel on in turn; the climb ends
        // at the first window that is not a child.
        return record->kind == WindowKind::Child ? PassWheelToParent(window, wParam, lParam) : 0;
    default:
        return 0;
    }
}

// --- The message filter ------------------------------------------------------------------------

MessageFilter SetMessageFilter(MessageFilter filter) {
    if (TryState() == nullptr) {
        return {};
    }
    // The caller gets the previous filter back, to chain to it with CallNextMessageFilter or to
    // restore it later.
    return std::exchange(State().filter, std::move(filter));
}

bool CallNextMessageFilter(const MessageFilter& next, int32_t code, Message& message) {
    return next ? next(code, message) : false;
}

bool CallMessageFilter(int32_t code, Message& message) {
    if (TryState() == nullptr || !State().filter) {
        return false;
    }
    // A copy, so a filter that installs another while it runs finishes its own call.
    const MessageFilter filter = State().filter;
    return filter(code, message);
}

} // namespace pb
