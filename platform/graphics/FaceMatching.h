#pragma once

// Face matching: which face file fontconfig offers for a request, for the screens' faces and for
// a character a face lacks. Shared by the face helper, which matches the screens' faces while the
// program starts and writes its answers in the wire format below, and the font engine, which reads
// them and matches what they do not hold. Private to the drawing layer: fontconfig's header
// stays here.

#include "platform/graphics/FontConfigLibrary.h"
#include "platform/graphics/FontRequest.h"
#include "platform/graphics/GraphicsResult.h"

#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pb {

// A face file fontconfig chose, and whether FreeType must embolden it (no bold file installed).
struct FaceChoice {
    std::string path;
    int32_t index = 0;
    bool embolden = false;
};

struct FaceCandidate {
    std::string family; // empty: whatever fontconfig likes best
    bool mustMatchFamily = false;
};

// fontconfig's functions and its configuration.
struct FontConfig {
    FontConfigLibrary fc;
    FcConfig* config = nullptr;
};

// Opens fontconfig and reads the system's configuration, which parses every configuration file
// of the system: most of the cost of the first face. The caller destroys the configuration.
GraphicsResult<FontConfig> LoadFontConfig();

// The configuration read once, on first need from any thread, and freed with fontconfig's own
// caches when the session goes.
class FontConfigSession {
  public:
    FontConfigSession() = default;
    FontConfigSession(const FontConfigSession&) = delete;
    FontConfigSession& operator=(const FontConfigSession&) = delete;
    ~FontConfigSession();

    const GraphicsResult<FontConfig>& Config();

  private:
    std::once_flag once_;
    std::optional<GraphicsResult<FontConfig>> loaded_;
};

// Named faces first, so that what else is installed does not change the picture; the generic
// family and then anything at all only when the named faces are missing.
std::vector<FaceCandidate> CandidatesFor(const FontRequest& request);

// The face fontconfig offers for the candidate; empty when it offers none, or only a face of
// another family where the candidate must match its family.
std::optional<FaceChoice> MatchFace(const FontConfig& fontConfig, const FaceCandidate& candidate,
                                    bool bold, bool italic);
// The face fontconfig likes best among the outline faces that hold the character.
std::optional<FaceChoice> MatchFallbackFace(const FontConfig& fontConfig, char32_t code);

// The key under which a candidate's choice is kept and handed over.
std::string ChoiceKey(const FaceCandidate& candidate, bool bold, bool italic);

using ChoiceList = std::vector<std::pair<std::string, std::optional<FaceChoice>>>;

// The faces the screens use, by name, in their regular and bold weights.
struct ScreenFace {
    FaceCandidate candidate;
    bool bold = false;
};
std::vector<ScreenFace> ScreenFaces();

// The wire format between the helper and the engine: each choice as five texts ended by a zero
// byte, which neither a key nor a path can hold. Decoding answers empty for anything else.
std::string EncodeChoices(const ChoiceList& choices);
std::optional<ChoiceList> DecodeChoices(const std::string& encoded);

// The face helper's whole work: reads the fontconfig set-up, matches the screens' faces and writes
// the answers to fd. False when fontconfig cannot be read or the answers cannot be written.
bool WriteScreenFaceChoices(int fd);

} // namespace pb
