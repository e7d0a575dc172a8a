#pragma once

#include "platform/Surface.h"
#include "platform/graphics/GraphicsResult.h"

#include <string>

namespace pb {

// 8-bit RGB PNG files, for screenshots and the pictures tests compare against.
GraphicsStatus SavePng(const Surface& surface, const std::string& path);
// Any PNG libpng reads; transparency is composed onto white.
GraphicsResult<Surface> LoadPng(const std::string& path);

} // namespace pb
