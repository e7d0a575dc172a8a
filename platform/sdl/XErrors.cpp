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

// A routine answer's line, said the first time only: the request behind it is made again at
// every frame.
void SayOnce(bool& hasSaid, const char* what, const char* name, int request,
             const char* requestName, const char* outcome) {
    if (!hasSaid) {
        hasSaid = true;
        std::fprintf(stderr, "pacebook: the X server %s (%s, request %d%s); %s\n", what, name,
                     request, requestName, outcome);
    }
}

// Runs inside Xlib: it must not make requests of the server, which XGetErrorText for the core
// error codes does not.
int OnXError(Display* display, XErrorEvent* error) {
    ++ErrorCount;
    std::array<char, 128> name{};
    XGetErrorText(display, error->error_code, name.data(), static_cast<int>(name.size()));
    if (IsAboutVanishedWindow(*error)) {
        SayOnce(HasSaidVanishedWindow, "answered a request about a window that is gone",
                name.data(), error->request_code, "",
                "such answers are routine under a window manager and the program goes on");
        return 0;
    }
    if (IsRefusedFocus(*error)) {
        SayOnce(HasSaidRefusedFocus,
                "refused the keyboard focus to a window that was not on the screen at that moment",
                name.data(), error->request_code, ", SetInputFocus",
                "the window manager gives the focus once it shows the window, and the program goes "
                "on");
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
