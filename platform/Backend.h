#pragma once

#include "platform/Geometry.h"
#include "platform/PlatformResult.h"
#include "platform/Surface.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The boundary between the window system and what shows it: a backend owns the host windows
// (one per top-level window), shows the frames the core composes, and turns the host's input
// into events the core reads. The program runs on the SDL backend (platform/sdl/), the tests on
// the headless one (platform/headless/).
//
// All rectangles here are CONTENT rectangles in screen coordinates at scale 1: the host
// window's drawable area, which is the top-level window's client area. The core adds the fixed
// frame and caption itself. A backend that shows the picture larger (its display scale) scales
// frames up and pointer positions back down, so the core never sees the scale.

namespace pb {

using HostWindowId = uint32_t;

struct HostWindowSpec {
    std::string title;
    Rect content; // screen coordinates
    bool isResizable = true;
    bool hasMinimiseBox = true;
    bool hasMaximiseBox = true;
    const Surface* icon = nullptr; // may be null; only valid during the call
};

enum class HostEventKind {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    KeyDown,
    KeyUp,
    TextInput,
    Moved,       // content rectangle moved (rect)
    Resized,     // content rectangle resized (rect, state)
    FocusGained, // the host window became the active one
    FocusLost,
    Exposed,        // the host needs the frame shown again
    CloseRequested, // the user asked the host window to close
};

enum class MouseButton { Left, Right, Middle };

// Held modifiers, as bits.
inline constexpr uint32_t KEY_SHIFT = 0x1;
inline constexpr uint32_t KEY_CONTROL = 0x2;
inline constexpr uint32_t KEY_ALT = 0x4;

struct HostEvent {
    HostEventKind kind = HostEventKind::MouseMove;
    HostWindowId host = 0;
    // Mouse events: the pointer in content coordinates of the host window (scale 1).
    Point point;
    MouseButton button = MouseButton::Left;
    // MouseDown: 1 for a single press, 2 for the second press of a double-click.
    int32_t clicks = 1;
    // MouseWheel: multiples of WHEEL_DELTA (120) per notch, positive away from the user.
    int32_t wheelDelta = 0;
    // KeyDown, KeyUp: the virtual key (VK_ or capital letter / digit), and whether the host
    // repeats it because the key is held.
    uint32_t virtualKey = 0;
    bool isRepeat = false;
    // Every input event: KEY_SHIFT, KEY_CONTROL, KEY_ALT held at the time.
    uint32_t modifiers = 0;
    // TextInput: what was typed, UTF-8 (printable text only; control keys come as KeyDown).
    std::string text;
    // Moved, Resized: the new content rectangle in screen coordinates.
    Rect rect;
    // Resized: normal, minimised or maximised.
    ShowState state = ShowState::Normal;
    uint32_t time = 0; // milliseconds
};

// What became of asking another program's window to come forward.
enum class ForwardOutcome {
    CameForward, // it is the active window now
    NotForward,  // it was asked, but another window is still active (a manager may refuse)
    NoWindow,    // none of those programs has a window of that title on this display
};

enum class WaitOutcome {
    Ready,   // PollEvent has an event now
    Stalled, // nothing can ever arrive (headless, with no way to get input)
};

class Backend {
  public:
    virtual ~Backend() = default;

    virtual std::string_view Name() const = 0;

    virtual PlatformResult<HostWindowId> CreateHostWindow(const HostWindowSpec& wanted) = 0;
    virtual void DestroyHostWindow(HostWindowId host) = 0;
    virtual void SetHostWindowTitle(HostWindowId host, std::string_view title) = 0;
    // Moves and sizes the content rectangle. Any Moved/Resized events this causes may be
    // reported; the core ignores those that match what it asked for.
    virtual void SetHostWindowRect(HostWindowId host, const Rect& content) = 0;
    // Hidden, Normal, Minimised or Maximised. A maximised or restored host reports its new
    // rectangle with Moved/Resized.
    virtual void ShowHostWindow(HostWindowId host, ShowState state) = 0;
    // Brings the host window to the front and gives it the keyboard.
    virtual void ActivateHostWindow(HostWindowId host) = 0;
    // Shows the composed picture of the content area (its size is the content size). Only the
    // changed part differs from the picture presented before, unless the size differs too.
    virtual void PresentFrame(HostWindowId host, const Surface& frame, const Rect& changed) = 0;

    // Takes the next event without waiting; false when there is none.
    virtual bool PollEvent(HostEvent& event) = 0;
    // Waits until PollEvent has an event (the core has composed and presented every frame
    // before it waits).
    virtual WaitOutcome WaitForEvents() = 0;

    // Brings forward and activates the top-level window titled `title` of one of the processes
    // (another copy of the program), as a taskbar does, and answers whether it came forward. May
    // wait for the display's answer, a second or two at most.
    virtual ForwardOutcome BringForwardWindowOf(std::span<const int32_t> processIds,
                                                std::string_view title) = 0;

    virtual PlatformStatus SetClipboardText(std::string_view text) = 0;
    // Empty text when the clipboard holds no text; an error when it cannot be read.
    virtual PlatformResult<std::string> GetClipboardText() = 0;

    // The integer factor the backend shows frames at (1 unless the display is dense or
    // PACEBOOK_SCALE says otherwise).
    virtual int32_t DisplayScale() const = 0;
    // The screen (or work area) in pixels at scale 1.
    virtual Size ScreenSize() const = 0;
    // Milliseconds since the backend started, for message times.
    virtual uint32_t Milliseconds() const = 0;
};

// Runs the window system on the backend: registers the standard control classes ("BUTTON",
// "STATIC", "EDIT", "LISTBOX" and the dialog class). Fails with AlreadyStarted, or when a
// control class cannot be registered.
PlatformStatus StartPlatform(std::unique_ptr<Backend> backend);
// Destroys every window, forgets every class, the filter and the queue, and ends the backend.
void StopPlatform();
bool IsPlatformStarted();
// The backend in use; null when the platform is not started.
Backend* CurrentBackend();

// Stops the platform when the scope ends (also when the start failed: then it does nothing).
class PlatformSession {
  public:
    explicit PlatformSession(std::unique_ptr<Backend> backend)
        : status_(StartPlatform(std::move(backend))) {}
    ~PlatformSession() {
        if (status_.IsOk()) {
            StopPlatform();
        }
    }
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

    const PlatformStatus& Status() const { return status_; }

  private:
    PlatformStatus status_;
};

// The clipboard, through the backend.
PlatformStatus SetClipboardText(std::string_view text);
PlatformResult<std::string> GetClipboardText();
// Through the backend (Backend::BringForwardWindowOf); NoWindow when the platform is not started.
ForwardOutcome BringForwardWindowOf(std::span<const int32_t> processIds, std::string_view title);
// The screen size at scale 1; (0, 0) when the platform is not started.
Size GetScreenSize();

// Core entry points a backend does not need to call: the core polls PollEvent itself. They are
// exposed so the headless driver can compose and read frames.
// Composes every top-level window's frame that changed and presents it.
void ComposeAndPresentFrames();
// The last composed frame of a top-level window (its client area); null when none.
const Surface* GetComposedFrame(WindowId topLevel);
// The frame of a top-level window composed anew from every window, leaving the kept frame and
// its damage alone: what the kept frame must equal once the damage is composed. Empty when
// there is no such window.
std::optional<Surface> ComposeWholeFrame(WindowId topLevel);
// Reads every pending backend event into the queue; answers how many there were.
int32_t PumpHostEvents();
// Whether a posted message or a paint is waiting.
bool HasPendingMessages();
// The host window of a top-level window; empty for other windows.
std::optional<HostWindowId> GetHostWindow(WindowId topLevel);

// Recording of drawing, for tests: while on, every device-context call is kept in the global
// recording and in the recording of the window it drew on, in the order the contexts were
// released.
void SetDrawRecording(bool isOn);
const DrawRecording& GetGlobalDrawRecording();
// Empty recording for a window that drew nothing (or does not exist).
const DrawRecording& GetWindowDrawRecording(WindowId window);
void ClearDrawRecordings();

} // namespace pb
