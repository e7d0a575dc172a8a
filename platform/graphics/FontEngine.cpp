#include "platform/graphics/FontEngine.h"

#include "platform/graphics/FaceMatching.h"
#include "platform/graphics/FreeTypeFace.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pb {

namespace {

GraphicsError NoFontError(std::string detail) {
    return {GraphicsErrorCode::NoFontInstalled, "no usable font is installed: " + detail};
}

// ---- matching the screens' faces ahead ------------------------------------------------------

// The face helper's path: FACE_HELPER_NAME in the program's helper folder.
SystemResult<std::string> FaceHelperPath() {
    const SystemResult<ProgramFolders> folders = GetProgramFolders();
    if (!folders) {
        return folders.Error();
    }
    return folders.Value().helpers + std::string(FontEngine::FACE_HELPER_NAME);
}

// A short-lived process that reads fontconfig's set-up and matches the screens' faces while the
// program goes on starting, and hands the answers over through a pipe. The face helper where it
// lies in the program's helper folder: starting it (vfork and exec) costs a fraction of copying
// the program, whose pages the copy would also make the program copy as it writes them. Else a
// copy of the program, made only while it has one thread. A process and not a thread: once a
// process has a second thread the C library locks every character read through stdio, and SDL's
// start on X reads the input method's compose table one character at a time, which then costs
// more than matching the faces on first need. fontconfig is opened in that process, so that the
// program pays for loading it only when it needs more than the answers.
class ChoiceHelper {
  public:
    // False when neither process could be started: the faces are then matched on first need.
    bool Start() {
        SystemResult<std::string> path = FaceHelperPath();
        SystemResult<ChildOutput> child =
            path ? ChildOutput::Spawn(path.Value()) : SystemResult<ChildOutput>(path.Error());
        if (!child) {
            child = ChildOutput::Fork(WriteScreenFaceChoices);
        }
        if (!child) {
            return false;
        }
        child_.emplace(std::move(child).Value());
        return true;
    }

    // Waits for the answers the first time; nothing when the process failed or was never started.
    ChoiceList Take() {
        if (!child_) {
            return {};
        }
        const std::optional<std::string> encoded = child_->Finish();
        child_.reset();
        return encoded ? DecodeChoices(*encoded).value_or(ChoiceList{}) : ChoiceList{};
    }

  private:
    std::optional<ChildOutput> child_;
};

// ---- the engine -----------------------------------------------------------------------------

class Engine {
  public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() = default;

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

// Matches the faces the screens use before the first drawing needs them, in the face helper or a
// copy of the process; where neither starts, Resolve matches each face on first need.
void Engine::PrepareInBackground() {
    std::call_once(warmUpStarted_, [this] { helper_.Start(); });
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

} // namespace pb
