#include "platform/graphics/FontEngine.h"

#include "platform/graphics/FontConfigLibrary.h"
#include "platform/graphics/Utf8.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/System.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/single_threaded.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace pb {

namespace {

constexpr int32_t DEFAULT_CELL_HEIGHT = 16;

// The lowercase letters and the blank, weighted by how often they occur in English text: the
// sample behind the classic average character width, which a request's width must meet. (A
// modern face's own xAvgCharWidth averages every glyph and would make text too narrow.)
struct SampleWeight {
    char letter;
    int32_t weight;
};
constexpr std::array<SampleWeight, 27> AVERAGE_WIDTH_SAMPLE{{
    {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20},  {'g', 14},
    {'h', 42}, {'i', 63}, {'j', 3},  {'k', 6},  {'l', 35},  {'m', 20},  {'n', 56},
    {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49}, {'s', 56},  {'t', 71},  {'u', 31},
    {'v', 10}, {'w', 18}, {'x', 3},  {'y', 18}, {'z', 2},   {' ', 166},
}};

GraphicsError NoFontError(std::string detail) {
    return {GraphicsErrorCode::NoFontInstalled, "no usable font is installed: " + detail};
}

// ---- FreeType and fontconfig handles --------------------------------------------------------

class FreeTypeLibrary {
  public:
    static std::shared_ptr<FreeTypeLibrary> Create() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            return nullptr;
        }
        return std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary(library));
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library Get() const { return library_; }

  private:
    explicit FreeTypeLibrary(FT_Library library) : library_(library) {}
    FT_Library library_;
};

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// A fontconfig object with the library's own function that frees it.
template <typename T> struct FontConfigDeleter {
    void (*destroy)(T*) = nullptr;
    void operator()(T* object) const { destroy(object); }
};
template <typename T> using FontConfigHandle = std::unique_ptr<T, FontConfigDeleter<T>>;
using PatternHandle = FontConfigHandle<FcPattern>;

// fontconfig's functions and its configuration, read once.
struct FontConfig {
    FontConfigLibrary fc;
    FcConfig* config = nullptr;
};

GraphicsResult<FontConfig> LoadFontConfig() {
    GraphicsResult<FontConfigLibrary> library = SharedFontConfigLibrary();
    if (!library) {
        return library.Error();
    }
    FcConfig* config = library.Value().initLoadConfigAndFonts();
    if (config == nullptr) {
        return GraphicsError{GraphicsErrorCode::NoFontInstalled,
                             "fontconfig could not read its configuration"};
    }
    return FontConfig{library.Value(), config};
}

// Reading the configuration parses every configuration file of the system, which is most of
// the cost of the first font; the library itself is opened then too.
class FontConfigSession {
  public:
    FontConfigSession() = default;
    FontConfigSession(const FontConfigSession&) = delete;
    FontConfigSession& operator=(const FontConfigSession&) = delete;
    ~FontConfigSession() {
        if (loaded_ && loaded_->IsOk()) {
            const FontConfig& open = loaded_->Value();
            open.fc.configDestroy(open.config);
            // Frees fontconfig's own caches, which leak checkers would otherwise report.
            open.fc.fini();
        }
    }

    const GraphicsResult<FontConfig>& Config() {
        std::call_once(once_, [this] { loaded_ = LoadFontConfig(); });
        return *loaded_;
    }

  private:
    std::once_flag once_;
    std::optional<GraphicsResult<FontConfig>> loaded_;
};

// ---- choosing a face file -------------------------------------------------------------------

struct FaceChoice {
    std::string path;
    int32_t index = 0;
    bool embolden = false;
};

struct FaceCandidate {
    std::string family; // empty: whatever fontconfig likes best
    bool mustMatchFamily = false;
};

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

const char* LiberationFace(FontFamily family) {
    switch (family) {
    case FontFamily::Roman:
    case FontFamily::Script:
        return "Liberation Serif";
    case FontFamily::Modern:
        return "Liberation Mono";
    case FontFamily::DontCare:
    case FontFamily::Swiss:
    case FontFamily::Decorative:
        break;
    }
    return "Liberation Sans";
}

const char* GenericFamily(FontFamily family) {
    switch (family) {
    case FontFamily::Roman:
    case FontFamily::Script:
        return "serif";
    case FontFamily::Modern:
        return "monospace";
    case FontFamily::DontCare:
    case FontFamily::Swiss:
    case FontFamily::Decorative:
        break;
    }
    return "sans-serif";
}

// The face names of the old desktop and their metric twins.
std::optional<std::string> LiberationTwin(std::string_view faceName) {
    struct Twin {
        std::string_view oldName;
        std::string_view twin;
    };
    static constexpr std::array<Twin, 13> TWINS{{
        {"helv", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"tms rmn", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"times new roman", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"terminal", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
    }};
    const std::string lower = Lowercase(faceName);
    for (const Twin& twin : TWINS) {
        if (twin.oldName == lower) {
            return std::string(twin.twin);
        }
    }
    return std::nullopt;
}

// Named faces first, so that what else is installed does not change the picture; the
// generic family and then anything at all only when the named faces are missing.
std::vector<FaceCandidate> CandidatesFor(const FontRequest& request) {
    std::vector<FaceCandidate> candidates;
    if (!request.faceName.empty()) {
        std::optional<std::string> twin = LiberationTwin(request.faceName);
        candidates.push_back({twin.value_or(request.faceName), true});
    }
    candidates.push_back({LiberationFace(request.family), true});
    candidates.push_back({GenericFamily(request.family), false});
    candidates.push_back({"", false});
    return candidates;
}

bool PatternHasFamily(const FontConfigLibrary& fc, FcPattern* pattern, const std::string& family) {
    const std::string wanted = Lowercase(family);
    FcChar8* value = nullptr;
    for (int32_t i = 0; fc.patternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (Lowercase(reinterpret_cast<const char*>(value)) == wanted) {
            return true;
        }
    }
    return false;
}

std::optional<FaceChoice> MatchFace(const FontConfig& fontConfig, const FaceCandidate& candidate,
                                    bool bold, bool italic) {
    const FontConfigLibrary& fc = fontConfig.fc;
    PatternHandle pattern(fc.patternCreate(), {fc.patternDestroy});
    if (!pattern) {
        return std::nullopt;
    }
    if (!candidate.family.empty()) {
        fc.patternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(candidate.family.c_str()));
    }
    fc.patternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.patternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    fc.configSubstitute(fontConfig.config, pattern.get(), FcMatchPattern);
    fc.defaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternHandle match(fc.fontMatch(fontConfig.config, pattern.get(), &result),
                        {fc.patternDestroy});
    FcChar8* file = nullptr;
    if (!match || fc.patternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    if (candidate.mustMatchFamily && !PatternHasFamily(fc, match.get(), candidate.family)) {
        return std::nullopt;
    }
    FaceChoice choice{reinterpret_cast<const char*>(file), 0, false};
    int index = 0;
    if (fc.patternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) {
        choice.index = index;
    }
    FcBool embolden = FcFalse;
    if (fc.patternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        choice.embolden = embolden == FcTrue;
    }
    return choice;
}

bool HoldsCharacter(const FontConfigLibrary& fc, FcPattern* font, char32_t code) {
    FcCharSet* characters = nullptr;
    FcBool isOutline = FcFalse;
    return fc.patternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
           fc.charSetHasChar(characters, code) == FcTrue &&
           fc.patternGetBool(font, FC_OUTLINE, 0, &isOutline) == FcResultMatch &&
           isOutline == FcTrue;
}

// The face fontconfig likes best among those that hold the character, for a character the
// chosen face lacks (an emoji in a route). Outline faces only: a face of bitmap strikes, as the
// colour emoji faces are, is drawn at its strikes' sizes alone.
std::optional<FaceChoice> MatchFallbackFace(const FontConfig& fontConfig, char32_t code) {
    const FontConfigLibrary& fc = fontConfig.fc;
    PatternHandle pattern(fc.patternCreate(), {fc.patternDestroy});
    FontConfigHandle<FcCharSet> wanted(fc.charSetCreate(), {fc.charSetDestroy});
    if (!pattern || !wanted || fc.charSetAddChar(wanted.get(), code) != FcTrue) {
        return std::nullopt;
    }
    fc.patternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    fc.patternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    fc.configSubstitute(fontConfig.config, pattern.get(), FcMatchPattern);
    fc.defaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontConfigHandle<FcFontSet> sorted(
        fc.fontSort(fontConfig.config, pattern.get(), FcFalse, nullptr, &result),
        {fc.fontSetDestroy});
    if (!sorted) {
        return std::nullopt;
    }
    for (int32_t i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        if (!HoldsCharacter(fc, font, code) ||
            fc.patternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        int index = 0;
        fc.patternGetInteger(font, FC_INDEX, 0, &index);
        return FaceChoice{reinterpret_cast<const char*>(file), index, false};
    }
    return std::nullopt;
}

std::string ChoiceKey(const FaceCandidate& candidate, bool bold, bool italic) {
    return candidate.family + (candidate.mustMatchFamily ? "|named" : "|any") +
           (bold ? "|bold" : "") + (italic ? "|italic" : "");
}

using ChoiceList = std::vector<std::pair<std::string, std::optional<FaceChoice>>>;

struct ScreenFace {
    FaceCandidate candidate;
    bool bold = false;
};

// The faces the screens use, by name, in their regular and bold weights.
std::vector<ScreenFace> ScreenFaces() {
    std::vector<ScreenFace> faces;
    for (FontFamily family : {FontFamily::Roman, FontFamily::Swiss, FontFamily::Modern}) {
        for (bool bold : {false, true}) {
            faces.push_back({{LiberationFace(family), true}, bold});
        }
    }
    return faces;
}

ChoiceList MatchScreenFaces(const FontConfig& fontConfig) {
    ChoiceList choices;
    for (const ScreenFace& face : ScreenFaces()) {
        choices.emplace_back(ChoiceKey(face.candidate, face.bold, false),
                             MatchFace(fontConfig, face.candidate, face.bold, false));
    }
    return choices;
}

// Each choice as five texts ended by a zero byte, which neither a key nor a path can hold.
std::string EncodeChoices(const ChoiceList& choices) {
    std::string encoded;
    for (const auto& [key, choice] : choices) {
        const FaceChoice found = choice.value_or(FaceChoice{});
        for (const std::string& field :
             {key, std::string(choice ? "1" : "0"), found.path, std::to_string(found.index),
              std::string(found.embolden ? "1" : "0")}) {
            encoded += field;
            encoded += '\0';
        }
    }
    return encoded;
}

std::optional<ChoiceList> DecodeChoices(const std::string& encoded) {
    std::vector<std::string> fields;
    for (size_t start = 0; start < encoded.size();) {
        const size_t end = encoded.find('\0', start);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        fields.push_back(encoded.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() % 5 != 0) {
        return std::nullopt;
    }
    ChoiceList choices;
    for (size_t i = 0; i < fields.size(); i += 5) {
        std::optional<FaceChoice> choice;
        if (fields[i + 1] == "1") {
            choice =
                FaceChoice{fields[i + 2], std::atoi(fields[i + 3].c_str()), fields[i + 4] == "1"};
        }
        choices.emplace_back(fields[i], std::move(choice));
    }
    return choices;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string ReadToEnd(int fd) {
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
}

bool WriteChoices(int fd) {
    const GraphicsResult<FontConfig> fontConfig = LoadFontConfig();
    if (!fontConfig) {
        return false;
    }
    const bool isWritten = WriteAll(fd, EncodeChoices(MatchScreenFaces(fontConfig.Value())));
    fontConfig.Value().fc.configDestroy(fontConfig.Value().config);
    return isWritten;
}

// The face helper in the program's helper folder, started with its standard output on
// writeEnd; -1 when there is none or it cannot be started.
pid_t SpawnFaceHelper(int writeEnd) {
    const SystemResult<ProgramFolders> folders = GetProgramFolders();
    if (!folders) {
        return -1;
    }
    const std::string helper = folders.Value().helpers + std::string(FontEngine::FACE_HELPER_NAME);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    pid_t pid = -1;
    char* const argv[] = {const_cast<char*>(helper.c_str()), nullptr};
    // The pipe's ends are closed on exec; the copy on standard output is not.
    const bool isStarted =
        posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO) == 0 &&
        posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return isStarted ? pid : -1;
}

// A short-lived copy of the process; -1 when it cannot be made.
pid_t ForkChoosingCopy(int writeEnd) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(WriteChoices(writeEnd) ? 0 : 1);
    }
    return pid;
}

// A short-lived process that reads fontconfig's set-up and matches the screens' faces while the
// program goes on starting, and hands the answers over through a pipe. The face helper where it
// lies beside the program: starting it (vfork and exec) costs a fraction of copying the program,
// whose pages the copy would also make the program copy as it writes them. Else a copy of the
// program. A process and not a thread: once a process has a second thread the C library locks
// every character read through stdio, and SDL's start on X reads the input method's compose table
// one character at a time, which then costs about as much as fontconfig's set-up itself.
// fontconfig is opened in that process, so that the program pays for loading it only when it needs
// more than the answers.
class ChoiceHelper {
  public:
    ChoiceHelper() = default;
    ChoiceHelper(const ChoiceHelper&) = delete;
    ChoiceHelper& operator=(const ChoiceHelper&) = delete;
    ~ChoiceHelper() { Take(); }

    // A copy only from a process with one thread: the copy holds that thread alone.
    bool Start() {
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) != 0) {
            return false;
        }
        pid_t pid = SpawnFaceHelper(ends[1]);
        if (pid < 0 && __libc_single_threaded != 0) {
            pid = ForkChoosingCopy(ends[1]);
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            return false;
        }
        pid_ = pid;
        readEnd_ = ends[0];
        return true;
    }

    // Waits for the copy's answers the first time; nothing when it failed or was never started.
    ChoiceList Take() {
        if (pid_ < 0) {
            return {};
        }
        const std::string encoded = ReadToEnd(readEnd_);
        close(readEnd_);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        const bool isComplete = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return isComplete ? DecodeChoices(encoded).value_or(ChoiceList{}) : ChoiceList{};
    }

  private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
};

// ---- a face at one size ---------------------------------------------------------------------

// A face file mapped into memory: FreeType reads only the tables it needs, and the pages stay
// the system's cached copy instead of one of our own.
class FontFile {
  public:
    static std::shared_ptr<const FontFile> Map(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        struct stat status {};
        void* address = MAP_FAILED;
        if (fstat(fd, &status) == 0 && status.st_size > 0) {
            address =
                mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        }
        close(fd);
        if (address == MAP_FAILED) {
            return nullptr;
        }
        return std::shared_ptr<const FontFile>(new FontFile(static_cast<const FT_Byte*>(address),
                                                            static_cast<size_t>(status.st_size)));
    }
    ~FontFile() { munmap(const_cast<FT_Byte*>(data_), size_); }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const FT_Byte* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    FontFile(const FT_Byte* data, size_t size) : data_(data), size_(size) {}
    const FT_Byte* data_;
    size_t size_;
};

struct Glyph {
    int32_t advance = 0;
    int32_t left = 0; // from the pen position to the bitmap's left edge
    int32_t top = 0;  // from the baseline up to the bitmap's top row
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
};

struct FaceSize {
    int32_t cellHeight = 0;
    int32_t width = 0; // requested average width, 0 for natural
};

// Coverage blending of both channel pairs at once: red and blue in one word, green in another,
// each divided by 255 exactly with rounding ((t + (t >> 8)) >> 8 with t = x + 128).
uint32_t Blend(uint32_t under, uint32_t over, uint32_t alpha) {
    const uint32_t inverse = 255 - alpha;
    uint32_t redBlue = (under & 0xFF00FFu) * inverse + (over & 0xFF00FFu) * alpha + 0x800080u;
    uint32_t green = (under & 0x00FF00u) * inverse + (over & 0x00FF00u) * alpha + 0x008000u;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    green = ((green + ((green >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
    return redBlue | green;
}

class FreeTypeFace;
// Another face, at the given em height in pixels, that holds a character; null when none does.
using FallbackFinder =
    std::function<std::shared_ptr<const FreeTypeFace>(char32_t code, int32_t emPixels)>;

class FreeTypeFace final : public FontFace {
  public:
    FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const FontFile> file,
                 FaceHandle face, bool embolden)
        : library_(std::move(library)), file_(std::move(file)), face_(std::move(face)),
          embolden_(embolden) {
        family_ = face_->family_name != nullptr ? face_->family_name : "";
        style_ = face_->style_name != nullptr ? face_->style_name : "";
    }

    bool ApplySize(FaceSize size, std::string path);
    void SetFallback(FallbackFinder finder) { fallback_ = std::move(finder); }

    const TextMetrics& Metrics() const override { return metrics_; }
    int32_t TextWidth(std::string_view text) const override;
    Rect DrawText(Surface& target, Rect clip, Point origin, std::string_view text,
                  Rgb color) const override;
    const std::string& FamilyName() const override { return family_; }
    const std::string& StyleName() const override { return style_; }
    const std::string& FilePath() const override { return path_; }
    bool IsBold() const override {
        return embolden_ || (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    }
    bool IsItalic() const override { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

  private:
    double SampleAverageUnits() const;
    const Glyph& GlyphFor(char32_t code) const;
    Glyph RenderGlyph(char32_t code) const;
    static Rect BlitGlyph(Surface& target, Rect clip, Point at, const Glyph& glyph, Rgb color);

    std::shared_ptr<FreeTypeLibrary> library_; // outlives face_ (members die in reverse order)
    std::shared_ptr<const FontFile> file_;
    FaceHandle face_;
    bool embolden_;
    std::string family_;
    std::string style_;
    std::string path_;
    TextMetrics metrics_;
    int32_t emPixels_ = 0;
    FallbackFinder fallback_;
    mutable std::array<std::optional<Glyph>, 128> asciiGlyphs_;
    mutable std::unordered_map<char32_t, Glyph> otherGlyphs_;
};

double FreeTypeFace::SampleAverageUnits() const {
    double total = 0;
    int32_t weights = 0;
    for (const SampleWeight& sample : AVERAGE_WIDTH_SAMPLE) {
        FT_Fixed advance = 0;
        const FT_UInt index = FT_Get_Char_Index(face_.get(), static_cast<FT_ULong>(sample.letter));
        if (index == 0 || FT_Get_Advance(face_.get(), index, FT_LOAD_NO_SCALE, &advance) != 0) {
            continue;
        }
        total += static_cast<double>(advance) * sample.weight;
        weights += sample.weight;
    }
    if (weights > 0) {
        return total / weights;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_.get(), FT_SFNT_OS2));
    if (os2 != nullptr && os2->xAvgCharWidth > 0) {
        return os2->xAvgCharWidth;
    }
    return face_->units_per_EM / 2.0;
}

// The cell is the face's Windows ascent plus descent, as the old font mapper measured it; the em
// is scaled so that the cell has the requested height, and the width separately so that the
// sample's average advance has the requested width.
bool FreeTypeFace::ApplySize(FaceSize size, std::string path) {
    path_ = std::move(path);
    const double unitsPerEm = face_->units_per_EM > 0 ? face_->units_per_EM : 2048.0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_.get(), FT_SFNT_OS2));
    double ascentUnits = os2 != nullptr ? os2->usWinAscent : face_->ascender;
    double cellUnits =
        os2 != nullptr ? os2->usWinAscent + os2->usWinDescent : face_->ascender - face_->descender;
    if (cellUnits <= 0 || ascentUnits <= 0) {
        ascentUnits = unitsPerEm * 0.8;
        cellUnits = unitsPerEm;
    }
    int32_t cellHeight = size.cellHeight == 0 ? DEFAULT_CELL_HEIGHT : size.cellHeight;
    double emHeight = cellHeight * unitsPerEm / cellUnits;
    if (cellHeight < 0) {
        emHeight = -cellHeight;
        cellHeight = static_cast<int32_t>(std::lround(emHeight * cellUnits / unitsPerEm));
    }
    const double averageUnits = SampleAverageUnits();
    const double emWidth = size.width > 0 ? size.width * unitsPerEm / averageUnits : emHeight;
    if (FT_Set_Char_Size(face_.get(), std::lround(emWidth * 64), std::lround(emHeight * 64), 72,
                         72) != 0) {
        return false;
    }
    emPixels_ = static_cast<int32_t>(std::lround(emHeight));
    metrics_.height = cellHeight;
    metrics_.ascent = static_cast<int32_t>(std::lround(ascentUnits * cellHeight / cellUnits));
    metrics_.descent = cellHeight - metrics_.ascent;
    metrics_.averageWidth =
        size.width > 0 ? size.width
                       : static_cast<int32_t>(std::lround(averageUnits * emWidth / unitsPerEm));
    metrics_.maxWidth =
        static_cast<int32_t>(std::lround(face_->max_advance_width * emWidth / unitsPerEm));
    return true;
}

Glyph FreeTypeFace::RenderGlyph(char32_t code) const {
    Glyph glyph;
    FT_UInt index = FT_Get_Char_Index(face_.get(), code);
    // A face that has the character draws it at this face's em size on its baseline; only when
    // none has it does the question mark stand in.
    // fontconfig's list of a face's characters can promise one that the face's own table lacks
    // (a damaged font, a stale cache): only a face that really holds it is asked, so the
    // fallback never falls back again.
    if (index == 0 && code >= U' ' && fallback_) {
        std::shared_ptr<const FreeTypeFace> other = fallback_(code, emPixels_);
        if (other && FT_Get_Char_Index(other->face_.get(), code) != 0) {
            return other->RenderGlyph(code);
        }
    }
    if (index == 0 && code != U'?') {
        index = FT_Get_Char_Index(face_.get(), U'?');
    }
    if (FT_Load_Glyph(face_.get(), index, FT_LOAD_DEFAULT) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) {
        FT_GlyphSlot_Embolden(slot);
    }
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    for (int32_t row = 0; row < glyph.height; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy_n(source, glyph.width,
                    glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

const Glyph& FreeTypeFace::GlyphFor(char32_t code) const {
    if (code < asciiGlyphs_.size()) {
        std::optional<Glyph>& slot = asciiGlyphs_[code];
        if (!slot) {
            slot = RenderGlyph(code);
        }
        return *slot;
    }
    auto found = otherGlyphs_.find(code);
    if (found == otherGlyphs_.end()) {
        found = otherGlyphs_.emplace(code, RenderGlyph(code)).first;
    }
    return found->second;
}

int32_t FreeTypeFace::TextWidth(std::string_view text) const {
    int32_t width = 0;
    for (Utf8Reader reader(text); !reader.AtEnd();) {
        width += GlyphFor(reader.Next()).advance;
    }
    return width;
}

Rect FreeTypeFace::BlitGlyph(Surface& target, Rect clip, Point at, const Glyph& glyph, Rgb color) {
    const Rect box = Rect::FromSize(at.x, at.y, glyph.width, glyph.height).Intersect(clip);
    if (box.IsEmpty()) {
        return box;
    }
    const uint32_t solid = Surface::Pack(color);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        std::span<uint32_t> row = target.Row(y);
        const uint8_t* coverage =
            glyph.coverage.data() + static_cast<size_t>(y - at.y) * glyph.width - at.x;
        for (int32_t x = box.left; x < box.right; ++x) {
            const uint32_t alpha = coverage[x];
            if (alpha == 255) {
                row[x] = solid;
            } else if (alpha != 0) {
                row[x] = Blend(row[x], solid, alpha);
            }
        }
    }
    return box;
}

Rect FreeTypeFace::DrawText(Surface& target, Rect clip, Point origin, std::string_view text,
                            Rgb color) const {
    clip = clip.Intersect(target.Bounds());
    const int32_t baseline = origin.y + metrics_.ascent;
    int32_t penX = origin.x;
    Rect touched;
    for (Utf8Reader reader(text); !reader.AtEnd();) {
        const Glyph& glyph = GlyphFor(reader.Next());
        if (!glyph.coverage.empty()) {
            touched = touched.Union(
                BlitGlyph(target, clip, {penX + glyph.left, baseline - glyph.top}, glyph, color));
        }
        penX += glyph.advance;
    }
    return touched;
}

// ---- the engine -----------------------------------------------------------------------------

class Engine {
  public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (warmUp_.joinable()) {
            warmUp_.join();
        }
    }

    GraphicsResult<std::shared_ptr<const FontFace>> Resolve(const FontRequest& request);
    void PrepareInBackground();

  private:
    std::optional<FaceChoice> Choose(const FontConfig* fontConfig, const FaceCandidate& candidate,
                                     bool bold, bool italic);
    std::shared_ptr<const FontFile> LoadFile(const std::string& path);
    std::shared_ptr<const FreeTypeFace> LoadFace(const FaceChoice& choice, FaceSize size);
    std::shared_ptr<const FreeTypeFace> FallbackFace(char32_t code, int32_t emPixels);
    GraphicsResult<std::shared_ptr<const FontFace>> ResolveUncached(const FontRequest& request);

    // Declared first so that it is destroyed last: faces may hold the library.
    FontConfigSession fontConfig_;
    std::mutex mutex_;
    std::shared_ptr<FreeTypeLibrary> freeType_;
    std::unordered_map<FontRequest, std::shared_ptr<const FontFace>, FontRequestHash> byRequest_;
    std::unordered_map<std::string, std::shared_ptr<const FreeTypeFace>> bySize_;
    std::unordered_map<char32_t, std::optional<FaceChoice>> fallbacks_;
    std::unordered_map<std::string, std::optional<FaceChoice>> choices_;
    std::unordered_map<std::string, std::shared_ptr<const FontFile>> files_;
    std::once_flag warmUpStarted_;
    ChoiceHelper helper_;
    std::thread warmUp_;
};

// Without fontconfig, only a choice already known; callers read its set-up for any other.
std::optional<FaceChoice> Engine::Choose(const FontConfig* fontConfig,
                                         const FaceCandidate& candidate, bool bold, bool italic) {
    const std::string key = ChoiceKey(candidate, bold, italic);
    auto found = choices_.find(key);
    if (found == choices_.end()) {
        if (fontConfig == nullptr) {
            return std::nullopt;
        }
        found = choices_.emplace(key, MatchFace(*fontConfig, candidate, bold, italic)).first;
    }
    return found->second;
}

std::shared_ptr<const FontFile> Engine::LoadFile(const std::string& path) {
    auto found = files_.find(path);
    if (found != files_.end()) {
        return found->second;
    }
    std::shared_ptr<const FontFile> file = FontFile::Map(path);
    if (file) {
        files_.emplace(path, file);
    }
    return file;
}

std::shared_ptr<const FreeTypeFace> Engine::LoadFace(const FaceChoice& choice, FaceSize size) {
    const std::string key = choice.path + "#" + std::to_string(choice.index) + "#" +
                            std::to_string(size.cellHeight) + "x" + std::to_string(size.width) +
                            (choice.embolden ? "#embolden" : "");
    if (auto found = bySize_.find(key); found != bySize_.end()) {
        return found->second;
    }
    std::shared_ptr<const FontFile> file = LoadFile(choice.path);
    if (!file) {
        return nullptr;
    }
    FT_Face raw = nullptr;
    if (FT_New_Memory_Face(freeType_->Get(), file->data(), static_cast<FT_Long>(file->size()),
                           choice.index, &raw) != 0) {
        return nullptr;
    }
    auto face = std::make_shared<FreeTypeFace>(freeType_, std::move(file), FaceHandle(raw),
                                               choice.embolden);
    if (!face->ApplySize(size, choice.path)) {
        return nullptr;
    }
    face->SetFallback(
        [this](char32_t code, int32_t emPixels) { return FallbackFace(code, emPixels); });
    bySize_.emplace(key, face);
    return face;
}

// Asked while a face draws, never while the engine is locked.
std::shared_ptr<const FreeTypeFace> Engine::FallbackFace(char32_t code, int32_t emPixels) {
    std::lock_guard lock(mutex_);
    auto found = fallbacks_.find(code);
    if (found == fallbacks_.end()) {
        const GraphicsResult<FontConfig>& fontConfig = fontConfig_.Config();
        if (!fontConfig && fallbacks_.empty()) {
            std::fprintf(stderr, "characters the fonts lack are drawn as '?': %s\n",
                         fontConfig.Error().message.c_str());
        }
        found = fallbacks_
                    .emplace(code, fontConfig ? MatchFallbackFace(fontConfig.Value(), code)
                                              : std::nullopt)
                    .first;
    }
    if (!found->second) {
        return nullptr;
    }
    // A negative cell height asks for that em height.
    return LoadFace(*found->second, FaceSize{-std::max(1, emPixels), 0});
}

GraphicsResult<std::shared_ptr<const FontFace>>
Engine::ResolveUncached(const FontRequest& request) {
    if (!freeType_) {
        freeType_ = FreeTypeLibrary::Create();
        if (!freeType_) {
            return NoFontError("FreeType could not be started");
        }
    }
    for (auto& [key, choice] : helper_.Take()) {
        choices_.emplace(std::move(key), std::move(choice));
    }
    const FaceSize size{request.height, std::abs(request.width)};
    const FontConfig* fontConfig = nullptr;
    for (const FaceCandidate& candidate : CandidatesFor(request)) {
        // fontconfig is loaded and its set-up read only for a face the helper did not match.
        const bool isKnown =
            choices_.contains(ChoiceKey(candidate, request.IsBold(), request.italic));
        if (!isKnown && fontConfig == nullptr) {
            const GraphicsResult<FontConfig>& loaded = fontConfig_.Config();
            if (!loaded) {
                return NoFontError(loaded.Error().message);
            }
            fontConfig = &loaded.Value();
        }
        std::optional<FaceChoice> choice =
            Choose(fontConfig, candidate, request.IsBold(), request.italic);
        if (!choice) {
            continue;
        }
        if (std::shared_ptr<const FontFace> face = LoadFace(*choice, size)) {
            return face;
        }
    }
    return NoFontError("fontconfig offers no face that FreeType can load");
}

GraphicsResult<std::shared_ptr<const FontFace>> Engine::Resolve(const FontRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto found = byRequest_.find(request); found != byRequest_.end()) {
        return found->second;
    }
    GraphicsResult<std::shared_ptr<const FontFace>> resolved = ResolveUncached(request);
    if (resolved.IsOk()) {
        byRequest_.emplace(request, resolved.Value());
    }
    return resolved;
}

// Matches the faces the screens use before the first drawing needs them: in a copy of the
// process while this one has a single thread, else on a thread that also reads their files.
void Engine::PrepareInBackground() {
    std::call_once(warmUpStarted_, [this] {
        if (helper_.Start()) {
            return;
        }
        warmUp_ = std::thread([this] {
            const GraphicsResult<FontConfig>& fontConfig = fontConfig_.Config();
            if (!fontConfig) {
                return;
            }
            for (const ScreenFace& face : ScreenFaces()) {
                std::lock_guard lock(mutex_);
                if (std::optional<FaceChoice> choice =
                        Choose(&fontConfig.Value(), face.candidate, face.bold, false)) {
                    LoadFile(choice->path);
                }
            }
        });
    });
}

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

} // namespace

GraphicsResult<std::shared_ptr<const FontFace>> FontEngine::Resolve(const FontRequest& request) {
    return TheEngine().Resolve(request);
}

void FontEngine::PrepareInBackground() {
    TheEngine().PrepareInBackground();
}

bool FontEngine::WriteScreenFaceChoices(int fd) {
    return WriteChoices(fd);
}

} // namespace pb
