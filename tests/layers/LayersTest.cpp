// The folders are the program's layers. Each layer may include only the layers below it that the
// table names; this test reads every include of the source tree and fails on a file that reaches,
// through its includes or theirs, a layer or a library its own layer may not include, so a lower
// layer never comes to depend on a higher one by accident and no layer's inside shows through
// another's headers.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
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
// a path belongs to the layer of the longest folder that holds it. store/internal is the store's
// inside: only the store includes it, so its headers never show above the store.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"base", {}},
        {"calendar", {"base"}},
        {"platform/system", {"base"}},
        {"platform", {"base", "platform/system"}},
        {"platform/sdl", {"base", "platform", "platform/system"}},
        {"platform/headless", {"base", "platform", "platform/system"}},
        {"store/engine", {"base"}},
        {"store/internal", {"base", "calendar", "store/engine", "store"}},
        {"store", {"base", "calendar", "store/engine", "store/internal"}},
        // The companion's parts: the log's files and the file readers know nothing of each
        // other, the commands join them, and log/ itself holds the command line.
        {"log/logfiles", {"base", "store", "platform/system"}},
        {"log/readers", {"base", "calendar", "store", "platform/system"}},
        {"log/commands",
         {"base", "calendar", "store", "platform/system", "log/logfiles", "log/readers"}},
        {"log",
         {"base", "calendar", "store", "platform/system", "log/logfiles", "log/readers",
          "log/commands"}},
        // The program's state below its screens: it knows the store and the clock, no window.
        {"state", {"base", "calendar", "store", "platform/system"}},
        {"resources", {"base", "platform"}},
        {"screenkit",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "state"}},
        {"events",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "state",
          "screenkit"}},
        {"stats",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "state",
          "screenkit"}},
        {"limits",
         {"base", "calendar", "platform", "platform/system", "resources", "store", "state",
          "screenkit"}},
        {"shell",
         {"base", "calendar", "platform", "platform/system", "platform/sdl", "platform/headless",
          "resources", "store", "state", "screenkit", "events", "stats", "limits"}},
        {"tools",
         {"base", "calendar", "platform", "platform/system", "platform/headless", "resources",
          "store", "state", "screenkit", "events", "stats", "limits", "shell"}},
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

// Every library the build links and the part of the tree that alone may call it: the window
// system speaks to SDL and X, its graphics to FreeType, fontconfig and libpng (the icon tool to
// libpng too), the engine alone to SQLite, base alone to the dynamic loader, the companion's file
// readers to the libraries that read files, its command line to CLI11, the tests and benchmarks
// to their frameworks.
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
        {"dlfcn.h", {"base"}},
        {"pugixml", {"log/readers"}},
        {"CLI/", {"log"}},
        {"zlib", {"log/readers"}},
        {"nettle/", {"log/readers"}},
        {"csv.h", {"log/readers"}},
        {"GeographicLib/", {"log/readers"}},
        {"gtest/", {"tests"}},
        {"gmock/", {"tests"}},
        {"benchmark/", {"bench"}},
    };
    return homes;
}

struct Include {
    std::string file;       // the including file, from the source root
    std::string included;   // as written between the quotes or the angle brackets
    bool isLibrary = false; // between angle brackets
};

// Why the file may not include what it names, or nothing when it may.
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
        return "only " + home.folders[0] + "/ may";
    }
    return std::nullopt;
}

std::optional<std::string> LayerViolation(const Include& include) {
    const Layer* from = LayerOf(include.file);
    const Layer* to = LayerOf(include.included);
    if (from == nullptr || to == nullptr || from == to) {
        return std::nullopt;
    }
    if (from->mayInclude.count(to->folder) != 0) {
        return std::nullopt;
    }
    return from->folder + "/ may not include " + to->folder + "/";
}

// One include that a file reaches: its own, or one written in a file it reaches, with the files
// in between. `include.file` is the file that reaches it.
struct Reached {
    Include include;
    std::vector<std::string> through;
};

// Why the file may not reach what it reaches, or nothing when it may: reaching is including.
std::optional<std::string> Violation(const Reached& reached) {
    const Include& include = reached.include;
    const std::optional<std::string> why =
        include.isLibrary ? LibraryViolation(include) : LayerViolation(include);
    if (!why) {
        return std::nullopt;
    }
    std::string text = include.file + (reached.through.empty() ? " includes " : " reaches ") +
                       (include.isLibrary ? "<" + include.included + ">" : include.included);
    for (size_t index = 0; index < reached.through.size(); ++index) {
        text += (index == 0 ? " through " : ", ") + reached.through[index];
    }
    return text + ": " + *why;
}

std::optional<std::string> Violation(const Include& include) {
    return Violation(Reached{include, {}});
}

// Every file's includes, by the including file.
using IncludeGraph = std::map<std::string, std::vector<Include>>;

// Every include the file reaches, each once, by the shortest way: breadth first through the
// tree's headers.
std::vector<Reached> ReachedFrom(const IncludeGraph& graph, const std::string& file) {
    std::vector<Reached> reached;
    std::set<std::string> seen = {file};
    std::vector<std::pair<std::string, std::vector<std::string>>> next = {{file, {}}};
    for (size_t at = 0; at < next.size(); ++at) {
        const auto includes = graph.find(next[at].first);
        if (includes == graph.end()) {
            continue;
        }
        for (const Include& include : includes->second) {
            if (!seen.insert((include.isLibrary ? "<" : "") + include.included).second) {
                continue;
            }
            reached.push_back({{file, include.included, include.isLibrary}, next[at].second});
            if (!include.isLibrary) {
                std::vector<std::string> through = next[at].second;
                through.push_back(include.included);
                next.emplace_back(include.included, std::move(through));
            }
        }
    }
    return reached;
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

IncludeGraph IncludesOf(const std::filesystem::path& root) {
    IncludeGraph graph;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        const std::string top = relative.substr(0, relative.find('/'));
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || UNLAYERED.count(top) != 0 || top.starts_with('.') ||
            top.starts_with("build") || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::vector<Include>& includes = graph[relative];
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (auto included = IncludedBy(line)) {
                includes.push_back({relative, included->first, included->second});
            }
        }
    }
    return graph;
}

std::vector<std::string> ViolationsOf(const IncludeGraph& graph) {
    std::vector<std::string> violations;
    for (const auto& [file, includes] : graph) {
        for (const Reached& reached : ReachedFrom(graph, file)) {
            if (auto violation = Violation(reached)) {
                violations.push_back(*violation);
            }
        }
    }
    std::sort(violations.begin(), violations.end());
    return violations;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(LayersTest, NoFileOfTheSourceTreeReachesAgainstTheLayers) {
    const IncludeGraph graph = IncludesOf(PACEBOOK_SOURCE_DIR);
    ASSERT_GT(graph.size(), 100u) << "the source tree was not found at " << PACEBOOK_SOURCE_DIR;
    const std::vector<std::string> violations = ViolationsOf(graph);
    EXPECT_TRUE(violations.empty()) << Lines(violations);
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
        {"store/internal/TotalsUpkeep.cpp", "events/EventEntryScreen.h"},
        {"events/EventEntryScreen.cpp", "store/engine/Table.h"},
        {"events/EventEntryScreen.cpp", "store/internal/RowCodec.h"},
        {"log/commands/CheckCommands.cpp", "store/internal/RowCodec.h"},
        {"log/commands/CheckCommands.cpp", "store/engine/TableEngine.h"},
        {"stats/GraphScreen.cpp", "events/ChosenEvent.h"},
        {"log/main.cpp", "platform/Window.h"},
        {"platform/Window.cpp", "store/Records.h"},
        {"screenkit/ScreenState.h", "shell/MainWindow.h"},
        {"log/readers/Sports.cpp", "log/commands/Commands.h"},
        {"log/readers/InputFiles.cpp", "log/logfiles/ImportMemory.h"},
        {"log/logfiles/LastRun.cpp", "log/readers/Run.h"},
        {"log/commands/ExportCommand.cpp", "log/Usage.h"},
        {"log/commands/ExportFormats.cpp", "pugixml.hpp", true},
        {"state/LimitsState.cpp", "screenkit/ScreenState.h"},
        {"state/SharedState.h", "platform/Window.h"},
        {"state/StatisticsPeriods.h", "limits/LimitChecks.h"},
        {"events/EventEntryScreen.cpp", "SDL2/SDL.h", true},
        {"store/StoreCommand.cpp", "sqlite3.h", true},
        {"stats/ReportScreen.cpp", "csv.h", true},
        {"events/EventEntryScreen.cpp", "GeographicLib/Geodesic.hpp", true},
        {"limits/LimitsScreen.cpp", "nettle/sha2.h", true},
        {"store/TableFiles.cpp", "zlib.h", true},
        {"platform/Window.cpp", "dlfcn.h", true},
        {"shell/StartUp.cpp", "gtest/gtest.h", true},
    };
    for (const Include& include : wrong) {
        EXPECT_TRUE(Violation(include).has_value()) << include.file << " -> " << include.included;
    }
    const Include right[] = {
        {"store/internal/TotalsUpkeep.cpp", "store/engine/Table.h"},
        {"store/TotalsCheck.cpp", "store/internal/RowCodec.h"},
        {"store/internal/RowCodec.h", "store/Records.h"},
        {"events/EventEntryScreen.cpp", "store/StoreCommand.h"},
        {"shell/StartUp.cpp", "events/EventEntryScreen.h"},
        {"log/main.cpp", "platform/system/System.h"},
        {"log/main.cpp", "log/commands/Commands.h"},
        {"log/commands/ImportCommand.cpp", "log/readers/InputFiles.h"},
        {"log/commands/ImportCommand.cpp", "log/logfiles/LastRun.h"},
        {"log/main.cpp", "CLI/CLI.hpp", true},
        {"state/ProgramState.cpp", "platform/system/System.h"},
        {"screenkit/ScreenState.cpp", "state/ProgramValues.h"},
        {"stats/StatisticsPage.cpp", "state/StatisticsPeriods.h"},
        {"store/engine/Sqlite.h", "sqlite3.h", true},
        {"platform/sdl/SdlBackend.cpp", "SDL2/SDL.h", true},
        {"log/readers/Csv.cpp", "csv.h", true},
        {"log/readers/TrackFiles.cpp", "GeographicLib/Geodesic.hpp", true},
        {"log/readers/InputFiles.cpp", "nettle/sha2.h", true},
        {"base/SharedLibrary.cpp", "dlfcn.h", true},
    };
    for (const Include& include : right) {
        EXPECT_FALSE(Violation(include).has_value()) << include.file << " -> " << include.included;
    }
}

// What a file may not include it may not reach through a header it may include either: the store's
// public headers must not show its inside or the engine's, nor the engine's library.
TEST(LayersTest, AHeaderThatShowsWhatItsIncluderMayNotIncludeIsFound) {
    const IncludeGraph graph = {
        {"log/commands/ExportCommand.cpp",
         {{"log/commands/ExportCommand.cpp", "store/TotalsCheck.h"}}},
        {"store/TotalsCheck.h", {{"store/TotalsCheck.h", "store/engine/RecordBuffer.h"}}},
        {"store/engine/RecordBuffer.h", {{"store/engine/RecordBuffer.h", "sqlite3.h", true}}},
        {"stats/GraphScreen.cpp", {{"stats/GraphScreen.cpp", "store/StoreCommand.h"}}},
        {"store/StoreCommand.h", {{"store/StoreCommand.h", "store/internal/StoreTables.h"}}},
        {"store/internal/StoreTables.h", {{"store/internal/StoreTables.h", "store/Records.h"}}},
    };
    const std::vector<std::string> expected = {
        "log/commands/ExportCommand.cpp reaches <sqlite3.h> through store/TotalsCheck.h, "
        "store/engine/RecordBuffer.h: only store/engine/ may",
        "log/commands/ExportCommand.cpp reaches store/engine/RecordBuffer.h through "
        "store/TotalsCheck.h: log/commands/ may not include store/engine/",
        "stats/GraphScreen.cpp reaches store/internal/StoreTables.h through store/StoreCommand.h: "
        "stats/ may not include store/internal/",
        "store/TotalsCheck.h reaches <sqlite3.h> through store/engine/RecordBuffer.h: only "
        "store/engine/ may",
    };
    EXPECT_EQ(ViolationsOf(graph), expected) << Lines(ViolationsOf(graph));
}

} // namespace
