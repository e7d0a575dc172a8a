#include "platform/graphics/FontEngine.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/FaceMatching.h"
#include "platform/graphics/Font.h"
#include "tests/platform/graphics/PixelPicture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XSession.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pb {
namespace {

const FontFace& Resolved(const FontRequest& request) {
    static std::vector<Font> keep;
    GraphicsResult<Font> font = Font::Create(request);
    EXPECT_TRUE(font.IsOk()) << (font.IsOk() ? "" : font.Error().message);
    keep.push_back(font.Value());
    return *keep.back().Face();
}

FontRequest Request(FontFamily family, std::string face = "", int32_t weight = 400) {
    return {16, 8, weight, false, family, std::move(face)};
}

TEST(FontMapping, FamiliesAndOldFaceNamesMapToTheirLiberationTwins) {
    struct Case {
        FontRequest request;
        const char* family;
    };
    const std::array<Case, 6> cases{{
        {Request(FontFamily::Roman), "Liberation Serif"},
        {Request(FontFamily::Modern), "Liberation Mono"},
        {Request(FontFamily::Swiss), "Liberation Sans"},
        {Request(FontFamily::DontCare, "Helv"), "Liberation Sans"},
        {Request(FontFamily::Roman, "Helv"), "Liberation Sans"},
        {Request(FontFamily::DontCare, "Courier"), "Liberation Mono"},
    }};
    std::set<std::string> families;
    for (const Case& c : cases) {
        EXPECT_EQ(Resolved(c.request).FamilyName(), c.family) << c.request.faceName;
        families.insert(Resolved(c.request).FamilyName());
    }
    EXPECT_EQ(families.size(), 3u);
}

TEST(FontMapping, UnknownFaceNameFallsBackToTheFamilyWithoutError) {
    EXPECT_EQ(Resolved(Request(FontFamily::Roman, "No Such Face Anywhere")).FamilyName(),
              "Liberation Serif");
    EXPECT_EQ(Resolved(Request(FontFamily::Modern, "No Such Face Anywhere")).FamilyName(),
              "Liberation Mono");
}

int32_t InkPixels(const Font& font) {
    Surface surface(300, 40);
    DeviceContext dc(surface);
    dc.SelectFont(font);
    EXPECT_TRUE(dc.TextOut(2, 2, "Pace Book"));
    return 300 * 40 - test::CountColor(surface, WHITE);
}

TEST(FontMapping, WeightFromSixHundredGivesTheBoldFace) {
    const FontFace& at550 = Resolved(Request(FontFamily::Roman, "", 550));
    const FontFace& at600 = Resolved(Request(FontFamily::Roman, "", 600));
    EXPECT_FALSE(at550.IsBold());
    EXPECT_TRUE(at600.IsBold());
    EXPECT_NE(at550.FilePath(), at600.FilePath());

    GraphicsResult<Font> regular = Font::Create(Request(FontFamily::Roman, "", 550));
    GraphicsResult<Font> bold = Font::Create(Request(FontFamily::Roman, "", 600));
    ASSERT_TRUE(regular.IsOk() && bold.IsOk());
    EXPECT_GT(InkPixels(bold.Value()), InkPixels(regular.Value()) * 11 / 10);
}

TEST(FontMapping, ItalicRequestGetsTheItalicFace) {
    FontRequest italic = Request(FontFamily::Swiss);
    italic.italic = true;
    EXPECT_TRUE(Resolved(italic).IsItalic());
    EXPECT_FALSE(Resolved(Request(FontFamily::Swiss)).IsItalic());
}

// The classic sample behind the average character width: lowercase letters and blanks in their
// English frequencies, 1000 characters in all.
std::string AverageWidthSample() {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz ";
    const std::array<int32_t, 27> weights{64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                          56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    std::string sample;
    for (size_t i = 0; i < letters.size(); ++i) {
        sample.append(static_cast<size_t>(weights[i]), letters[i]);
    }
    return sample;
}

// The fonts the screens create: the cell height is exact, the average advance of drawn text
// within a pixel of the width asked for.
TEST(FontMetrics, CellHeightAndAverageWidthAreHonoured) {
    const std::array<FontRequest, 8> requests{{
        {30, 18, 700, false, FontFamily::Roman, ""},
        {14, 6, 550, false, FontFamily::Roman, ""},
        {16, 8, 600, false, FontFamily::Roman, ""},
        {22, 10, 700, false, FontFamily::Roman, ""},
        {24, 10, 700, false, FontFamily::Modern, ""},
        {14, 5, 500, false, FontFamily::Roman, ""},
        {22, 8, 700, false, FontFamily::Roman, ""},
        {16, 8, 600, false, FontFamily::Modern, ""},
    }};
    const std::string sample = AverageWidthSample();
    for (const FontRequest& request : requests) {
        const FontFace& face = Resolved(request);
        const TextMetrics& metrics = face.Metrics();
        const std::string name = std::to_string(request.height) + "x" +
                                 std::to_string(request.width) + " " + face.FamilyName();
        EXPECT_EQ(metrics.height, request.height) << name;
        EXPECT_EQ(metrics.ascent + metrics.descent, request.height) << name;
        EXPECT_GT(metrics.descent, 0) << name;
        const double average = face.TextWidth(sample) / static_cast<double>(sample.size());
        EXPECT_NEAR(average, request.width, 1.0) << name;
    }
}

TEST(FontMetrics, GlyphsStayInsideTheirCell) {
    const FontFace& face = Resolved({22, 10, 700, false, FontFamily::Roman, ""});
    Surface surface(200, 60);
    face.DrawText(surface, surface.Bounds(), {10, 20}, "Ajgy|", BLACK);
    const Rect ink = test::InkBounds(surface, surface.Bounds());
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + 22);
    EXPECT_GE(ink.Height(), 22 - 4) << "cap height plus descender nearly fill the cell";
}

TEST(FontMetrics, ZeroWidthKeepsTheFacesProportionsAndNarrowerWidthsDrawNarrower) {
    const FontFace& natural = Resolved({22, 0, 400, false, FontFamily::Roman, ""});
    const FontFace& narrow = Resolved({22, 5, 400, false, FontFamily::Roman, ""});
    const FontFace& wide = Resolved({22, 14, 400, false, FontFamily::Roman, ""});
    EXPECT_EQ(natural.Metrics().height, 22);
    EXPECT_GT(natural.Metrics().averageWidth, 5);
    EXPECT_LT(natural.Metrics().averageWidth, 14);
    EXPECT_LT(narrow.TextWidth("Minutes Per Mile"), natural.TextWidth("Minutes Per Mile"));
    EXPECT_GT(wide.TextWidth("Minutes Per Mile"), natural.TextWidth("Minutes Per Mile"));
}

TEST(FontMetrics, ZeroHeightIsTheDefaultSize) {
    EXPECT_EQ(Resolved({0, 0, 400, false, FontFamily::Swiss, ""}).Metrics().height, 16);
}

TEST(FontCache, AFontAskedForAgainSharesItsFace) {
    const FontRequest request{16, 8, 600, false, FontFamily::Roman, ""};
    GraphicsResult<Font> first = Font::Create(request);
    GraphicsResult<Font> second = Font::Create(request);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    EXPECT_EQ(first.Value().Face(), second.Value().Face());
    EXPECT_EQ(second.Value().Request(), request);
}

TEST(FontText, MalformedUtf8IsDrawnAsReplacementsNotSkipped) {
    const FontFace& face = Resolved({16, 8, 400, false, FontFamily::Swiss, ""});
    const int32_t good = face.TextWidth("ab");
    const int32_t broken = face.TextWidth("a\xC3");
    EXPECT_GT(broken, face.TextWidth("a"));
    EXPECT_GT(face.TextWidth("a\xE2\x82\xAC"
                             "b"),
              good)
        << "a euro sign between";
    Surface surface(100, 30);
    face.DrawText(surface, surface.Bounds(), {0, 0}, "\xFF\xFE\xC3", BLACK);
    EXPECT_FALSE(test::InkBounds(surface, surface.Bounds()).IsEmpty());
}

// fontconfig is read once per process, so each of these runs in a fresh copy of the test
// program with its own fontconfig set-up: a font folder holding only the given files.
class FontFallback : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::create_directories(directory_.Path() / "fonts");
    }

    std::string WriteConfig() const {
        const std::filesystem::path config = directory_.Path() / "fonts.conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>"
                              << (directory_.Path() / "fonts").string() << "</dir><cachedir>"
                              << (directory_.Path() / "cache").string()
                              << "</cachedir></fontconfig>\n";
        return config.string();
    }

    // Prepared, the faces are matched ahead in a copy of the process, as the program does where no
    // face helper lies beside it (none lies beside the test program).
    [[noreturn]] static void ResolveAndExit(const std::string& config, bool isPrepared = false) {
        ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
        if (isPrepared) {
            FontEngine::PrepareInBackground();
        }
        GraphicsResult<Font> font = Font::Create({16, 8, 700, false, FontFamily::Roman, "Helv"});
        if (font.IsOk()) {
            std::fprintf(stderr, "resolved to %s\n", font.Value().Face()->FamilyName().c_str());
            std::exit(0);
        }
        std::fprintf(stderr, "error %d: %s\n", static_cast<int>(font.Error().code),
                     font.Error().message.c_str());
        std::exit(1);
    }

    TemporaryDirectory directory_{"pacebook-fonts"};
};

// Found without the engine: the copy of the test program that runs the check must not read
// fontconfig before it has its own set-up.
std::filesystem::path FindFontFile(const std::string& name) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator("/usr/share/fonts", error)) {
        if (entry.path().filename() == name) {
            return entry.path();
        }
    }
    return {};
}

TEST_F(FontFallback, WithoutTheNamedFacesAnyInstalledFaceIsUsed) {
    const std::filesystem::path mono = FindFontFile("LiberationMono-Regular.ttf");
    ASSERT_FALSE(mono.empty()) << "fonts-liberation2 is part of the set-up";
    std::filesystem::copy_file(mono, directory_.Path() / "fonts" / "only.ttf");
    const std::string config = WriteConfig();
    EXPECT_EXIT(ResolveAndExit(config), ::testing::ExitedWithCode(0),
                "resolved to Liberation Mono");
    EXPECT_EXIT(ResolveAndExit(config, true), ::testing::ExitedWithCode(0),
                "resolved to Liberation Mono");
}

TEST_F(FontFallback, WithNoFontAtAllCreatingAFontIsAnError) {
    const std::string config = WriteConfig();
    EXPECT_EXIT(ResolveAndExit(config), ::testing::ExitedWithCode(1),
                "error 0: no usable font is installed");
}

// A runner in a route: U+1F3C3, which no Liberation face holds.
constexpr const char* RUNNER = "\xF0\x9F\x8F\x83";

// Draws the runner and a question mark in the roman face and says whether they look alike.
[[noreturn]] void DrawRunnerAndExit(const std::string& config) {
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    GraphicsResult<Font> font = Font::Create({24, 0, 400, false, FontFamily::Roman, ""});
    if (!font.IsOk()) {
        std::exit(2);
    }
    const FontFace& face = *font.Value().Face();
    Surface runner(60, 40);
    Surface question(60, 40);
    face.DrawText(runner, runner.Bounds(), {0, 0}, RUNNER, BLACK);
    face.DrawText(question, question.Bounds(), {0, 0}, "?", BLACK);
    const Rect ink = test::InkBounds(runner, runner.Bounds());
    const bool isQuestion = ink == test::InkBounds(question, question.Bounds()) &&
                            face.TextWidth(RUNNER) == face.TextWidth("?");
    std::fprintf(stderr, "%s, %d px high, in %s\n", isQuestion ? "question mark" : "drawn",
                 ink.Height(), face.FamilyName().c_str());
    // Inside the roman face's cell, standing on its baseline.
    std::exit(ink.top >= 0 && ink.bottom <= face.Metrics().height ? 0 : 1);
}

TEST_F(FontFallback, ACharacterTheFaceLacksComesFromAFaceThatHasIt) {
    const std::filesystem::path serif = FindFontFile("LiberationSerif-Regular.ttf");
    const std::filesystem::path symbols = FindFontFile("Symbola_hint.ttf");
    ASSERT_FALSE(serif.empty()) << "fonts-liberation2 is part of the set-up";
    ASSERT_FALSE(symbols.empty()) << "fonts-symbola is part of the set-up";
    std::filesystem::copy_file(serif, directory_.Path() / "fonts" / "serif.ttf");
    const std::string onlySerif = WriteConfig();
    EXPECT_EXIT(DrawRunnerAndExit(onlySerif), ::testing::ExitedWithCode(0),
                "question mark, .* in Liberation Serif");
    std::filesystem::copy_file(symbols, directory_.Path() / "fonts" / "symbols.ttf");
    EXPECT_EXIT(DrawRunnerAndExit(WriteConfig()), ::testing::ExitedWithCode(0),
                "drawn, (1[0-9]|2[0-4]) px high, in Liberation Serif");
}

// In a fresh copy of the test program, so that the faces come from the matching done ahead.
[[noreturn]] void PrepareResolveAndExit() {
    FontEngine::PrepareInBackground();
    FontEngine::PrepareInBackground();
    std::string faces;
    for (FontFamily family : {FontFamily::Roman, FontFamily::Swiss, FontFamily::Modern}) {
        for (int32_t weight : {400, 700}) {
            const FontFace& face = Resolved(Request(family, "", weight));
            faces += face.FamilyName() + (face.IsBold() ? " bold, " : " regular, ");
        }
    }
    std::fprintf(stderr, "%s\n", faces.c_str());
    std::exit(0);
}

TEST(FontWarmUp, PreparingAheadGivesTheFacesAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PrepareResolveAndExit(), ::testing::ExitedWithCode(0),
                "Liberation Serif regular, Liberation Serif bold, Liberation Sans regular, "
                "Liberation Sans bold, Liberation Mono regular, Liberation Mono bold, ");
}

// What a copy of this process writes, as the program's copy does where no helper lies beside
// it; the copy ends at once, with fontconfig's caches, as that copy does.
std::string ChoicesWrittenByACopy() {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        return {};
    }
    const pid_t copy = fork();
    if (copy == 0) {
        close(ends[0]);
        _exit(WriteScreenFaceChoices(ends[1]) ? 0 : 1);
    }
    close(ends[1]);
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = read(ends[0], buffer.data(), buffer.size())) > 0;) {
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    const bool isWritten = copy > 0 && waitpid(copy, &status, 0) == copy && WIFEXITED(status) &&
                           WEXITSTATUS(status) == 0;
    return isWritten ? bytes : std::string();
}

// The program reads the face helper's answers as its own: the helper writes, byte for byte, what
// a copy of the program would, and ends well.
TEST(FaceHelper, WritesTheScreenFacesAsACopyOfTheProgramWould) {
    const pb::testing::CommandResult helper = pb::testing::RunCommand({PACEBOOK_FACE_HELPER});
    ASSERT_EQ(helper.exitCode, 0);
    const std::string here = ChoicesWrittenByACopy();
    ASSERT_FALSE(here.empty());
    EXPECT_EQ(helper.output, here);
}

} // namespace
} // namespace pb
