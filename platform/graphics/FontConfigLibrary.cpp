#include "platform/graphics/FontConfigLibrary.h"

#include <dlfcn.h>
#include <memory>

namespace pb {

namespace {

GraphicsError NotLoaded(const std::string& detail) {
    return {GraphicsErrorCode::NoFontInstalled, "fontconfig could not be loaded: " + detail};
}

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// Fills the table's slots one by one and keeps the name of the first function not found.
class SymbolFinder {
  public:
    explicit SymbolFinder(void* handle) : handle_(handle) {}

    template <typename Function> void Find(Function& slot, const char* name) {
        if (!missing_.empty()) {
            return;
        }
        void* address = dlsym(handle_, name);
        if (address == nullptr) {
            missing_ = name;
            return;
        }
        slot = reinterpret_cast<Function>(address);
    }

    const std::string& Missing() const { return missing_; }

  private:
    void* handle_;
    std::string missing_;
};

void FindAll(SymbolFinder& finder, FontConfigLibrary& table) {
    finder.Find(table.initLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
    finder.Find(table.configDestroy, "FcConfigDestroy");
    finder.Find(table.fini, "FcFini");
    finder.Find(table.configSubstitute, "FcConfigSubstitute");
    finder.Find(table.defaultSubstitute, "FcDefaultSubstitute");
    finder.Find(table.fontMatch, "FcFontMatch");
    finder.Find(table.fontSort, "FcFontSort");
    finder.Find(table.fontSetDestroy, "FcFontSetDestroy");
    finder.Find(table.patternCreate, "FcPatternCreate");
    finder.Find(table.patternDestroy, "FcPatternDestroy");
    finder.Find(table.patternAddString, "FcPatternAddString");
    finder.Find(table.patternAddInteger, "FcPatternAddInteger");
    finder.Find(table.patternAddBool, "FcPatternAddBool");
    finder.Find(table.patternAddCharSet, "FcPatternAddCharSet");
    finder.Find(table.patternGetString, "FcPatternGetString");
    finder.Find(table.patternGetInteger, "FcPatternGetInteger");
    finder.Find(table.patternGetBool, "FcPatternGetBool");
    finder.Find(table.patternGetCharSet, "FcPatternGetCharSet");
    finder.Find(table.charSetCreate, "FcCharSetCreate");
    finder.Find(table.charSetDestroy, "FcCharSetDestroy");
    finder.Find(table.charSetAddChar, "FcCharSetAddChar");
    finder.Find(table.charSetHasChar, "FcCharSetHasChar");
}

} // namespace

GraphicsResult<FontConfigLibrary> OpenFontConfigLibrary(const std::string& fileName) {
    // Local: the functions are reached through the table alone, never by a later library's
    // symbol lookup.
    LibraryHandle handle(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) {
        const char* reason = dlerror();
        return NotLoaded(reason != nullptr ? reason : fileName);
    }
    FontConfigLibrary table;
    SymbolFinder finder(handle.get());
    FindAll(finder, table);
    if (!finder.Missing().empty()) {
        return NotLoaded(fileName + " has no " + finder.Missing());
    }
    // Left open to the end of the process: fontconfig keeps its configuration and caches in the
    // library's own state, which the font engine frees with FcFini among the exit handlers;
    // closing it sooner would leave that call, and every table copied from this one, pointing
    // at unmapped code. The system unmaps it at exit.
    static_cast<void>(handle.release());
    return table;
}

GraphicsResult<FontConfigLibrary> SharedFontConfigLibrary() {
    static const GraphicsResult<FontConfigLibrary> library =
        OpenFontConfigLibrary(FONTCONFIG_LIBRARY_NAME);
    return library;
}

} // namespace pb
