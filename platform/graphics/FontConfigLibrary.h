#pragma once

#include "platform/graphics/GraphicsResult.h"

#include <fontconfig/fontconfig.h>
#include <string>

namespace pb {

// The fontconfig functions face matching calls, each typed from fontconfig's own declaration
// and found in the library at run time. The program is not linked with fontconfig: the loader
// would map and relocate it (and what it needs) before main on every start, while the first
// frame's faces are matched in the face helper (or a copy of the process where the helper is
// missing) and the program itself needs fontconfig only for a face those did not match and for
// characters a face lacks.
struct FontConfigLibrary {
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcFini) fini = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcFontSort) fontSort = nullptr;
    decltype(&FcFontSetDestroy) fontSetDestroy = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype(&FcPatternAddBool) patternAddBool = nullptr;
    decltype(&FcPatternAddCharSet) patternAddCharSet = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
    decltype(&FcPatternGetBool) patternGetBool = nullptr;
    decltype(&FcPatternGetCharSet) patternGetCharSet = nullptr;
    decltype(&FcCharSetCreate) charSetCreate = nullptr;
    decltype(&FcCharSetDestroy) charSetDestroy = nullptr;
    decltype(&FcCharSetAddChar) charSetAddChar = nullptr;
    decltype(&FcCharSetHasChar) charSetHasChar = nullptr;
};

// The file name the system's fontconfig is opened by.
inline constexpr const char* FONTCONFIG_LIBRARY_NAME = "libfontconfig.so.1";

// Opens the named library and finds every function of the table; the error says which library
// could not be opened or which function it lacks. A library that opened stays open for good.
GraphicsResult<FontConfigLibrary> OpenFontConfigLibrary(const std::string& fileName);

// The system's fontconfig, opened the first time any thread asks; later calls answer the same.
GraphicsResult<FontConfigLibrary> SharedFontConfigLibrary();

} // namespace pb
