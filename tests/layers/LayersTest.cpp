// The folders are the program's layers. Each layer may include only the layers below it that the
// table names; this test reads every include of the source tree and fails on one that points
// elsewhere, so a lower layer never comes to depend on a higher one by accident.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Layer {
    std::string folder;               // from the source root, without the trailing '/'
    std::set<std::string> mayInclude; // the folders of other layers it may include
};

// Bottom to top. A folder nested in another is a layer of its own (store/engine below store):
// a path belongs to the layer of the longest folder that holds it.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"base", {}},
        {"calendar", {"base"}},
        {"platform/system", {"base"}},
        {"platform", {"base", "platform/system"}},
        {"platform/sdl", {"base", "platform", "platform/system"}},
        {"platform/headless", {"base", "platform", "platform/system"}},
        {"store/engine", {"base"}},
        {"store", {"base", "calendar", "store/engine"}},
        {"log", {"base", "calendar", "store", "platform/system"}},
        {"resources", {"base", "platform"}},
        {"screenkit", {"base", "calendar", "platform", "platform/system", "resources", "store"}},
        {"limitsrecord", {"base", "calendar", "store", "screenkit"}},
        {"events",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "limitsrecord",
          "screenkit"}},
        {"stats",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "limitsrecord",
          "screenkit"}},
        {"limits",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "limitsrecord",
          "screenkit"}},
        {"shell",
         {"base", "calendar", "platform", "platform/system", "platform/sdl", "platform/headless",
          "resources", "store", "limitsrecord", "screenkit", "events", "stats", "limits"}},
        {"tools",
         {"base", "calendar", "platform", "platform/system", "platform/headless", "resources",
          "store", "limitsrecord", "screenkit", "events", "stats", "limits", "shell"}},
    };
    return layers;
}

// Folders whose code is not part of a layer: tests, benchmarks and fuzz targets reach into any;
// the others hold no code (debian/ and packaging/ the package's files, dist/ the built package).
const std::set<std::string> UNLAYERED = {"tests", "bench",   "fuzz",   "build",     "cmake", "docs",
                                         "help",  "scripts", "debian", "packaging", "dist"};

bool Holds(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer a path from the source root belongs to, if any.
const Layer* LayerOf(const std::string& path) {
    const Layer* found = nullptr;
    for (const Layer& layer : Layers()) {
        if (Holds(layer.folder, path) &&
            (found == nullptr || layer.folder.size() > found->folder.size())) {
            found = &layer;
        }
    }
    return found;
}

// The libraries that only one part of the tree may call: the window system alone speaks to SDL
// and X, its graphics to FreeType, fontconfig and libpng, the engine alone to SQLite.
struct LibraryHome {
    std::string header;               // the start of the name between the angle brackets
    std::vector<std::string> folders; // the folders whose files may include it
};

const std::vector<LibraryHome>& LibraryHomes() {
    static const std::vector<LibraryHome> homes = {
        {"SDL", {"platform/sdl"}},
        {"X11/", {"platform/sdl"}},
        {"sqlite3", {"store/engine"}},
        {"ft2build", {"platform/graphics"}},
        {"freetype", {"platform/graphics"}},
        {"fontconfig/", {"platform/graphics"}},
        {"png.h", {"platform/graphics", "tools"}},
        {"pugixml", {"log"}},
        {"CLI/", {"log"}},
        {"zlib", {"log"}},
    };
    return homes;
}

struct Include {
    std::string file;       // the including file, from the source root
    std::string included;   // as written between the quotes or the angle brackets
    bool isLibrary = false; // between angle brackets
};

// Why an include runs against the table, or nothing when it is allowed.
std::optional<std::string> LibraryViolation(const Include& include) {
    for (const LibraryHome& home : LibraryHomes()) {
        if (!include.included.starts_with(home.header)) {
            continue;
        }
        for (const std::string& folder : home.folders) {
            if (Holds(folder, include.file)) {
                return std::nullopt;
            }
        }
        return include.file + " includes <" + include.included + ">: only " + home.folders[0] +
               "/ may";
    }
    return std::nullopt;
}

std::optional<std::string> Violation(const Include& include) {
    if (include.isLibrary) {
        return LibraryViolation(include);
    }
    const Layer* from = LayerOf(include.file);
    const Layer* to = LayerOf(include.included);
    if (from == nullptr || to == nullptr || from == to) {
        return std::nullopt;
    }
    if (from->mayInclude.count(to->folder) != 0) {
        return std::nullopt;
    }
    return include.file + " includes " + include.included + ": " + from->folder +
           "/ may not include " + to->folder + "/";
}

// The name an #include line names, and whether between angle brackets; none for other lines.
std::optional<std::pair<std::string, bool>> IncludedBy(std::string_view line) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string_view::npos || line[hash] != '#') {
        return std::nullopt;
    }
    line.remove_prefix(hash + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(std::string_view("include").size());
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.empty() || (line[0] != '"' && line[0] != '<')) {
        return std::nullopt;
    }
    const char close = line[0] == '"' ? '"' : '>';
    const size_t end = line.find(close, 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{std::string(line.substr(1, end - 1)), close == '>'};
}

std::vector<Include> IncludesOf(const std::filesystem::path& root) {
    std::vector<Include> includes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        const std::string top = relative.substr(0, relative.find('/'));
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || UNLAYERED.count(top) != 0 || top.starts_with('.') ||
            top.starts_with("build") || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (auto included = IncludedBy(line)) {
                includes.push_back({relative, included->first, included->second});
            }
        }
    }
    return includes;
}

TEST(LayersTest, NoIncludeOfTheSourceTreePointsAgainstTheLayers) {
    const std::vector<Include> includes = IncludesOf(PACEBOOK_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "the source tree was not found at " << PACEBOOK_SOURCE_DIR;
    std::vector<std::string> violations;
    for (const Include& include : includes) {
        if (auto violation = Violation(include)) {
            violations.push_back(*violation);
        }
    }
    std::sort(violations.begin(), violations.end());
    EXPECT_TRUE(violations.empty()) << [&] {
        std::string text;
        for (const std::string& violation : violations) {
            text += violation + "\n";
        }
        return text;
    }();
}

TEST(LayersTest, EveryFolderOfTheSourceTreeIsALayer) {
    for (const auto& entry : std::filesystem::directory_iterator(PACEBOOK_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with('.') || name.starts_with("build") ||
            UNLAYERED.count(name) != 0) {
            continue;
        }
        EXPECT_NE(LayerOf(name + "/x.h"), nullptr) << name << "/ is in no layer";
    }
}

TEST(LayersTest, AnIncludeThatPointsUpOrPastTheStoreIsFound) {
    const Include wrong[] = {
        {"store/TotalsUpkeep.cpp", "events/EventEntryScreen.h"},
        {"events/EventEntryScreen.cpp", "store/engine/Table.h"},
        {"stats/GraphScreen.cpp", "events/ChosenEvent.h"},
        {"log/main.cpp", "platform/Window.h"},
        {"platform/Window.cpp", "store/Records.h"},
        {"screenkit/ScreenState.h", "shell/MainWindow.h"},
        {"events/EventEntryScreen.cpp", "SDL2/SDL.h", true},
        {"store/StoreCommand.cpp", "sqlite3.h", true},
    };
    for (const Include& include : wrong) {
        EXPECT_TRUE(Violation(include).has_value()) << include.file << " -> " << include.included;
    }
    const Include right[] = {
        {"store/TotalsUpkeep.cpp", "store/engine/Table.h"},
        {"events/EventEntryScreen.cpp", "store/StoreCommand.h"},
        {"shell/StartUp.cpp", "events/EventEntryScreen.h"},
        {"log/main.cpp", "platform/system/System.h"},
        {"store/engine/Sqlite.h", "sqlite3.h", true},
        {"platform/sdl/SdlBackend.cpp", "SDL2/SDL.h", true},
    };
    for (const Include& include : right) {
        EXPECT_FALSE(Violation(include).has_value()) << include.file << " -> " << include.included;
    }
}

} // namespace
