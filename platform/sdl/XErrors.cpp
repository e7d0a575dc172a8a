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
// Other errors, each kind (error code, request) said once: a request that fails keeps failing
// at every frame, and one line tells as much as a thousand.
std::set<std::pair<int, int>> SaidErrors;

// BadMatch from SetInputFocus is the server's answer for a window that the manager has unmapped
// since the request was made.
bool IsAboutVanishedWindow(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable ||
           (error.error_code == BadMatch && error.request_code == X_SetInputFocus);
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
    SaidErrors.clear();
    XSetErrorHandler(OnXError);
}

uint32_t XErrorCount() {
    return ErrorCount;
}

} // namespace pb::sdl
