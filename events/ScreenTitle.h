#pragma once

// The titles of the event screens: drawn on the whole main window in the title font, black on
// opaque white, centred on the reference point with the point at the top of the text.

#include <cstdint>
#include <string_view>

void DrawScreenTitle(std::string_view text, int32_t centreX, int32_t top);
