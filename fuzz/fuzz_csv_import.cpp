// The CSV import on any text and options: it never crashes, every run it gives is one the log
// can store (a real day, figures the run check takes, texts that fit the screens with no control
// characters), every problem names the file and a reason, and no record gives more than one of
// a run, a problem or a skipped sport.

#include "base/Utf8Text.h"
#include "fuzz/FuzzCheck.h"
#include "log/readers/CsvImport.h"

#include <string>

namespace {

constexpr size_t MOST_ROUTE_CHARACTERS = 10;
constexpr size_t MOST_DESCRIPTION_CHARACTERS = 250;

// The last byte of the input chooses the options, so a corpus file is a CSV file and one byte.
CsvOptions OptionsFrom(uint8_t flags) {
    CsvOptions options;
    const int32_t unit = flags & 3;
    if (unit == 1) {
        options.distanceUnit = calendar::DistanceUnit::Miles;
    } else if (unit == 2) {
        options.distanceUnit = calendar::DistanceUnit::Kilometres;
    }
    options.takesAllSports = (flags & 4) != 0;
    if ((flags & 8) != 0) {
        options.columns.emplace_back("distance", "Distance");
    }
    return options;
}

bool HasControl(std::string_view text) {
    for (const char character : text) {
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) {
            return true;
        }
    }
    return false;
}

size_t LineBreaks(std::string_view text) {
    size_t breaks = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        breaks += text[at] == '\n' ||
                          (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))
                      ? 1
                      : 0;
    }
    return breaks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const CsvOptions options = OptionsFrom(data[size - 1]);
    const std::string text(reinterpret_cast<const char*>(data), size - 1);
    const FileRuns file = RunsFromCsv(text, "f.csv", options);
    for (const Run& run : file.runs) {
        fuzz::Require(!RunFault(run), "every run is one the log can store", *RunFault(run));
        fuzz::Require(pb::Utf8CharacterCount(run.route) <= MOST_ROUTE_CHARACTERS,
                      "a route fits the screens", run.route);
        fuzz::Require(pb::Utf8CharacterCount(run.description) <= MOST_DESCRIPTION_CHARACTERS,
                      "a description fits the screens", run.description);
        fuzz::Require(!HasControl(run.route) && !HasControl(run.description),
                      "no control characters in the texts", run.route + run.description);
        fuzz::Require(run.origin.starts_with("f.csv line "), "a run says where it came from",
                      run.origin);
    }
    const int64_t skipped = file.notes.skipped.Total();
    fuzz::Require((skipped > 0) == !file.notes.skipped.Text().empty(),
                  "skipped sports are named when, and only when, there are some");
    for (const InputProblem& problem : file.problems) {
        fuzz::Require(problem.where.starts_with("f.csv") && !problem.reason.empty(),
                      "a problem names the file and a reason", problem.Text());
    }
    const size_t outcomes = file.runs.size() + file.problems.size() + static_cast<size_t>(skipped);
    fuzz::Require(outcomes <= LineBreaks(text) + 1, "no line gives two outcomes");
    return 0;
}
