#include "tests/platform/sdl/XRequests.h"

#include <X11/Xlib.h>

namespace pb::testing {

bool MakeRefusedXRequests(const std::string& display, int rounds) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    // Clients own ids below their resource base only by chance; this one lies above every id the
    // server hands out to a few clients.
    constexpr XID GONE = 0x1ffffffe;
    for (int i = 0; i < rounds; ++i) {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(connection, GONE, DefaultRootWindow(connection), 0, 0, &x, &y,
                              &child);
        XSetInputFocus(connection, GONE, RevertToParent, CurrentTime);
        XSync(connection, False);
    }
    XFreePixmap(connection, GONE);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool MakeRefusedFocusRequest(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    const Window unshown =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
    XSetInputFocus(connection, unshown, RevertToParent, CurrentTime);
    XSync(connection, False);
    XDestroyWindow(connection, unshown);
    XCloseDisplay(connection);
    return true;
}

} // namespace pb::testing
