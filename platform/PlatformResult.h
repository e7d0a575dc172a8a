#pragma once

#include "base/Result.h"

#include <string>

namespace pb {

enum class PlatformErrorCode {
    NotStarted,      // no backend is running
    AlreadyStarted,  // the platform runs already
    NoSuchWindow,    // the window id names no living window
    NoSuchClass,     // no window class of that name is registered
    ClassExists,     // a class of that name is registered already
    ClassInUse,      // windows of the class still exist
    BadArguments,    // a value outside what the call accepts
    NoSuchControl,   // a dialog has no control with that id
    NotModal,        // EndDialog on a dialog that runs no modal loop
    CreationRefused, // a window procedure answered its creation with -1
    BackendFailed,   // the backend could not do what was asked (its message says why)
    Stalled,         // a loop waits for input that can never arrive (headless without a hook)
};

struct PlatformError {
    PlatformErrorCode code;
    std::string message;
};

// A value or the reason there is none, and the status of an operation that gives nothing back.
template <typename T> using PlatformResult = Result<T, PlatformError>;
using PlatformStatus = Result<void, PlatformError>;

} // namespace pb
