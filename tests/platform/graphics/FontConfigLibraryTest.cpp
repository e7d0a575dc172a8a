#include "platform/graphics/FontConfigLibrary.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/FontEngine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace pb {
namespace {

TEST(FontConfigLoading, AMissingLibraryOrFunctionIsAnErrorThatNamesIt) {
    struct Case {
        const char* fileName;
        const char* message; // the start of the error's message
    };
    const std::array<Case, 2> cases{{
        {"libpacebook-no-such-fontconfig.so.1",
         "fontconfig could not be loaded: cannot load libpacebook-no-such-fontconfig.so.1: "},
        // A library that opens but is not fontconfig.
        {"libm.so.6",
         "fontconfig could not be loaded: cannot find FcInitLoadConfigAndFonts in libm.so.6: "},
    }};
    for (const Case& test : cases) {
        const GraphicsResult<FontConfigLibrary> library = OpenFontConfigLibrary(test.fileName);
        ASSERT_FALSE(library.IsOk()) << test.fileName;
        EXPECT_EQ(library.Error().code, GraphicsErrorCode::NoFontInstalled);
        EXPECT_TRUE(library.Error().message.starts_with(test.message)) << library.Error().message;
    }
}

TEST(FontConfigLoading, TheSystemLibraryAnswersThroughItsTable) {
    const GraphicsResult<FontConfigLibrary> opened = SharedFontConfigLibrary();
    ASSERT_TRUE(opened.IsOk()) << opened.Error().message;
    const FontConfigLibrary& fc = opened.Value();
    const std::array<bool, 22> isFound{
        fc.initLoadConfigAndFonts != nullptr,
        fc.configDestroy != nullptr,
        fc.fini != nullptr,
        fc.configSubstitute != nullptr,
        fc.defaultSubstitute != nullptr,
        fc.fontMatch != nullptr,
        fc.fontSort != nullptr,
        fc.fontSetDestroy != nullptr,
        fc.patternCreate != nullptr,
        fc.patternDestroy != nullptr,
        fc.patternAddString != nullptr,
        fc.patternAddInteger != nullptr,
        fc.patternAddBool != nullptr,
        fc.patternAddCharSet != nullptr,
        fc.patternGetString != nullptr,
        fc.patternGetInteger != nullptr,
        fc.patternGetBool != nullptr,
        fc.patternGetCharSet != nullptr,
        fc.charSetCreate != nullptr,
        fc.charSetDestroy != nullptr,
        fc.charSetAddChar != nullptr,
        fc.charSetHasChar != nullptr,
    };
    for (size_t i = 0; i < isFound.size(); ++i) {
        EXPECT_TRUE(isFound[i]) << "function " << i << " of the table";
    }

    // What goes in through one function comes out through its counterpart.
    FcPattern* pattern = fc.patternCreate();
    ASSERT_NE(pattern, nullptr);
    FcCharSet* characters = fc.charSetCreate();
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(fc.charSetAddChar(characters, U'\u00E9'), FcTrue);
    EXPECT_EQ(fc.patternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD), FcTrue);
    EXPECT_EQ(fc.patternAddCharSet(pattern, FC_CHARSET, characters), FcTrue);
    EXPECT_EQ(fc.patternAddString(pattern, FC_FAMILY,
                                  reinterpret_cast<const FcChar8*>("Liberation Sans")),
              FcTrue);
    int weight = 0;
    FcChar8* family = nullptr;
    FcCharSet* stored = nullptr;
    EXPECT_EQ(fc.patternGetInteger(pattern, FC_WEIGHT, 0, &weight), FcResultMatch);
    EXPECT_EQ(weight, FC_WEIGHT_BOLD);
    EXPECT_EQ(fc.patternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Liberation Sans");
    ASSERT_EQ(fc.patternGetCharSet(pattern, FC_CHARSET, 0, &stored), FcResultMatch);
    EXPECT_EQ(fc.charSetHasChar(stored, U'\u00E9'), FcTrue);
    EXPECT_EQ(fc.charSetHasChar(stored, U'e'), FcFalse);
    fc.charSetDestroy(characters);
    fc.patternDestroy(pattern);
}

bool IsFontConfigLoaded() {
    void* handle = dlopen(FONTCONFIG_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

// In a fresh copy of the test program, which has not loaded fontconfig yet.
[[noreturn]] void ResolveScreenFacesThenAFallbackAndExit() {
    const bool isLoadedAtStart = IsFontConfigLoaded();
    FontEngine::PrepareInBackground();
    std::vector<Font> fonts;
    for (FontFamily family : {FontFamily::Roman, FontFamily::Swiss, FontFamily::Modern}) {
        for (int32_t weight : {400, 700}) {
            GraphicsResult<Font> font = Font::Create({16, 8, weight, false, family, ""});
            if (!font.IsOk()) {
                std::exit(2);
            }
            fonts.push_back(font.Value());
        }
    }
    const bool isLoadedForScreenFaces = IsFontConfigLoaded();
    // A runner, which no Liberation face holds, asks for a fallback face.
    fonts.front().Face()->TextWidth("\xF0\x9F\x8F\x83");
    std::fprintf(stderr, "at start %d, screen faces %d, fallback %d\n", isLoadedAtStart,
                 isLoadedForScreenFaces, IsFontConfigLoaded());
    std::exit(0);
}

TEST(FontConfigLoading, TheProgramLoadsFontconfigOnlyForWhatTheCopyDidNotMatch) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ResolveScreenFacesThenAFallbackAndExit(), ::testing::ExitedWithCode(0),
                "at start 0, screen faces 0, fallback 1");
}

} // namespace
} // namespace pb
