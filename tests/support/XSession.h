#pragma once

// What the end-to-end tests need of a real X server: an Xvfb of their own, child processes, and
// xdotool and ImageMagick driven by argument vectors (never through a shell).

#include "platform/Color.h"
#include "tests/support/TemporaryDirectory.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pb::testing {

// A process started from an argument vector, killed and reaped when the object goes.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> extraEnvironment; // "NAME=value", added to this process's own
        std::string workingDirectory;              // empty: this process's own
    };

    static std::optional<ChildProcess> Start(const Options& options, std::string& whyNot);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    bool IsRunning();
    // The exit code, or 128 + signal number; nullopt when it is still running at the deadline.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Kill();

    // Takes over a process that was started elsewhere.
    static ChildProcess Adopt(pid_t pid) { return ChildProcess(pid); }

  private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output only
};

// Runs a command to its end, with a deadline; the exit code is -1 when it could not run or timed
// out.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Whether a program is on PATH (so a test can say clearly what is missing).
bool IsOnPath(const std::string& program);

// An Xvfb on a display number that it chooses itself, stopped with the object.
class XvfbServer {
  public:
    static std::optional<XvfbServer> Start(std::string& whyNot, int width = 1024, int height = 768);

    const std::string& Display() const { return display_; }
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }

  private:
    XvfbServer(ChildProcess process, std::string display)
        : process_(std::move(process)), display_(std::move(display)) {}
    ChildProcess process_;
    std::string display_;
};

struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb; // row by row, three bytes a pixel

    Rgb At(int32_t x, int32_t y) const;
};

struct WindowGeometry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// xdotool and ImageMagick on one display.
class XDriver {
  public:
    explicit XDriver(std::string display) : display_(std::move(display)) {}

    // The first visible window whose title matches the pattern exactly, waiting for it to appear.
    std::optional<uint64_t> WaitForWindow(const std::string& title,
                                          std::chrono::milliseconds timeout);
    std::vector<uint64_t> FindWindows(const std::string& title);
    bool Focus(uint64_t window);
    bool Key(const std::string& keys); // e.g. "Return", "shift+Tab", "F1"
    bool Type(const std::string& text);
    bool Click(uint64_t window, int32_t x, int32_t y); // content coordinates of the host window
    bool Move(uint64_t window, int32_t x, int32_t y);
    // A move or a size asked of the window manager, not waiting to see it done (the program may
    // undo it at once).
    bool AskMove(uint64_t window, int32_t x, int32_t y);
    bool AskSize(uint64_t window, int32_t width, int32_t height);
    bool Minimise(uint64_t window);
    // Maps the window again and asks the manager to make it the active one.
    bool Activate(uint64_t window);
    std::optional<WindowGeometry> Geometry(uint64_t window);
    std::optional<Screenshot> Capture(uint64_t window);
    bool SavePng(uint64_t window, const std::string& path);

  private:
    CommandResult Run(std::vector<std::string> argv);
    std::string display_;
};

// The frame a window manager puts around a window: _NET_FRAME_EXTENTS.
struct FrameExtents {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Asks of the X server itself, where xdotool's answers mix a manager's frame into the client's
// place.
class XQuery {
  public:
    static std::optional<XQuery> Open(const std::string& display);
    XQuery(XQuery&& other) noexcept;
    XQuery& operator=(XQuery&& other) noexcept;
    XQuery(const XQuery&) = delete;
    XQuery& operator=(const XQuery&) = delete;
    ~XQuery();

    // The window's own area (its client area) in root coordinates.
    std::optional<WindowGeometry> ClientArea(uint64_t window);
    // Zero when no manager frames the window.
    FrameExtents Frame(uint64_t window);
    // Asks the manager to maximise the window both ways, or to take that back.
    bool SetMaximised(uint64_t window, bool isMaximised);
    // The window a running manager has announced itself with on the root window; each manager
    // that starts names one of its own.
    std::optional<uint64_t> WindowManagerCheck();
    // Whether a manager frames a window of the test's own within the time: proof that it has
    // left its start and handles what programs ask of it.
    bool IsManaging(std::chrono::milliseconds timeout);
    // The window a manager calls active (_NET_ACTIVE_WINDOW); empty without a manager.
    std::optional<uint64_t> ActiveWindow();
    // The window that has the keyboard; empty when none has.
    std::optional<uint64_t> FocusedWindow();

  private:
    explicit XQuery(void* display) : display_(display) {}
    void* display_ = nullptr;
};

// The window managers the tests run the program under: openbox, and the two that a first week on
// a desktop met too (icewm, fluxbox).
enum class ManagerKind { Openbox, IceWm, Fluxbox };
// The manager's program: "openbox", "icewm", "fluxbox".
std::string ManagerProgram(ManagerKind kind);

// A window manager on one display, ended with the object, with a home folder of its own (so its
// settings are its defaults and nothing is written into the user's). Start waits until it has
// taken over the display and frames a new window; openbox and icewm replace one that runs there
// already.
class WindowManager {
  public:
    static std::optional<WindowManager> Start(const std::string& display, std::string& whyNot,
                                              ManagerKind kind = ManagerKind::Openbox);
    // Asks it to quit, as a user leaving the session does, and waits for it to end.
    bool Quit();

  private:
    WindowManager(ChildProcess process, TemporaryDirectory home)
        : home_(std::move(home)), process_(std::move(process)) {}
    // The manager ends before its home goes.
    TemporaryDirectory home_;
    ChildProcess process_;
};

} // namespace pb::testing
