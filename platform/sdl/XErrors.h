#pragma once

#include <cstdint>

// X errors on a managed desktop. Xlib's own handler ends the process on any error, yet under a
// window manager errors are routine: the manager reparents, replaces and destroys the frame
// windows SDL asks about, and a window can go between a request and its answer. The handler
// installed here says each kind of error once on standard error and lets the program go on.

namespace pb::sdl {

// Replaces the process's X error handler (SDL's own ends the process like Xlib's). Run before
// SDL's X11 video driver starts, which keeps the handler it finds and puts it back as it ends,
// and again after, as it installs its own when it starts.
void InstallXErrorHandler();

// How many X errors the handler has seen since it was installed, said or not.
uint32_t XErrorCount();

} // namespace pb::sdl
