/*
 * Turns font requests into font files by asking fontconfig, and packs such answers into bytes that
 * another process can read back. CandidatesFor lists the faces to try, best first, and MatchFace
 * answers one of them with a file or with nothing. MatchFallbackFace starts from a character
 * instead of a family. WriteScreenFaceChoices matches a fixed set of faces, files each under its
 * ChoiceKey and writes the encoded list, which DecodeChoices unpacks. Matching needs a config from
 * LoadFontConfig, and whoever loads one must destroy it, as FontConfigSession does for its own.
 */
#include "platform/graphics/FaceMatching.h"

#include "platform/system/ChildProcess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace pb {

namespace {

// A fontconfig object with the library's own function that frees it.
template <typename T> struct FontConfigDeleter {
    void (*destroy)(T*) = nullptr;
    // unique_ptr calls its deleter only for a non-null pointer, so a create call that failed never
    // reaches destroy. A handle that does hold an object must have been given its function.
    void operator()(T* object) const { destroy(object); }
};
template <typename T> using FontConfigHandle = std::unique_ptr<T, FontConfigDeleter<T>>;
using PatternHandle = FontConfigHandle<FcPattern>;

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned because tolower is undefined for negative values, which the bytes
    // of a UTF-8 name would be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A family's Liberation face and fontconfig's generic name for it, from one switch so that the
// two always agree on which families share a look.
struct FamilyFaces {
    const char* liberation;
    const char* generic;
};

FamilyFaces FacesOf(FontFamily family) {
    switch (family) {
    case FontFamily::Roman:
    case FontFamily::Script:
        return {"Liberation Serif", "serif"};
    case FontFamily::Modern:
        return {"Liberation Mono", "monospace"};
    case FontFamily::DontCare:
    case FontFamily::Swiss:
    case FontFamily::Decorative:
        break;
    }
    // Reached by the sans-serif families and by a value outside the enumeration. With no default
    // label in the switch, a compiler can warn when a new family is not handled.
    return {"Liberation Sans", "sans-serif"};
}

// The face names of the old desktop and their metric twins.
std::optional<std::string> LiberationTwin(std::string_view faceName) {
    struct Twin {
        std::string_view oldName;
        std::string_view twin;
    };
    // The old names must be stored in lower case, because the lookup lowers only the name it is
    // given: "Tms Rmn" becomes "tms rmn" and finds Liberation Serif. Whole names are compared, so
    // "Arial Narrow" finds nothing.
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

// A font may carry several family names, for instance one per language, so the index rises until
// fontconfig has no further value. The strings belong to the pattern and are not freed here.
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

bool HoldsCharacter(const FontConfigLibrary& fc, FcPattern* font, char32_t code) {
    FcCharSet* characters = nullptr;
    FcBool isOutline = FcFalse;
    // The order matters: characters is set only once the first call has matched. A font that does
    // not say whether it is an outline face counts as unsuitable.
    return fc.patternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
           fc.charSetHasChar(characters, code) == FcTrue &&
           fc.patternGetBool(font, FC_OUTLINE, 0, &isOutline) == FcResultMatch &&
           isOutline == FcTrue;
}

// The screens' faces, each under its key.
ChoiceList MatchScreenFaces(const FontConfig& fontConfig) {
    ChoiceList choices;
    for (const ScreenFace& face : ScreenFaces()) {
        // A face that was not found keeps its entry with an empty choice, so a reader can tell
        // "looked for in vain" from "never looked for".
        choices.emplace_back(ChoiceKey(face.candidate, face.bold, false),
                             MatchFace(fontConfig, face.candidate, face.bold, false));
    }
    return choices;
}

} // namespace

// The caller owns the config in the answer and has to pass it to configDestroy.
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

FontConfigSession::~FontConfigSession() {
    // Nothing is loaded if Config was never called, and a failed load holds no config to destroy.
    // The config goes before fini, which tears down the library's state for the whole process.
    if (loaded_ && loaded_->IsOk()) {
        const FontConfig& open = loaded_->Value();
        open.fc.configDestroy(open.config);
        // Frees fontconfig's own caches, which leak checkers would otherwise report.
        open.fc.fini();
    }
}

const GraphicsResult<FontConfig>& FontConfigSession::Config() {
    // Threads that ask at the same time wait for a single load. A failure is kept like a success,
    // so later calls get the same error without another attempt.
    std::call_once(once_, [this] { loaded_ = LoadFontConfig(); });
    return *loaded_;
}

// Goes from the most exact wish to the loosest. "Arial" with the Swiss family gives Liberation
// Sans twice, then sans-serif, then no family at all. The generic names need no matching family,
// since the font found for them bears its own name.
std::vector<FaceCandidate> CandidatesFor(const FontRequest& request) {
    std::vector<FaceCandidate> candidates;
    if (!request.faceName.empty()) {
        std::optional<std::string> twin = LiberationTwin(request.faceName);
        candidates.push_back({twin.value_or(request.faceName), true});
    }
    const FamilyFaces familyFaces = FacesOf(request.family);
    candidates.push_back({familyFaces.liberation, true});
    candidates.push_back({familyFaces.generic, false});
    candidates.push_back({"", false});
    return candidates;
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
    // fontMatch expects both substitutions to have run on the finished pattern: first the
    // configuration's rules, then defaults for whatever is still unset.
    fc.configSubstitute(fontConfig.config, pattern.get(), FcMatchPattern);
    fc.defaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternHandle match(fc.fontMatch(fontConfig.config, pattern.get(), &result),
                        {fc.patternDestroy});
    FcChar8* file = nullptr;
    if (!match || fc.patternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    // fontconfig answers with the nearest font it has, even of another family, so a candidate
    // wanted by name is checked against the names of the font found.
    if (candidate.mustMatchFamily && !PatternHasFamily(fc, match.get(), candidate.family)) {
        return std::nullopt;
    }
    // The path is copied here because file points into match, which is freed on return. Index
    // stays 0 and embolden false when the pattern does not give them.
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
    // The list is ordered by closeness to the pattern, so the first usable font is the best one.
    // FcFalse keeps fonts that add no new characters to those before them. The fonts belong to the
    // set and are freed with it.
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

// Liberation Serif wanted by name in bold gives "Liberation Serif|named|bold". Writer and reader
// must build keys alike, or a stored choice is not found.
std::string ChoiceKey(const FaceCandidate& candidate, bool bold, bool italic) {
    return candidate.family + (candidate.mustMatchFamily ? "|named" : "|any") +
           (bold ? "|bold" : "") + (italic ? "|italic" : "");
}

std::vector<ScreenFace> ScreenFaces() {
    std::vector<ScreenFace> faces;
    for (FontFamily family : {FontFamily::Roman, FontFamily::Swiss, FontFamily::Modern}) {
        for (bool bold : {false, true}) {
            // Three families in two weights make six faces. Taking the name from FacesOf gives
            // them the same keys as the family candidate of CandidatesFor.
            faces.push_back({{FacesOf(family).liberation, true}, bold});
        }
    }
    return faces;
}

// Each choice as five texts ended by a zero byte, which neither a key nor a path can hold.
std::string EncodeChoices(const ChoiceList& choices) {
    std::string encoded;
    for (const auto& [key, choice] : choices) {
        // A missing choice still writes all five fields, filled from an empty FaceChoice, because
        // the decoder counts in fives. The "0" after the key marks it as missing.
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
        // Each field must have its zero byte, so a text cut off inside a field is refused. An
        // empty text gives an empty list, not a failure.
        if (end == std::string::npos) {
            return std::nullopt;
        }
        fields.push_back(encoded.substr(start, end - start));
        start = end + 1;
    }
    // Twelve fields leave a remainder of 2 and are refused, as the last record would be
    // incomplete.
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
bool WriteScreenFaceChoices(int fd) {
    const GraphicsResult<FontConfig> fontConfig = LoadFontConfig();
    if (!fontConfig) {
        return false;
    }
    const bool isWritten = WriteAllBytes(fd, EncodeChoices(MatchScreenFaces(fontConfig.Value())));
    // Runs whether or not the write succeeded. The encoded choices hold copies of the paths, so
    // nothing still points into the config.
    fontConfig.Value().fc.configDestroy(fontConfig.Value().config);
    return isWritten;
}

} // namespace pb
