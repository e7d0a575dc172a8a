#pragma once

#include "platform/graphics/FontFace.h"
#include "platform/graphics/FontRequest.h"
#include "platform/graphics/GraphicsResult.h"

#include <memory>
#include <string_view>

namespace pb {

// Finds faces through fontconfig (Liberation by name first, then the generic family, then
// anything installed; platform/graphics/FaceMatching.h), loads them with FreeType
// (platform/graphics/FreeTypeFace.h) and keeps every face and glyph it made, so a font asked for
// again costs a table lookup. fontconfig is opened and read once, on first need.
namespace FontEngine {

GraphicsResult<std::shared_ptr<const FontFace>> Resolve(const FontRequest& request);

// Starts matching the screens' faces (reading the fontconfig set-up is about 10 ms) in another
// process, so that it overlaps other start-up work such as connecting to the display; Resolve
// waits for its answers. That process is the face helper (FACE_HELPER_NAME, in the program's helper
// folder) when there is one, else a short-lived copy of the process, made only while the
// process has one thread. Where neither starts, Resolve matches each face on first need. Once a
// process; later calls do nothing.
void PrepareInBackground();

// The face helper's file name: a small program that only matches faces, so that starting it costs
// the program less than a copy of itself would.
inline constexpr std::string_view FACE_HELPER_NAME = "pacebook-faces";

} // namespace FontEngine

} // namespace pb
