#pragma once

// The window system's one state object and the records it keeps. Private to the core
// (platform/*.cpp); nothing above the platform includes it.

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/graphics/DrawRecording.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pb::core {

struct ClassRecord {
    WindowClass windowClass;
    int32_t windowCount = 0;
};

enum class WindowKind { TopLevel, PopUp, Child };

// A frame damage that holds any frame.
constexpr Rect WHOLE_FRAME = {0, 0, std::numeric_limits<int32_t>::max(),
                              std::numeric_limits<int32_t>::max()};

struct WindowRecord {
    WindowId id = NO_WINDOW;
    std::shared_ptr<ClassRecord> windowClass;
    WindowProcedure procedure;
    WindowKind kind = WindowKind::Child;
    std::string text;
    uint32_t style = 0;
    int32_t controlId = 0;
    WindowId parent = NO_WINDOW;
    WindowId owner = NO_WINDOW;
    std::vector<WindowId> children; // creation order
    // Outer rectangle: screen (top-level), owner client (pop-up), parent client (child).
    Rect rect;
    bool isVisible = false;
    bool wasShown = false;
    ShowState state = ShowState::Normal;
    bool isRedrawOn = true;
    // Client coordinates. Apart areas stay apart, so a control that repaints two small places
    // (the caret's old and new place) leaves what lies between them alone; each is painted by
    // a WM_PAINT of its own.
    std::vector<Rect> invalid;
    bool isPaintBegun = false;
    std::shared_ptr<Surface> surface;   // the client area
    std::optional<uint32_t> seeThrough; // a packed colour composition skips
    std::unique_ptr<WindowData> data;
    Font font;
    bool isAlive = true;

    // Top-level windows only.
    std::optional<HostWindowId> host;
    Surface frame;
    // The part of the frame to compose again, in frame coordinates: all of it at first.
    Rect frameDamage = WHOLE_FRAME;
    WindowId lastFocus = NO_WINDOW;
    std::vector<WindowId> popUps; // composited pop-ups, bottom to top

    bool HasCaption() const { return (style & WS_CAPTION) == WS_CAPTION; }
    Point ClientOffset() const { return HasCaption() ? CLIENT_OFFSET : Point{}; }
    Size ClientSize() const {
        const Point offset = ClientOffset();
        return {std::max(0, rect.Width() - offset.x - (HasCaption() ? FRAME_WIDTH : 0)),
                std::max(0, rect.Height() - offset.y - (HasCaption() ? FRAME_WIDTH : 0))};
    }
    bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
};

using RecordPointer = std::shared_ptr<WindowRecord>;

struct PlatformState {
    std::unique_ptr<Backend> backend;
    std::map<std::string, std::shared_ptr<ClassRecord>, std::less<>> classes;
    // Ordered by id, which is creation order: a parent always comes before its children.
    std::map<WindowId, RecordPointer> windows;
    WindowId nextId = 1;
    std::deque<Message> queue;
    // Posted once the frames that changed are presented.
    std::vector<Message> afterPresent;
    std::optional<int32_t> quitCode;
    MessageFilter filter;
    WindowId focus = NO_WINDOW;
    WindowId capture = NO_WINDOW;
    WindowId activeRoot = NO_WINDOW;
    uint32_t currentModifiers = 0;
    uint32_t mouseButtons = 0;
    std::set<uint32_t> keysDown;
    Point lastPointer;
    PlatformError lastError{PlatformErrorCode::NotStarted, "the window system is not started"};
    bool isRecording = false;
    DrawRecording globalRecording;
    std::map<WindowId, DrawRecording> windowRecordings;
};

// The one state object: made by StartPlatform, gone after StopPlatform.
std::unique_ptr<PlatformState>& StatePointer();
// The state, or null when the platform is not started.
PlatformState* TryState();
// Only for code paths that have checked TryState.
PlatformState& State();

// The living window's record, or null (and the last error says NoSuchWindow).
WindowRecord* Find(WindowId window);
RecordPointer FindShared(WindowId window);
// Remembers the failure and answers it, for calls that answer "no".
void SetLastError(PlatformErrorCode code, std::string message);
PlatformError MakeError(PlatformErrorCode code, std::string message);

// Calls the record's procedure, keeping the record alive for the length of the call.
LResult CallProcedure(const RecordPointer& record, MessageId message, WParam wParam, LParam lParam);

// The record's surface, made in the background colour when it has none yet.
const std::shared_ptr<Surface>& SurfaceOf(WindowRecord& record);

// Geometry helpers in the coordinates of the root's client area.
WindowRecord* RootOf(WindowRecord& record);
Point OffsetInRoot(const WindowRecord& record);
Point RootClientOnScreen(const WindowRecord& root);
void MarkFrameDirty(WindowRecord& record);
// Only part of the window changed: client coordinates.
void MarkFrameDamaged(WindowRecord& record, const Rect& clientArea);
void InvalidateTree(WindowRecord& record);
// The top-most enabled window under a point of the root's client area; 0 when the point lies
// on a disabled window (as over an owner while its modal dialog runs).
WindowId HitTest(WindowRecord& root, Point point);
// The first window (parents first) with an invalid area that may be painted now; 0 when none.
WindowId FindWindowNeedingPaint();

// Turns the backend's next event into queued messages; false when it had none.
bool PumpOneHostEvent();

// Hooks between the files of the core.
void OnFocusChanged(WindowId oldFocus, WindowId newFocus);
void AppendRecording(WindowId window, const DrawRecording& recording);
PlatformStatus RegisterDialogClass();

} // namespace pb::core

namespace pb {

// The window system's own files name its state without the core:: prefix.
using core::Find;
using core::FindShared;
using core::PlatformState;
using core::RecordPointer;
using core::State;
using core::TryState;
using core::WindowKind;
using core::WindowRecord;

} // namespace pb
