#include "platform/sdl/XActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pb::sdl {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

// _NET_ACTIVE_WINDOW's source: a pager or taskbar, acting for the user, which managers obey
// where they may refuse a program that asks for itself.
constexpr long SOURCE_PAGER = 2;
constexpr auto POLL_STEP = std::chrono::milliseconds(20);
constexpr int32_t SETTLE_MS = 300;

struct PropertyBytes {
    std::unique_ptr<unsigned char, XFreer> data;
    unsigned long count = 0;
};

PropertyBytes Property(Display* display, Window window, Atom property, Atom type, int format) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType,
                           &actualFormat, &count, &after, &data) != Success) {
        return {};
    }
    PropertyBytes bytes{std::unique_ptr<unsigned char, XFreer>(data), count};
    if (actualType != type || actualFormat != format) {
        return {};
    }
    return bytes;
}

// A property of 32-bit items (windows, cardinals), which Xlib hands over as longs.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        Atom type) {
    const PropertyBytes bytes =
        Property(display, window, XInternAtom(display, name, False), type, 32);
    if (!bytes.data) {
        return {};
    }
    const auto* items = reinterpret_cast<const unsigned long*>(bytes.data.get());
    return {items, items + bytes.count};
}

std::string TitleOf(Display* display, Window window) {
    const PropertyBytes name =
        Property(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                 XInternAtom(display, "UTF8_STRING", False), 8);
    if (name.data) {
        return {reinterpret_cast<const char*>(name.data.get()), name.count};
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) == 0 || plain == nullptr) {
        return {};
    }
    const std::unique_ptr<char, XFreer> owned(plain);
    return plain;
}

// A manager that follows the desktop conventions names its check window on the root, and the
// window names itself; a manager that has quit leaves the root's property behind.
bool IsManaged(Display* display, Window root) {
    const std::vector<unsigned long> check =
        LongProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() || check[0] == None) {
        return false;
    }
    const std::vector<unsigned long> itself =
        LongProperty(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !itself.empty() && itself[0] == check[0];
}

// The manager's clients, or without a manager the root's shown children.
std::vector<Window> TopLevelWindows(Display* display, Window root, bool isManaged) {
    if (isManaged) {
        const std::vector<unsigned long> clients =
            LongProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
        return {clients.begin(), clients.end()};
    }
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) {
        return {};
    }
    const std::unique_ptr<Window, XFreer> owned(children);
    std::vector<Window> shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            shown.push_back(children[i]);
        }
    }
    return shown;
}

bool IsOfProcesses(Display* display, Window window, std::span<const int32_t> processIds) {
    const std::vector<unsigned long> pid =
        LongProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    return !pid.empty() && std::find(processIds.begin(), processIds.end(),
                                     static_cast<int32_t>(pid[0])) != processIds.end();
}

Window FindWindow(Display* display, const std::vector<Window>& windows,
                  std::span<const int32_t> processIds, std::string_view title) {
    for (const Window window : windows) {
        if (IsOfProcesses(display, window, processIds) && TitleOf(display, window) == title) {
            return window;
        }
    }
    return None;
}

void AskManagerToActivate(Display* display, Window root, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = SOURCE_PAGER;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

Window ActiveWindow(Display* display, Window root, bool isManaged) {
    if (isManaged) {
        const std::vector<unsigned long> named =
            LongProperty(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return named.empty() ? None : named[0];
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? None : focus;
}

// The window is active, or another window of its program is: one that became active since
// `before` (a copy that runs a message box hands its window's activation on to the box), or one
// still active once the manager has had SETTLE_MS to answer (that copy was in front already).
bool HasComeForward(Display* display, Window root, Window window, Window before,
                    std::span<const int32_t> processIds, bool isManaged, bool hasSettled) {
    const Window active = ActiveWindow(display, root, isManaged);
    return active == window || (active != None && (active != before || hasSettled) &&
                                IsOfProcesses(display, active, processIds));
}

} // namespace

ForwardOutcome BringForwardXWindowOf(std::span<const int32_t> processIds, std::string_view title) {
    const DisplayPointer display(XOpenDisplay(nullptr));
    if (!display || processIds.empty()) {
        return ForwardOutcome::NoWindow;
    }
    Display* const d = display.get();
    const Window root = DefaultRootWindow(d);
    const bool isManaged = IsManaged(d, root);
    const Window window = FindWindow(d, TopLevelWindows(d, root, isManaged), processIds, title);
    if (window == None) {
        return ForwardOutcome::NoWindow;
    }
    const Window before = ActiveWindow(d, root, isManaged);
    if (isManaged) {
        AskManagerToActivate(d, root, window);
    } else {
        XRaiseWindow(d, window);
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
    }
    XSync(d, False);
    const auto asked = std::chrono::steady_clock::now();
    const auto deadline = asked + std::chrono::milliseconds(FORWARD_WAIT_MS);
    const auto settled = asked + std::chrono::milliseconds(SETTLE_MS);
    while (!HasComeForward(d, root, window, before, processIds, isManaged,
                           std::chrono::steady_clock::now() >= settled)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return ForwardOutcome::NotForward;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
    return ForwardOutcome::CameForward;
}

} // namespace pb::sdl
