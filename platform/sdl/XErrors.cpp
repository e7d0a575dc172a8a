#include "platform/sdl/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <array>
#include <cstdio>
#include <set>
#include <utility>

namespace pb::sdl {
namespace {

uint32_t ErrorCount = 0;
bool HasSaidVanishedWindow = false;
bool HasSaidRefusedFocus = false;
// Other errors, each kind (error code, request) said once: a request that fails keeps failing
// at every frame, and one line tells as much as a thousand.
std::set<std::pair<int, int>> SaidErrors;

bool IsAboutVanishedWindow(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

// The server refuses the keyboard for a window that exists but is not viewable: one a manager
// has not mapped yet, or has unmapped, when the request arrives. The window is not gone.
bool IsRefusedFocus(const XErrorEvent& error) {
    return error.error_code == BadMatch && error.request_code == X_SetInputFocus;
}

// Runs inside Xlib: it must not make requests of the server, which XGetErrorText for the core
// error codes does not.
int OnXError(Display* display, XErrorEvent* error) {
    ++ErrorCount;
    std::array<char, 128> name{};
    XGetErrorText(display, error->error_code, name.data(), static_cast<int>(name.size()));
    if (IsAboutVanishedWindow(*error)) {
        if (!HasSaidVanishedWindow) {
            HasSaidVanishedWindow = true;
            std::fprintf(stderr,
                         "pacebook: the X server answered a request about a window that is gone "
                         "(%s, request %d); such answers are routine under a window manager and "
                         "the program goes on\n",
                         name.data(), error->request_code);
        }
        return 0;
    }
    if (IsRefusedFocus(*error)) {
        if (!HasSaidRefusedFocus) {
            HasSaidRefusedFocus = true;
            std::fprintf(stderr,
                         "pacebook: the X server refused the keyboard focus to a window that was "
                         "not on the screen at that moment (%s, request %d, SetInputFocus); the "
                         "window manager gives the focus once it shows the window, and the "
                         "program goes on\n",
                         name.data(), error->request_code);
        }
        return 0;
    }
    if (SaidErrors.insert({error->error_code, error->request_code}).second) {
        std::fprintf(stderr,
                     "pacebook: the X server refused a request (%s, request %d.%d); the program "
                     "goes on\n",
                     name.data(), error->request_code, error->minor_code);
    }
    return 0;
}

} // namespace

void InstallXErrorHandler() {
    ErrorCount = 0;
    HasSaidVanishedWindow = false;
    HasSaidRefusedFocus = false;
    SaidErrors.clear();
    XSetErrorHandler(OnXError);
}

uint32_t XErrorCount() {
    return ErrorCount;
}

} // namespace pb::sdl
