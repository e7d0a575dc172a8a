#pragma once

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/PlatformResult.h"
#include "platform/Surface.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Windows, window classes and the message queue.
//
// The model is the old desktop's: every window belongs to a class whose procedure receives its
// messages; PostMessage appends to the one FIFO queue and SendMessage calls the procedure at
// once; GetMessage takes from the queue and DispatchMessage hands a message to its procedure.
// Input arrives through the queue as posted messages. A window with an invalid area gets
// WM_PAINT when the queue is otherwise empty.
//
// Kinds of windows:
// - a top-level window (no parent, and no owner or a caption) gets a host window of its own
//   from the backend; its client area is the host window's content. Windows with a caption
//   have fixed non-client metrics, a 4-pixel frame and a 19-pixel caption, so their outer
//   rectangle is the client rectangle grown by 4 left, right and bottom and 23 on top;
// - a pop-up with an owner and no caption (every dialog of the program) is composited into
//   its owner's host window; its rectangle is in the owner's client coordinates;
// - a child (WS_CHILD, a control) lies inside its parent's client area, in parent-client
//   coordinates, and goes when its parent goes.
//
// Every window keeps a surface of its client area that only its own drawing changes: the
// system never erases it (it starts in the class background and grows in it). A frame is
// composed from these surfaces, the owner first, then its pop-ups with their children.
//
// Everything runs on one thread. None of these calls may be made before StartPlatform
// (platform/Backend.h); they then fail with NotStarted or answer "no window".
//
// The core's files define these calls over the one state of platform/PlatformState.h:
// WindowTree.cpp the classes, windows, relations, geometry, enabling and focus; MessageQueue.cpp
// the queue and the filter; Paint.cpp the surfaces, device contexts and painting; Platform.cpp
// the last error.

namespace pb {

// A window's handle: a number, never reused while the platform runs, 0 for none. A destroyed
// window's id names nothing: calls on it fail instead of touching freed memory.
using WindowId = uint32_t;
inline constexpr WindowId NO_WINDOW = 0;

// A window procedure: answers a message sent or dispatched to a window.
using WindowProcedure = std::function<LResult(WindowId, MessageId, WParam, LParam)>;
// A dialog procedure (platform/Dialog.h) answers 1 for the messages it handled and 0 for the
// others, which the dialog manager then handles itself (WM_CLOSE: sends IDCANCEL).
using DialogProcedure = std::function<LResult(WindowId, MessageId, WParam, LParam)>;

// --- Styles ------------------------------------------------------------------------------------
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Class styles.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;
inline constexpr uint32_t CS_BYTEALIGNWINDOW = 0x2000;

// Non-client metrics of a window with a caption.
inline constexpr int32_t FRAME_WIDTH = 4;
inline constexpr int32_t CAPTION_HEIGHT = 19;
inline constexpr Point CLIENT_OFFSET{FRAME_WIDTH, FRAME_WIDTH + CAPTION_HEIGHT};

// --- Classes -----------------------------------------------------------------------------------
struct WindowClass {
    std::string name;
    WindowProcedure procedure;
    uint32_t style = 0;
    // The colour a new surface starts in and grows in.
    Rgb background = WHITE;
    // The host window's icon for top-level windows of this class; may be empty.
    std::shared_ptr<const Surface> icon;
};

// Fails with ClassExists, or BadArguments for an empty name or procedure.
PlatformStatus RegisterWindowClass(WindowClass windowClass);
// Fails with NoSuchClass, or ClassInUse while windows of the class exist.
PlatformStatus UnregisterWindowClass(std::string_view name);
bool IsWindowClassRegistered(std::string_view name);

// --- Creation and destruction ------------------------------------------------------------------
struct WindowCreation {
    std::string_view className;
    std::string_view text;
    uint32_t style = 0;
    // The outer rectangle: screen coordinates for a top-level window, the owner's client
    // coordinates for an owned pop-up, the parent's client coordinates for a child.
    Rect rect;
    WindowId parent = NO_WINDOW; // for WS_CHILD
    WindowId owner = NO_WINDOW;  // for WS_POPUP
    int32_t id = 0;              // a child's control id
    LParam createParam = 0;      // handed on to the procedure's creation
    Font font;                   // the font its controls draw in; empty: the system font
};

// Creates the window, sends WM_CREATE, WM_SIZE and WM_MOVE, and shows it when the style says
// WS_VISIBLE. Fails with
// NoSuchClass, NoSuchWindow (parent or owner gone), CreationRefused (WM_CREATE answered -1) or
// BackendFailed (no host window could be made).
PlatformResult<WindowId> CreateWindow(const WindowCreation& creation);
// Destroys the window: first its owned pop-ups, then WM_DESTROY to it and to each of its
// children, whose ids all stop naming anything. Messages already posted to them are dropped.
// A procedure may destroy its own window while it runs: the window's data and procedure live
// until that call returns. False when the window does not exist.
bool DestroyWindow(WindowId window);
bool IsWindow(WindowId window);

// --- Relations ---------------------------------------------------------------------------------
WindowId GetParent(WindowId window);
WindowId GetOwner(WindowId window);
// The first child in creation order (the template order of a dialog), and the next sibling.
WindowId GetFirstChild(WindowId window);
WindowId GetNextSibling(WindowId window);
// The child whose control id is id; 0 when none.
WindowId GetChildById(WindowId parent, int32_t id);
// A child's control id; empty when the window does not exist.
std::optional<int32_t> GetWindowId(WindowId window);
// The window that owns the host window this window is drawn in (itself for a top-level one).
WindowId GetRootWindow(WindowId window);
std::optional<std::string> GetClassName(WindowId window);
std::optional<uint32_t> GetWindowStyle(WindowId window);
// Changes the style bits (WS_ flags and the class's own) and repaints; false when missing.
bool SetWindowStyle(WindowId window, uint32_t style);

// --- The data of a window's class --------------------------------------------------------------
// A control's state is an object owned by its window record: made at WM_CREATE with
// SetWindowData, found with GetWindowDataAs, deleted with the window.
class WindowData {
  public:
    virtual ~WindowData() = default;
};
bool SetWindowData(WindowId window, std::unique_ptr<WindowData> data);
WindowData* GetWindowData(WindowId window);
template <typename T> T* GetWindowDataAs(WindowId window) {
    return dynamic_cast<T*>(GetWindowData(window));
}

// --- Showing, moving, sizing -------------------------------------------------------------------
enum class ShowCommand { Hide, Show, Normal, Minimised, Maximised };
enum class ShowState { Hidden, Normal, Minimised, Maximised };

// Answers whether the window was visible before. A window that becomes visible is invalidated.
bool ShowWindow(WindowId window, ShowCommand command);
bool IsWindowVisible(WindowId window); // itself and every parent shown
std::optional<ShowState> GetShowState(WindowId window);

enum class Redraw { No, Yes };
// Moves and sizes the outer rectangle (coordinates as in WindowCreation), sends WM_MOVE and
// WM_SIZE when they changed and, with Redraw::Yes, invalidates the window.
bool MoveWindow(WindowId window, Rect rect, Redraw redraw = Redraw::Yes);
// The outer rectangle in screen coordinates.
std::optional<Rect> GetWindowRect(WindowId window);
// The client area: always (0, 0, width, height).
std::optional<Rect> GetClientRect(WindowId window);
// A client point of the window in screen coordinates, and back.
std::optional<Point> ClientToScreen(WindowId window, Point point);
std::optional<Point> ScreenToClient(WindowId window, Point point);

// --- Enabling and focus ------------------------------------------------------------------------
// Disabled windows get no mouse or key input. Answers whether it was disabled before; sends
// WM_ENABLE and repaints when the state changes. A window losing its enabling loses the focus.
bool EnableWindow(WindowId window, bool enable);
bool IsWindowEnabled(WindowId window);
// Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new; answers the old focus.
// Refused (answers 0, focus unchanged) for a disabled window; a hidden one may take it.
WindowId SetFocus(WindowId window);
WindowId GetFocus();
// The mouse goes to the capturing window until it is released, wherever the pointer is.
WindowId SetCapture(WindowId window);
void ReleaseCapture();
WindowId GetCapture();
// Whether a key (VK_) is down, as of the input message being handled.
bool IsKeyDown(uint32_t virtualKey);

// --- Text and font -----------------------------------------------------------------------------
// Through WM_SETTEXT and WM_GETTEXT, so a control that keeps its own text is asked.
bool SetWindowText(WindowId window, std::string_view text);
std::optional<std::string> GetWindowText(WindowId window);
// The font the window's drawing uses (a dialog gives its controls the template's).
bool SetWindowFont(WindowId window, const Font& font);
Font GetWindowFont(WindowId window);

// --- Painting ----------------------------------------------------------------------------------
// A window whose surface has a see-through colour: the frame shows what lies beneath wherever
// its surface holds exactly that colour (a group box shows the controls inside its frame).
bool SetWindowSeeThroughColor(WindowId window, Rgb color);
// Adds the rectangle (client coordinates) or the whole client area to the invalid area. Areas
// that neither overlap nor touch stay apart and are painted one WM_PAINT each, so what lies
// between them keeps its pixels.
bool InvalidateRect(WindowId window, const Rect& rect);
bool Invalidate(WindowId window);
bool ValidateRect(WindowId window, const Rect& rect);
// Sends WM_PAINT at once for each apart invalid area.
bool UpdateWindow(WindowId window);
// What all the invalid areas span.
std::optional<Rect> GetUpdateRect(WindowId window);
bool IsRedrawEnabled(WindowId window);

// A device context on a window's surface, released when the holder goes (made by GetWindowDC,
// GetClientDC and PaintScope). The holder keeps the surface alive, so drawing after the window
// was destroyed lands on nothing that is shown. When the platform records drawing (the headless
// driver's recording), the calls are handed to the window's and the global recording at release.
// A window without WS_CLIPCHILDREN (a dialog) draws over its children as the old desktop did:
// what its drawing changed where a visible child lies is copied onto that child at release, and
// stays there until the child paints itself again.
// A copy of one area of a surface.
struct SurfacePart {
    Rect area;
    Surface pixels;
};

class WindowDC {
  public:
    WindowDC(WindowId window, std::shared_ptr<Surface> surface, Point origin, Rect clip,
             bool isRecorded);
    ~WindowDC();
    WindowDC(WindowDC&& other) noexcept;
    WindowDC& operator=(WindowDC&&) = delete;
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    DeviceContext& Dc() { return dc_; }
    DeviceContext* operator->() { return &dc_; }
    WindowId Window() const { return window_; }

  private:
    WindowId window_;
    std::shared_ptr<Surface> surface_;
    std::unique_ptr<DrawRecording> recording_;
    // For a window that draws over its children: the part of its surface under the children
    // that have painted, as it was when the context was made.
    std::optional<SurfacePart> before_;
    DeviceContext dc_;
    bool isReleased_ = false;
};

// The whole window: (0, 0) is the outer top-left, so for a window with a caption the client
// area starts at CLIENT_OFFSET; clipped to the client area. A pop-up's whole window is its
// client area. Empty when the window does not exist.
std::optional<WindowDC> GetWindowDC(WindowId window);
// The client area: (0, 0) is the client's top-left.
std::optional<WindowDC> GetClientDC(WindowId window);

// A paint scope: BeginPaint when made, EndPaint when it goes. One apart update area becomes
// valid at once; drawing is clipped to it.
class PaintScope {
  public:
    explicit PaintScope(WindowId window);
    ~PaintScope() = default;
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    bool IsValid() const { return dc_.has_value(); }
    DeviceContext& Dc() { return dc_->Dc(); }

  private:
    std::optional<WindowDC> dc_;
};

// --- Messages ----------------------------------------------------------------------------------
struct Message {
    WindowId window = NO_WINDOW;
    MessageId message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0; // milliseconds since start, for input
    Point point;       // pointer position when the message was made, screen coordinates
    // MK_SHIFT, MK_CONTROL and Alt (VK_MENU as bit 0x100) held when an input message was made.
    uint32_t modifiers = 0;
};
inline constexpr uint32_t MODIFIER_ALT = 0x0100;

// Appends to the queue. False when the window does not exist (window 0 is refused too).
bool PostMessage(WindowId window, MessageId message, WParam wParam, LParam lParam);
// Appends to the queue once every frame drawn so far is on the screen: for work that would only
// hold up the picture the user waits for. False when the window does not exist.
bool PostMessageAfterPresent(WindowId window, MessageId message, WParam wParam, LParam lParam);
// Calls the window's procedure at once; empty when the window does not exist.
std::optional<LResult> SendMessage(WindowId window, MessageId message, WParam wParam,
                                   LParam lParam);
// Waits for the next message (paints included); false when it is WM_QUIT, whose wParam is the
// exit code, and also when the backend says no input can ever arrive (PlatformLastError then
// says Stalled).
bool GetMessage(Message& message);
enum class PeekRemove { No, Yes };
// As GetMessage without waiting; false when there is nothing.
bool PeekMessage(Message& message, PeekRemove remove = PeekRemove::Yes);
// Posts WM_CHAR for the keys that make a control character (see WM_CHAR).
bool TranslateMessage(const Message& message);
// Hands the message to its window's procedure; 0 (and nothing happens) for a window that no
// longer exists.
LResult DispatchMessage(const Message& message);
void PostQuitMessage(int32_t exitCode);
// What a procedure hands on for the messages it does not handle itself: keeps the text, paints
// nothing, destroys the window on WM_CLOSE, handles WM_SETREDRAW.
LResult DefWindowProcedure(WindowId window, MessageId message, WParam wParam, LParam lParam);

// --- The message filter ------------------------------------------------------------------------
// Sees each message that a dialog's keyboard handling is about to handle (code MSGF_DIALOGBOX)
// or a message box's loop (MSGF_MESSAGEBOX). Answers true when it consumed the message.
using MessageFilter = std::function<bool(int32_t code, Message& message)>;
// Installs the filter and answers the one it replaces (empty when none), which the new filter
// hands on to with CallNextMessageFilter.
MessageFilter SetMessageFilter(MessageFilter filter);
bool CallNextMessageFilter(const MessageFilter& next, int32_t code, Message& message);
// Offers the message to the installed filter; true when it was consumed.
bool CallMessageFilter(int32_t code, Message& message);

// The last failure of a call that answers only "no" (false, 0 or empty).
const PlatformError& PlatformLastError();

} // namespace pb
