#pragma once

#include "platform/Backend.h"
#include "platform/PlatformResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// The backend for a real display, on SDL. Nothing outside platform/sdl/ includes SDL itself.
//
// Each top-level window gets an SDL window whose drawable area is the window's client area,
// shown at the display scale (every frame pixel becomes scale x scale pixels, pointer positions
// are divided back). Frames are copied straight into the window surface, without a renderer:
// the accelerated path costs more start-up time than the whole program needs to draw.

namespace pb {

// The factor a setting of PACEBOOK_SCALE stands for: a whole number from 1 to 8; empty for
// anything else (which is then ignored).
std::optional<int32_t> ParseDisplayScale(std::string_view setting);

// Starts SDL's video subsystem on a real display. Fails with BackendFailed and SDL's reason when
// there is no display to show windows on (no X server or Wayland compositor reachable); it never
// settles for SDL's invisible dummy or offscreen drivers. One SDL backend can exist at a time.
PlatformResult<std::unique_ptr<Backend>> CreateSdlBackend();

} // namespace pb
