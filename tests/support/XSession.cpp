/*
 * Runs child processes and, through them and Xlib, a whole X session for tests. XvfbServer::Start
 * yields a display name, which WindowManager::Start, XDriver and XQuery::Open then work on.
 * XDriver acts as the user by running xdotool and import as commands, while XQuery holds its own
 * connection and reads what the server and the window manager say about windows. Long-lived
 * programs are owned by a ChildProcess, which kills them when it goes; short commands pass through
 * RunCommand, which collects their output under a time limit.
 */
#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace pb::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Owns a pipe's two ends; either may be handed on.
struct Pipe {
    // An end of -1 is not open, and closing skips it.
    int readEnd = -1;
    int writeEnd = -1;
    bool Open() {
        int fds[2];
        // Close-on-exec keeps both ends out of other children. One that inherited the write end
        // would hold the pipe open, and the reader would not see the end of the output when the
        // command is over.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        readEnd = fds[0];
        writeEnd = fds[1];
        return true;
    }
    void CloseWrite() {
        if (writeEnd >= 0) {
            close(writeEnd);
            // Forgetting the number keeps the destructor from closing it a second time, when it
            // may already belong to another file.
            writeEnd = -1;
        }
    }
    ~Pipe() {
        CloseWrite();
        if (readEnd >= 0) {
            close(readEnd);
        }
    }
};

// Inherited entries whose name is also in `extra` are dropped, not just followed by the new ones:
// with "DISPLAY=:5" in `extra`, an inherited "DISPLAY=:0" goes. Two entries of one name would
// leave it to the child which one counts.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extra) {
            replaced = replaced || x.substr(0, x.find('=')) == name;
        }
        if (!replaced) {
            all.push_back(entry);
        }
    }
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// null at the end is how posix_spawn finds the end of a list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& t : texts) {
        pointers.push_back(t.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns argv with stdout going to outFd (or inherited when -1) and stdin from /dev/null.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnvironment,
            const std::string& workingDirectory, int outFd, std::string& whyNot) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The copy made as descriptor 1 does not carry the close-on-exec flag, so it survives in
        // the started program while the original is closed there.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    }
    if (!workingDirectory.empty()) {
        // Changes the directory in the child alone; the test's own directory stays as it is.
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    auto environment = EnvironmentWith(extraEnvironment);
    auto args = Pointers(argv);
    auto envp = Pointers(environment);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        whyNot = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

int DecodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A death by signal is told as a shell tells it: 128 plus the signal, so SIGKILL (9) gives
    // 137.
    return 128 + WTERMSIG(status);
}

} // namespace

std::optional<ChildProcess> ChildProcess::Start(const Options& options, std::string& whyNot) {
    pid_t pid = Spawn(options.argv, options.extraEnvironment, options.workingDirectory, -1, whyNot);
    if (pid < 0) {
        return std::nullopt;
    }
    return Adopt(pid);
}

// The source is left with pid -1, so its destructor does not kill the child that has moved on.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child owned so far has to end before its pid is overwritten, or nothing could stop
        // or reap it any more.
        Kill();
        pid_ = std::exchange(other.pid_, -1);
        status_ = other.status_;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    Kill();
}

// A look with no waiting, which also reaps a child that has ended and keeps its status for later
// calls.
bool ChildProcess::IsRunning() {
    return pid_ > 0 && !Wait(std::chrono::milliseconds(0));
}

// Gives the decoded exit status, or nothing when the time runs out or there is no child. The
// status is kept, since a child can be reaped only once: a later waitpid on its pid would fail.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = DecodeStatus(status);
            return status_;
        }
        if (r < 0 && errno != EINTR) {
            // The child can no longer be waited for, for example because it was reaped elsewhere.
            // Recording -1 also stops Kill from signalling a pid that may have a new owner.
            status_ = -1;
            return status_;
        }
        // Tested after waitpid, so even a timeout of 0 looks once.
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // waitpid takes no time limit, hence the short sleeps between looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Kill() {
    // Both tests matter: kill with pid -1 would signal every process the user may signal, and once
    // a status is recorded the pid may belong to another program.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Reaps the child so that no zombie is left; a signal that interrupts the wait just starts
        // it again.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = DecodeStatus(status);
    }
}

// Only standard output is collected; errors still go to the test's own. Output is read while the
// command runs, because a child that fills the pipe would otherwise stop and wait for a reader.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    Pipe out;
    std::string whyNot;
    if (!out.Open()) {
        return result;
    }
    pid_t pid = Spawn(argv, extraEnvironment, "", out.writeEnd, whyNot);
    // The parent's copy of the write end must go, or read would never report the end of the
    // output.
    out.CloseWrite();
    if (pid < 0) {
        result.output = whyNot;
        return result;
    }
    auto deadline = Clock::now() + timeout;
    char buffer[65536];
    bool timedOut = false;
    for (;;) {
        // Worked out afresh each round, so a command that keeps printing cannot push its deadline
        // back.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            timedOut = true;
            break;
        }
        pollfd p{out.readEnd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Nothing came in the time left; the next round finds the deadline passed and kills the
        // command.
        if (ready <= 0) {
            continue;
        }
        ssize_t n = read(out.readEnd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // DecodeStatus gives no negative number, so -1 stands apart from any real exit status.
    result.exitCode = timedOut ? -1 : DecodeStatus(status);
    return result;
}

bool IsOnPath(const std::string& program) {
    // The name is handed to the shell as $0 and not pasted into the script, so spaces or special
    // characters in it are not read as shell code.
    return RunCommand({"sh", "-c", "command -v \"$0\" >/dev/null", program}).exitCode == 0;
}

std::optional<XvfbServer> XvfbServer::Start(std::string& whyNot, int width, int height) {
    if (!IsOnPath("Xvfb")) {
        whyNot = "Xvfb is not installed (run scripts/setup.sh)";
        return std::nullopt;
    }
    // Xvfb picks a free display itself and writes its number to the -displayfd pipe when ready.
    Pipe ready;
    if (!ready.Open()) {
        whyNot = "cannot make a pipe";
        return std::nullopt;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The 3 is the descriptor that the pipe's write end is copied to below, and the two must
    // agree. With -noreset the server keeps its state when the last client leaves, which happens
    // often here, as each xdotool run is a client that comes and goes.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready.writeEnd, 3);
    auto args = Pointers(argv);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, an Xvfb that dies early ends the read at once instead of
    // using up the 10 seconds.
    ready.CloseWrite();
    if (rc != 0) {
        whyNot = std::string("cannot start Xvfb: ") + std::strerror(rc);
        return std::nullopt;
    }
    // Owned from here on, so the failing return below also kills the server.
    ChildProcess process = ChildProcess::Adopt(pid);
    std::string number;
    pollfd p{ready.readEnd, POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline that completes it.
    // "99" and a newline become the display ":99".
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char c[16];
        ssize_t n = read(ready.readEnd, c, sizeof c);
        if (n <= 0) {
            break;
        }
        number.append(c, static_cast<size_t>(n));
    }
    if (number.find('\n') == std::string::npos) {
        whyNot = "Xvfb did not report a display within 10 s";
        return std::nullopt;
    }
    number.erase(number.find('\n'));
    return XvfbServer(std::move(process), ":" + number);
}

Rgb Screenshot::At(int32_t x, int32_t y) const {
    // Rows follow each other from the top, three bytes to a pixel: in a shot 100 wide, the point
    // (5, 2) starts at (2 * 100 + 5) * 3 = 615. The point must lie inside the shot, as nothing
    // here checks it.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

CommandResult XDriver::Run(std::vector<std::string> argv) {
    return RunCommand(argv, {"DISPLAY=" + display_});
}

std::vector<uint64_t> XDriver::FindWindows(const std::string& title) {
    std::vector<uint64_t> windows;
    // xdotool reads the name as a regular expression. The anchors make it match the whole title,
    // and characters such as "." in a title keep their special meaning.
    auto r = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    std::istringstream lines(r.output);
    uint64_t id = 0;
    // One decimal id to a line. With no match there is no output and the list stays empty, so the
    // exit code need not be looked at.
    while (lines >> id) {
        windows.push_back(id);
    }
    return windows;
}

// Looks at least once, even with a timeout of 0, and returns the first of several windows with the
// title.
std::optional<uint64_t> XDriver::WaitForWindow(const std::string& title,
                                               std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    do {
        auto windows = FindWindows(title);
        if (!windows.empty()) {
            return windows.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

bool XDriver::Focus(uint64_t window) {
    return Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}).exitCode == 0;
}

// No window is named, so the keys go to whichever has the focus; call Focus or Activate first.
// Keys are in xdotool's notation, such as "ctrl+s".
bool XDriver::Key(const std::string& keys) {
    return Run({"xdotool", "key", "--delay", "20", keys}).exitCode == 0;
}

bool XDriver::Type(const std::string& text) {
    return Run({"xdotool", "type", "--delay", "20", text}).exitCode == 0;
}

// The point is counted from the window's top left corner. Moving and clicking are one command, and
// --sync holds the click back until the pointer has moved.
bool XDriver::Click(uint64_t window, int32_t x, int32_t y) {
    return Run({"xdotool", "mousemove", "--sync", "--window", std::to_string(window),
                std::to_string(x), std::to_string(y), "click", "1"})
               .exitCode == 0;
}

// Without --sync, unlike Move: success means that the request was sent, not that the window
// manager granted it.
bool XDriver::AskMove(uint64_t window, int32_t x, int32_t y) {
    return Run({"xdotool", "windowmove", std::to_string(window), std::to_string(x),
                std::to_string(y)})
               .exitCode == 0;
}

bool XDriver::AskSize(uint64_t window, int32_t width, int32_t height) {
    return Run({"xdotool", "windowsize", std::to_string(window), std::to_string(width),
                std::to_string(height)})
               .exitCode == 0;
}

bool XDriver::Minimise(uint64_t window) {
    return Run({"xdotool", "windowminimize", "--sync", std::to_string(window)}).exitCode == 0;
}

// Asks the window manager to bring the window forward, whereas Focus sets the input focus
// directly.
bool XDriver::Activate(uint64_t window) {
    return Run({"xdotool", "windowactivate", "--sync", std::to_string(window)}).exitCode == 0;
}

bool XDriver::Move(uint64_t window, int32_t x, int32_t y) {
    return Run({"xdotool", "windowmove", "--sync", std::to_string(window), std::to_string(x),
                std::to_string(y)})
               .exitCode == 0;
}

std::optional<WindowGeometry> XDriver::Geometry(uint64_t window) {
    auto r = Run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
    if (r.exitCode != 0) {
        return std::nullopt;
    }
    WindowGeometry g;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        // Each line has the form NAME=value: "WIDTH=640" splits into "WIDTH" and 640. Names not
        // tested below, such as WINDOW and SCREEN, are passed over.
        std::string name = line.substr(0, eq);
        int32_t value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") {
            g.x = value;
        } else if (name == "Y") {
            g.y = value;
        } else if (name == "WIDTH") {
            g.width = value;
        } else if (name == "HEIGHT") {
            g.height = value;
        }
    }
    return g;
}

std::optional<Screenshot> XDriver::Capture(uint64_t window) {
    auto g = Geometry(window);
    if (!g || g->width <= 0 || g->height <= 0) {
        return std::nullopt;
    }
    auto r = Run({"import", "-window", std::to_string(window), "-depth", "8", "rgb:-"});
    Screenshot shot{g->width, g->height, {}};
    // Raw RGB carries no header, so the size asked for beforehand is the only key to it: 640 by
    // 480 needs 921600 bytes. A window resized between the two commands gives another length and
    // is refused, as its rows would be cut wrongly.
    if (r.exitCode != 0 || r.output.size() != static_cast<size_t>(g->width) * g->height * 3) {
        return std::nullopt;
    }
    shot.rgb.assign(r.output.begin(), r.output.end());
    return shot;
}

bool XDriver::SavePng(uint64_t window, const std::string& path) {
    return Run({"import", "-window", std::to_string(window), path}).exitCode == 0;
}

// --- Xlib ---------------------------------------------------------------------------------------

namespace {

::Display* AsDisplay(void* display) {
    return static_cast<::Display*>(display);
}

// The test's own requests may meet windows that went meanwhile; Xlib's handler would end the
// test instead of letting it report what it saw.
int IgnoreXError(::Display*, XErrorEvent*) {
    // Xlib ignores this value. The call that failed shows it in its own result.
    return 0;
}

// A property of 32-bit values (which Xlib hands out as longs); empty when the window lacks it.
std::vector<long> PropertyValues(::Display* display, uint64_t window, const char* name, Atom type,
                                 long count) {
    Atom actualType = 0;
    int format = 0;
    unsigned long got = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // An absent property comes back with format 0 and one of another type with no items, so both
    // give an empty list. `count` is the most 32-bit values to fetch.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False,
                           type, &actualType, &format, &got, &left, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib stores each 32-bit value in a long, which takes 8 bytes on 64-bit Linux; reading
        // them as int32_t would split every value in two.
        const auto* first = reinterpret_cast<const long*>(data);
        values.assign(first, first + got);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

} // namespace

std::optional<XQuery> XQuery::Open(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return std::nullopt;
    }
    // The handler holds for the whole process, not just for this connection, and stays when the
    // XQuery is gone.
    XSetErrorHandler(IgnoreXError);
    return XQuery(connection);
}

XQuery::XQuery(XQuery&& other) noexcept : display_(std::exchange(other.display_, nullptr)) {}

XQuery& XQuery::operator=(XQuery&& other) noexcept {
    // The old connection passes to `other`, whose destructor closes it.
    std::swap(display_, other.display_);
    return *this;
}

XQuery::~XQuery() {
    if (display_ != nullptr) {
        XCloseDisplay(AsDisplay(display_));
    }
}

std::optional<WindowGeometry> XQuery::ClientArea(uint64_t window) {
    ::Display* display = AsDisplay(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The position in the attributes counts from the parent, which is the frame once a manager has
    // wrapped the window. Translating the corner (0, 0) to the root gives the place on the screen:
    // (4, 24) inside a frame at (100, 50) is (104, 74).
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
        0) {
        return std::nullopt;
    }
    return WindowGeometry{x, y, attributes.width, attributes.height};
}

FrameExtents XQuery::Frame(uint64_t window) {
    const std::vector<long> values =
        PropertyValues(AsDisplay(display_), window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    // The manager writes left, right, top and bottom, in that order; anything but four values
    // counts as no frame.
    if (values.size() != 4) {
        return {};
    }
    return {static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
            static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3])};
}

bool XQuery::SetMaximised(uint64_t window, bool isMaximised) {
    ::Display* display = AsDisplay(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = isMaximised ? 1 : 0; // add or remove
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1; // asked by an application
    // A window manager listens for such requests on the root window, under these two masks. True
    // means only that the event went out; the window may change later or not at all, so callers
    // have to look for the effect.
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XSync(display, False);
    return sent;
}

// The root property names a window that the manager owns. WindowManager::Start compares it before
// and after, to tell a new manager from the one it replaces.
std::optional<uint64_t> XQuery::WindowManagerCheck() {
    ::Display* display = AsDisplay(display_);
    const std::vector<long> values = PropertyValues(display, DefaultRootWindow(display),
                                                    "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (values.size() != 1) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(values[0]);
}

// Openbox announces itself before its start is over, and a request that reaches it meanwhile can
// wait unread in its queue until some later event wakes it (a program's map request then waits
// for good, and the program with it): the root's property is changed each round to wake it.
bool XQuery::IsManaging(std::chrono::milliseconds timeout) {
    ::Display* display = AsDisplay(display_);
    const Window root = DefaultRootWindow(display);
    // A tiny window serves as the test: a manager at work wraps it in a frame, and its parent is
    // then no longer the root.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XStoreName(display, probe, "pacebook-test-probe");
    XMapWindow(display, probe);
    const Atom wake = XInternAtom(display, "_PACEBOOK_TEST_WAKE", False);
    const auto deadline = Clock::now() + timeout;
    bool isFramed = false;
    while (!isFramed && Clock::now() < deadline) {
        const long round = 1;
        // Replacing the value with the same one still sends a property event, and that is what
        // wakes the manager.
        XChangeProperty(display, root, wake, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&round), 1);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Window parent = None;
        Window top = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &top, &parent, &children, &count) != 0) {
            isFramed = parent != root;
            if (children != nullptr) {
                XFree(children);
            }
        }
    }
    // Probe and property are removed whether or not a frame came, so tests do not find them on the
    // display.
    XDestroyWindow(display, probe);
    XDeleteProperty(display, root, wake);
    XSync(display, False);
    return isFramed;
}

std::optional<uint64_t> XQuery::ActiveWindow() {
    ::Display* display = AsDisplay(display_);
    const std::vector<long> values =
        PropertyValues(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    // The manager writes 0 when no window is active.
    if (values.size() != 1 || values[0] == 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(values[0]);
}

// Asks the server where keys go, while ActiveWindow reports what the manager claims; the two can
// differ for a moment. None and PointerRoot are special values, not windows.
std::optional<uint64_t> XQuery::FocusedWindow() {
    ::Display* display = AsDisplay(display_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(focus);
}

// --- The window manager ------------------------------------------------------------------------

std::string ManagerProgram(ManagerKind kind) {
    switch (kind) {
    case ManagerKind::IceWm:
        return "icewm";
    case ManagerKind::Fluxbox:
        return "fluxbox";
    default:
        return "openbox";
    }
}

namespace {

std::vector<std::string> ManagerCommand(ManagerKind kind) {
    switch (kind) {
    case ManagerKind::IceWm:
        return {"icewm", "--replace"};
    case ManagerKind::Fluxbox:
        return {"fluxbox"};
    default:
        return {"openbox", "--replace", "--sm-disable"};
    }
}

} // namespace

std::optional<WindowManager> WindowManager::Start(const std::string& display, std::string& whyNot,
                                                  ManagerKind kind) {
    const std::string program = ManagerProgram(kind);
    if (!IsOnPath(program)) {
        whyNot = program + " is not installed (run scripts/setup.sh)";
        return std::nullopt;
    }
    std::optional<XQuery> query = XQuery::Open(display);
    if (!query) {
        whyNot = "cannot open the display " + display;
        return std::nullopt;
    }
    // A manager that replaces another announces itself with a window of its own.
    const std::optional<uint64_t> before = query->WindowManagerCheck();
    // An empty home keeps the user's own manager settings out of the test. It is declared before
    // the process, so on a failing return the manager is killed first and its home removed after.
    TemporaryDirectory home("pacebook-manager-home");
    std::optional<ChildProcess> process = ChildProcess::Start(
        {.argv = ManagerCommand(kind),
         .extraEnvironment = {"DISPLAY=" + display, "HOME=" + home.Path().string()},
         .workingDirectory = ""},
        whyNot);
    if (!process) {
        return std::nullopt;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Waits for a check window that exists and differs from the earlier one. With no manager
    // before, the first id to appear ends the loop.
    for (std::optional<uint64_t> now = before; !now || now == before;
         now = query->WindowManagerCheck()) {
        if (!process->IsRunning() || Clock::now() >= deadline) {
            whyNot = program + " did not take over the display within 10 s";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Framing gets the rest of the 10 seconds but at least one: a takeover after 9.8 s leaves 200
    // ms, which is raised to 1000.
    if (!query->IsManaging(std::max(left, std::chrono::milliseconds(1000)))) {
        whyNot = program + " took over the display but framed no new window";
        return std::nullopt;
    }
    return WindowManager(std::move(*process), std::move(home));
}

// Asks politely and reports whether the manager ended within 10 seconds, whatever its exit status.
// One that did not is still owned by process_, which kills it when destroyed.
bool WindowManager::Quit() {
    kill(process_.Pid(), SIGTERM);
    return process_.Wait(std::chrono::seconds(10)).has_value();
}

} // namespace pb::testing
