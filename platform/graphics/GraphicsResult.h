#pragma once

#include "base/Result.h"

#include <string>

namespace pb {

enum class GraphicsErrorCode {
    NoFontInstalled,
    FontFileUnreadable,
    UnknownSystemBitmap,
    PngWriteFailed,
    PngReadFailed,
};

struct GraphicsError {
    GraphicsErrorCode code;
    std::string message;
};

// A value or the reason there is none, and the status of an operation that gives nothing back.
template <typename T> using GraphicsResult = Result<T, GraphicsError>;
using GraphicsStatus = Result<void, GraphicsError>;

} // namespace pb
