#pragma once

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/graphics/DrawRecording.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Drives the window system on the headless backend, for tests and screenshots.
//
//   HeadlessDriver driver;                      // starts the platform
//   WindowId main = ...;                        // create windows, dialogs
//   driver.ClickControl(dialog, IDOK);          // input goes into the backend's queue
//   driver.RunUntilIdle();                      // handles it, paints, composes the frames
//   EXPECT_EQ(driver.PixelAt(main, {0, 0}), WHITE);
//
// Points are client coordinates of a top-level window (its host window's content), or
// whole-window coordinates where the name says so: client (x - 4, y - 23).
//
// A modal dialog runs its own loop inside RunUntilIdle; when that loop has nothing to do it
// calls the idle hook, which plays the user (inject input, for example ClickControl). Without a
// hook, or when the hook gives nothing, the loop stalls: the stall handler reports it (by
// default: message on standard error, abort) and the modal dialog fails with Stalled.

namespace pb::headless {

class HeadlessDriver {
  public:
    // How one message of RunUntilIdle is handled. The default hands a message of a dialog (or
    // of one of its controls) to IsDialogMessage for that dialog, and translates and
    // dispatches every other, as the program's loop does for its active screen.
    using MessagePump = std::function<void(Message&)>;

    explicit HeadlessDriver(Size screen = {1024, 768});
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    const PlatformStatus& Status() const { return session_.Status(); }
    HeadlessBackend& Backend() { return *backend_; }

    // --- Running ---
    // Handles every posted message, input and paint until none is left, then composes the
    // frames. Answers the number of messages handled; stops at a quit message (see
    // QuitCode) or after a very large number of messages (a message loop that feeds itself),
    // which is reported as a stall.
    int32_t RunUntilIdle();
    void SetMessagePump(MessagePump pump) { pump_ = std::move(pump); }
    void SetIdleHook(HeadlessBackend::IdleHook hook);
    void SetStallHandler(HeadlessBackend::StallHandler handler);
    // The exit code of the quit message RunUntilIdle met; empty when none came.
    std::optional<int32_t> QuitCode() const { return quitCode_; }

    // --- Mouse, in client coordinates of a top-level window ---
    void MouseMove(WindowId topLevel, Point point);
    void MouseDown(WindowId topLevel, Point point, MouseButton button = MouseButton::Left);
    void MouseUp(WindowId topLevel, Point point, MouseButton button = MouseButton::Left);
    void Click(WindowId topLevel, Point point, MouseButton button = MouseButton::Left);
    void DoubleClick(WindowId topLevel, Point point);
    void Drag(WindowId topLevel, Point from, Point to);
    // notches > 0 turns away from the user.
    void Wheel(WindowId topLevel, Point point, int32_t notches);
    // On the centre of a dialog's control; false when the control does not exist.
    bool ClickControl(WindowId dialog, int32_t id);
    bool DoubleClickControl(WindowId dialog, int32_t id);
    // A point of a control (its client coordinates) in its top-level window's client area.
    std::optional<Point> ControlPointInTopLevel(WindowId control, Point point);
    // The centre of a control's client area, in its top-level window's client coordinates.
    std::optional<Point> ControlCentreInTopLevel(WindowId control);

    // --- Keyboard, to the active host window ---
    // modifiers: KEY_SHIFT, KEY_CONTROL, KEY_ALT (platform/Backend.h).
    void KeyDown(uint32_t virtualKey, uint32_t modifiers = 0);
    void KeyUp(uint32_t virtualKey, uint32_t modifiers = 0);
    // Down and up, with the modifier keys pressed around it.
    void PressKey(uint32_t virtualKey, uint32_t modifiers = 0);
    // Text input, as a keyboard with an input method delivers it (UTF-8).
    void TypeText(std::string_view text);

    // --- The host window, as the user or the desktop would change it ---
    void MoveHost(WindowId topLevel, Point clientTopLeft); // screen coordinates
    void ResizeHost(WindowId topLevel, Size client);
    void MinimiseHost(WindowId topLevel);
    void MaximiseHost(WindowId topLevel);
    void RestoreHost(WindowId topLevel);
    void ActivateHost(WindowId topLevel);
    void DeactivateHost(WindowId topLevel);
    void ExposeHost(WindowId topLevel);
    void CloseHost(WindowId topLevel);

    // --- Reading ---
    // A pixel of the last composed frame (call RunUntilIdle first); empty outside it.
    std::optional<Rgb> PixelAt(WindowId topLevel, Point client) const;
    std::optional<Rgb> WholeWindowPixelAt(WindowId topLevel, Point wholeWindow) const;
    const Surface* Frame(WindowId topLevel) const { return GetComposedFrame(topLevel); }
    // Whether the last composed frame is the one a composition of the whole frame gives: false
    // when a change was left out of the parts composed since (call RunUntilIdle first).
    bool IsFrameAsComposedWhole(WindowId topLevel) const;
    PlatformStatus SaveFramePng(WindowId topLevel, const std::string& path) const;
    // The host window's title and state as the backend holds them.
    const HeadlessBackend::HostWindow* Host(WindowId topLevel) const;

    // --- Recording (on from the start) ---
    const DrawRecording& Recording() const { return GetGlobalDrawRecording(); }
    const DrawRecording& RecordingOf(WindowId window) const {
        return GetWindowDrawRecording(window);
    }
    void ClearRecording() { ClearDrawRecordings(); }

  private:
    void Inject(HostEvent event);
    HostWindowId HostOf(WindowId topLevel) const;
    HostEvent MouseEvent(HostEventKind kind, WindowId topLevel, Point point) const;
    void DefaultPump(Message& message);

    HeadlessBackend* backend_;
    PlatformSession session_;
    MessagePump pump_;
    std::optional<int32_t> quitCode_;
    uint32_t modifiers_ = 0;
};

} // namespace pb::headless
