#pragma once

// SQLite's unix file layer takes paths of at most 512 bytes, but a table may sit in any
// directory whose path the system allows. This layer passes short paths through unchanged and
// hands SQLite's unix layer long ones as a short alias through an open handle on their
// directory (/proc/self/fd/N/name). Only engine sources include this.

#include "store/engine/EngineError.h"

namespace engine {

inline constexpr const char* LONG_PATH_VFS = "pacebook-long-paths";

// Registers the layer with SQLite; safe to call again.
Status RegisterLongPathVfs();

} // namespace engine
