#include "platform/graphics/FontConfigLibrary.h"

#include "base/SharedLibrary.h"

#include <utility>

namespace pb {

namespace {

GraphicsError NotLoaded(const std::string& detail) {
    return {GraphicsErrorCode::NoFontInstalled, "fontconfig could not be loaded: " + detail};
}

void FindAll(SymbolFinder& finder, FontConfigLibrary& table) {
    finder.Find("FcInitLoadConfigAndFonts", table.initLoadConfigAndFonts);
    finder.Find("FcConfigDestroy", table.configDestroy);
    finder.Find("FcFini", table.fini);
    finder.Find("FcConfigSubstitute", table.configSubstitute);
    finder.Find("FcDefaultSubstitute", table.defaultSubstitute);
    finder.Find("FcFontMatch", table.fontMatch);
    finder.Find("FcFontSort", table.fontSort);
    finder.Find("FcFontSetDestroy", table.fontSetDestroy);
    finder.Find("FcPatternCreate", table.patternCreate);
    finder.Find("FcPatternDestroy", table.patternDestroy);
    finder.Find("FcPatternAddString", table.patternAddString);
    finder.Find("FcPatternAddInteger", table.patternAddInteger);
    finder.Find("FcPatternAddBool", table.patternAddBool);
    finder.Find("FcPatternAddCharSet", table.patternAddCharSet);
    finder.Find("FcPatternGetString", table.patternGetString);
    finder.Find("FcPatternGetInteger", table.patternGetInteger);
    finder.Find("FcPatternGetBool", table.patternGetBool);
    finder.Find("FcPatternGetCharSet", table.patternGetCharSet);
    finder.Find("FcCharSetCreate", table.charSetCreate);
    finder.Find("FcCharSetDestroy", table.charSetDestroy);
    finder.Find("FcCharSetAddChar", table.charSetAddChar);
    finder.Find("FcCharSetHasChar", table.charSetHasChar);
}

} // namespace

GraphicsResult<FontConfigLibrary> OpenFontConfigLibrary(const std::string& fileName) {
    Result<SharedLibrary, LibraryError> library = SharedLibrary::Open(fileName);
    if (!library) {
        return NotLoaded(library.Error().message);
    }
    FontConfigLibrary table;
    SymbolFinder finder(library.Value());
    FindAll(finder, table);
    if (finder.Missing()) {
        return NotLoaded(finder.Missing()->message);
    }
    // Left open to the end of the process: fontconfig keeps its configuration and caches in the
    // library's own state, which the font engine frees with FcFini among the exit handlers;
    // closing it sooner would leave that call, and every table copied from this one, pointing
    // at unmapped code. The system unmaps it at exit.
    std::move(library).Value().Release();
    return table;
}

GraphicsResult<FontConfigLibrary> SharedFontConfigLibrary() {
    static const GraphicsResult<FontConfigLibrary> library =
        OpenFontConfigLibrary(FONTCONFIG_LIBRARY_NAME);
    return library;
}

} // namespace pb
