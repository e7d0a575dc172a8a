#pragma once

#include "platform/Backend.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb::headless {

// A backend without a display: every host window is a rectangle. A present costs nothing, as on
// a display that shows the frame where it was composed (the driver reads the pixels from the
// core's frame); only its count and area are kept. Input comes from Inject (the HeadlessDriver's
// calls). When the core waits and nothing is queued, the idle hook runs and may inject input or
// post messages; when it gives nothing (or there is no hook), the wait is a stall: the stall
// handler reports it and the core's loop gives up instead of blocking forever.
class HeadlessBackend final : public Backend {
  public:
    struct HostWindow {
        std::string title;
        Rect content;
        ShowState state = ShowState::Hidden;
        Rect normalContent; // where a maximised or minimised window returns to
        int32_t presentCount = 0;
        Rect presented; // the changed area the last present named
    };
    // May inject input, post messages or invalidate windows; doing none of these is a stall.
    using IdleHook = std::function<void()>;
    using StallHandler = std::function<void(std::string_view message)>;

    explicit HeadlessBackend(Size screen = {1024, 768});

    std::string_view Name() const override { return "headless"; }
    PlatformResult<HostWindowId> CreateHostWindow(const HostWindowSpec& wanted) override;
    void DestroyHostWindow(HostWindowId host) override;
    void SetHostWindowTitle(HostWindowId host, std::string_view title) override;
    void SetHostWindowRect(HostWindowId host, const Rect& content) override;
    void ShowHostWindow(HostWindowId host, ShowState state) override;
    void ActivateHostWindow(HostWindowId host) override;
    void PresentFrame(HostWindowId host, const Surface& frame, const Rect& changed) override;
    bool PollEvent(HostEvent& event) override;
    WaitOutcome WaitForEvents() override;
    // Answers from the windows of other programs the test gave (AddOtherProgramWindow).
    ForwardOutcome BringForwardWindowOf(std::span<const int32_t> processIds,
                                        std::string_view title) override;
    PlatformStatus SetClipboardText(std::string_view text) override;
    PlatformResult<std::string> GetClipboardText() override;
    int32_t DisplayScale() const override { return 1; }
    Size ScreenSize() const override { return screen_; }
    // The headless clock stands still: nothing here waits on time, and double-clicks are
    // counted by the driver.
    uint32_t Milliseconds() const override { return 0; }

    // Queues an event as the host would report it (time filled in).
    void Inject(HostEvent event);
    // What the desktop does when the user moves or sizes a host window: the rectangle
    // changes and the host reports it (kind Moved or Resized).
    void ChangeByUser(HostWindowId host, HostEventKind kind, const Rect& content);
    // The user clicked elsewhere: the host loses the keyboard.
    void DeactivateHostWindow(HostWindowId host);
    bool HasPendingEvents() const { return !events_.empty(); }
    void SetIdleHook(IdleHook hook) { idleHook_ = std::move(hook); }
    // The default handler writes the message to standard error and aborts, which ends a test
    // with that message instead of letting it hang.
    void SetStallHandler(StallHandler handler) { stallHandler_ = std::move(handler); }
    // The keyboard's host: the one last activated.
    HostWindowId FocusedHost() const { return focusedHost_; }
    const HostWindow* FindHost(HostWindowId host) const;
    // Reports a loop that can never end: through the stall handler, else standard error and
    // abort.
    void ReportStall(std::string_view message);
    // A window of another program on the display, which comes forward when asked or not (as a
    // manager that refuses to let a program take the focus).
    struct OtherProgramWindow {
        int32_t processId = 0;
        std::string title;
        bool comesForward = true;
        int32_t timesAsked = 0;
    };
    void AddOtherProgramWindow(OtherProgramWindow window) {
        otherWindows_.push_back(std::move(window));
    }
    const std::vector<OtherProgramWindow>& OtherProgramWindows() const { return otherWindows_; }
    // The next host window asked for is refused, as a display out of resources refuses it.
    void RefuseNextHostWindow() { isNextHostRefused_ = true; }

  private:
    HostWindow* Find(HostWindowId host);
    void Report(HostEventKind kind, HostWindowId host, const HostWindow& window);
    void MoveKeyboardTo(HostWindowId host);
    HostWindowId PreviousFocus(HostWindowId leaving) const;

    Size screen_;
    std::map<HostWindowId, HostWindow> hosts_;
    HostWindowId nextHost_ = 1;
    HostWindowId focusedHost_ = 0;
    std::vector<HostWindowId> focusHistory_; // least recent first
    std::deque<HostEvent> events_;
    std::string clipboard_;
    IdleHook idleHook_;
    StallHandler stallHandler_;
    bool isInIdleHook_ = false;
    bool isNextHostRefused_ = false;
    std::vector<OtherProgramWindow> otherWindows_;
};

} // namespace pb::headless
