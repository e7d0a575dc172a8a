// Writes the seed corpus of the FIT fuzz target into the folder given: watch files of each shape
// the reader knows, and damaged ones. `pb_write_fit_corpus fuzz/corpus/fuzz_fit_file`.

#include "tests/log/FitEncoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes one .fit file for each named byte vector into the directory given. All but the last entry
// derive from one default run: copies change single fields, and the records shape copies laps, so
// it has neither session nor laps. main stops at the first file it cannot write.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Shapes() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> shapes;
    const FitRunShape run;
    shapes.emplace_back("session", FitRunFile(run));
    FitRunShape laps = run;
    laps.hasSession = false;
    shapes.emplace_back("laps", FitRunFile(laps));
    FitRunShape records = laps;
    records.hasLaps = false;
    records.recordStep = 300;
    shapes.emplace_back("records", FitRunFile(records));
    FitRunShape ride = run;
    ride.sport = 2;
    ride.localOffset.reset();
    shapes.emplace_back("ride-no-local-time", FitRunFile(ride));
    std::vector<uint8_t> cut = FitRunFile(run);
    // Cuts into the end of an otherwise whole file. The size is unsigned, so the file must hold at
    // least five bytes.
    cut.resize(cut.size() - 5);
    shapes.emplace_back("cut-short", cut);
    const uint32_t start = FitTimeOf(run.startUnix);
    FitEncoder mixed;
    // The last two records pass just the low five bits of their time, 0 to 31: with a start
    // divisible by 32, start + 40 is passed as 8.
    mixed.Define(0, 20, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}}, true, {2, 1})
        .Data(0, {start, 0})
        .Define(1, 20, {{5, 4, FIT_UINT32}})
        .Data(1, {150000}, (start + 40) & 0x1FU)
        .Data(1, {300000}, (start + 70) & 0x1FU);
    shapes.emplace_back("big-endian-developer-compressed", mixed.File(true));
    return shapes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pb_write_fit_corpus DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const auto& [name, bytes] : Shapes()) {
        std::ofstream file(std::filesystem::path(argv[1]) / (name + ".fit"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // A failed open makes the write a no-op and leaves the stream failed, so this check
        // catches both.
        if (!file) {
            std::fprintf(stderr, "pb_write_fit_corpus: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
