/*
 * Finds the files to import and turns each into runs, notes and problems. GatherInputFiles expands
 * the given paths, walking folders, into a list that a caller can pass on to ReadInputFile one
 * path at a time. ReadInputFile picks the kind by extension, loads and if need be unpacks the
 * content, hashes it, and hands it to the reader for that kind. Activities from GPX, TCX and FIT
 * files go through Take, which sorts them into runs, skipped sports and problems; CSV files fill
 * the same FileRuns by their own reader. Failures are collected in the results, so one bad file
 * does not stop the others.
 */
#include "log/readers/InputFiles.h"

#include "log/readers/FitDecoder.h"
#include "log/readers/FitFile.h"
#include "log/readers/TextValues.h"
#include "log/readers/TrackFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {

constexpr double BYTES_PER_MEGABYTE = 1024.0 * 1024.0;
constexpr std::array<std::string_view, 4> KINDS = {"csv", "gpx", "tcx", "fit"};

std::string TooLarge(uintmax_t size) {
    return "is " + FixedNumber(static_cast<double>(size) / BYTES_PER_MEGABYTE, 1) +
           " MB; files over " + std::to_string(LARGEST_INPUT_BYTES / 1024 / 1024) +
           " MB are not read (split it, or check it is the right file)";
}

InputResult<std::string> ReadWhole(const std::string& path) {
    // The size is checked through stat before anything is opened, so an oversized file costs no
    // memory.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return InputProblem{path, std::string("cannot be read: ") + std::strerror(errno),
                            ProblemKind::Environment};
    }
    // Folders, pipes and devices are turned away here: their size says nothing about their
    // content, and opening a pipe could block.
    if (!S_ISREG(info.st_mode)) {
        return InputProblem{path, "is not a file", ProblemKind::Environment};
    }
    const auto size = static_cast<uintmax_t>(info.st_size);
    if (size > LARGEST_INPUT_BYTES) {
        return InputProblem{path, TooLarge(size)};
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return InputProblem{path, std::string("cannot be read: ") + std::strerror(errno),
                            ProblemKind::Environment};
    }
    std::string text(static_cast<size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank after stat gives fewer bytes than asked for, and a partly filled buffer
    // must not pass as its content.
    if (stream.gcount() != static_cast<std::streamsize>(size)) {
        return InputProblem{path, "could not be read to its end", ProblemKind::Environment};
    }
    return text;
}

// The content of a gzip file (every member of it), no larger than the largest file read.
InputResult<std::string> Gunzipped(const std::string& packed, const std::string& path) {
    // For zlib, 15 is the largest window, and adding 16 makes it accept the gzip format only.
    constexpr int GZIP_WINDOW = 15 + 16;
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW) != Z_OK) {
        return InputProblem{path, "cannot be unpacked: zlib would not start",
                            ProblemKind::Environment};
    }
    std::string content;
    std::array<char, 65536> buffer{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    // The cast to uInt loses nothing, as ReadWhole lets through at most LARGEST_INPUT_BYTES.
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    // A gzip file may hold several members in a row. When one ends with input left over, the
    // decoder is reset and goes on from the same place, adding to the same content. Leftover bytes
    // that are no gzip member make inflate fail, and the file is refused.
    while (status == Z_OK || (status == Z_STREAM_END && stream.avail_in > 0)) {
        if (status == Z_STREAM_END) {
            inflateReset(&stream);
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        content.append(buffer.data(), buffer.size() - stream.avail_out);
        // Checked after each buffer, so a small file that unpacks to a huge one is stopped at most
        // 65536 bytes past the limit.
        if (content.size() > LARGEST_INPUT_BYTES) {
            inflateEnd(&stream);
            return InputProblem{path, "unpacks to more than " +
                                          std::to_string(LARGEST_INPUT_BYTES / 1024 / 1024) +
                                          " MB, which is not read"};
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    // Input that runs out inside a member ends the loop with Z_BUF_ERROR, not Z_STREAM_END. The
    // messages of zlib are static strings, so msg can still be read after inflateEnd.
    if (status != Z_STREAM_END) {
        return InputProblem{path, "is not a whole gzip file: " +
                                      std::string(stream.msg ? stream.msg : "it is cut short")};
    }
    return content;
}

// A dot counts only in the last part of the path: "runs/morning.GPX" gives "gpx", while
// "runs.old/morning" gives an empty string.
std::string Extension(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return LowerCase(path.substr(dot + 1));
}

bool IsPacked(const std::string& path) {
    return Extension(path) == "gz";
}

// The kind of a file: its extension, or for a gzip file the extension before ".gz".
std::string KindOf(const std::string& path) {
    // The last 3 characters are ".gz" in whatever case: "morning.FIT.gz" becomes "morning.FIT" and
    // then "fit".
    return IsPacked(path) ? Extension(std::string_view(path).substr(0, path.size() - 3))
                          : Extension(path);
}

bool IsKindRead(const std::string& kind) {
    return std::find(KINDS.begin(), KINDS.end(), kind) != KINDS.end();
}

// Each byte becomes two digits, the high half first (0xA7 gives "a7"), so the 32 bytes of the
// digest make 64 characters.
std::string HashOf(std::string_view content) {
    sha256_ctx context{};
    sha256_init(&context);
    sha256_update(&context, content.size(), reinterpret_cast<const uint8_t*>(content.data()));
    std::array<uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    static constexpr std::string_view HEX = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest) {
        text += HEX[byte >> 4U];
        text += HEX[byte & 0x0FU];
    }
    return text;
}

// Files one activity, or the reason there is none, under the input. Notes are copied before the
// sport is looked at, so those of a skipped ride are still shown.
void Take(InputFile& input, InputResult<Activity> activity, const InputOptions& options) {
    if (!activity) {
        if (activity.Error().kind == ProblemKind::NoActivity && options.passesOverOthers) {
            input.holdsNoActivity = true;
        } else {
            input.file.problems.push_back(activity.Error());
        }
        return;
    }
    // The run's origin names the part of a chained FIT file the note is about; of any other file
    // it is the file's path.
    for (const std::string& note : activity.Value().notes) {
        input.notes.push_back(activity.Value().run.origin + ": " + note);
    }
    if (activity.Value().sport != Sport::Run && !options.csv.takesAllSports) {
        input.file.notes.skipped.Add(activity.Value().sport);
        return;
    }
    input.file.notes.routesCut += activity.Value().cuts.isRouteCut ? 1 : 0;
    input.file.notes.descriptionsCut += activity.Value().cuts.isDescriptionCut ? 1 : 0;
    // Read before the next line moves the run out of the activity.
    const bool isOtherSport = activity.Value().sport != Sport::Run;
    input.file.runs.push_back(std::move(activity).Value().run);
    input.file.runs.back().isOtherSport = isOtherSport;
}

// Each FIT file of a chain is an activity of its own. A file that holds none (a watch's settings,
// a heart-rate strap's messages) chained to one that does is no problem: a note names it.
void TakeFit(InputFile& input, std::string_view content, const InputOptions& options) {
    const std::vector<std::span<const uint8_t>> files =
        ChainedFitFiles({reinterpret_cast<const uint8_t*>(content.data()), content.size()});
    if (files.size() == 1) {
        Take(input, RunFromFit(files.front(), input.path), options);
        return;
    }
    // All files of the chain are read before any is filed, because whether one without an activity
    // matters depends on the others.
    std::vector<InputResult<Activity>> activities;
    for (size_t index = 0; index < files.size(); ++index) {
        activities.push_back(RunFromFit(files[index], input.path + ", chained FIT file " +
                                                          std::to_string(index + 1)));
    }
    const auto isNoActivity = [](const InputResult<Activity>& activity) {
        return !activity && activity.Error().kind == ProblemKind::NoActivity;
    };
    // When no file of the chain holds an activity, the first one's reason speaks for all, and Take
    // decides whether it is a problem or passed over.
    if (std::all_of(activities.begin(), activities.end(), isNoActivity)) {
        Take(input, std::move(activities.front()), options);
        return;
    }
    for (InputResult<Activity>& activity : activities) {
        if (isNoActivity(activity)) {
            input.notes.push_back(activity.Error().Text() + "; passed over");
        } else {
            Take(input, std::move(activity), options);
        }
    }
}

InputResult<std::string> ContentOf(const std::string& path) {
    InputResult<std::string> read = ReadWhole(path);
    if (!read || !IsPacked(path)) {
        return read;
    }
    return Gunzipped(read.Value(), path);
}

// An error while looking for activities.csv counts as not found, so the folder is then read as
// usual.
bool IsExportActivities(const std::filesystem::path& folder) {
    std::error_code error;
    return folder.filename() == "activities" &&
           std::filesystem::is_regular_file(folder.parent_path() / "activities.csv", error);
}

// The check for an export is made on folders met during the walk, not on the one given, so naming
// activities/ itself does read its files. Links to folders are not followed.
void GatherFolder(const std::filesystem::path& folder, InputList& list) {
    std::error_code error;
    std::vector<std::string> found;
    auto entry = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        if (entry->is_directory(error) && IsExportActivities(entry->path())) {
            list.notes.push_back(entry->path().string() +
                                 ": not read, as activities.csv beside it lists its activities");
            entry.disable_recursion_pending();
        } else if (entry->is_regular_file(error) && IsKindRead(KindOf(entry->path().string()))) {
            found.push_back(entry->path().string());
        }
    }
    // Files found before the walk broke off are still added below, beside the problem.
    if (error) {
        list.problems.push_back({folder.string(), "cannot be read to its end: " + error.message(),
                                 ProblemKind::Environment});
    } else if (found.empty()) {
        list.problems.push_back(
            {folder.string(), "holds no .csv, .gpx, .tcx or .fit file (nor one of them .gz)"});
    }
    // A directory walk has no fixed order, so sorting makes imports repeatable. Only this folder's
    // files are sorted; paths listed earlier keep their places.
    std::sort(found.begin(), found.end());
    list.files.insert(list.files.end(), found.begin(), found.end());
    // Only the new places are filled with true: after one named file and a folder of two, the
    // flags are false, true, true.
    list.isInFolder.resize(list.files.size(), true);
}

} // namespace

InputFile ReadInputFile(const std::string& path, const InputOptions& options) {
    InputFile input{path, {}, {}, {}, {}};
    const std::string kind = KindOf(path);
    if (!IsKindRead(kind)) {
        input.file.problems.push_back(
            {path, "is of no kind the log reads: name it .csv, .gpx, .tcx or .fit (or the same "
                   "with .gz)"});
        return input;
    }
    InputResult<std::string> content = ContentOf(path);
    if (!content) {
        input.file.problems.push_back(content.Error());
        return input;
    }
    const std::string& text = content.Value();
    // The hash is of the unpacked text, so "a.fit" and "a.fit.gz" with the same content share it.
    // It is set before parsing and stays even when the reader finds a problem.
    input.contentHash = HashOf(text);
    if (kind == "csv") {
        input.file = RunsFromCsv(text, path, options.csv);
    } else if (kind == "gpx") {
        Take(input, RunFromGpx(text, path), options);
    } else if (kind == "tcx") {
        Take(input, RunFromTcx(text, path), options);
    } else {
        TakeFit(input, text, options);
    }
    return input;
}

// A path that is no folder is listed unchecked, even if it does not exist; ReadInputFile reports
// that later. A path given twice is listed twice.
InputList GatherInputFiles(const std::vector<std::string>& given) {
    InputList list;
    for (const std::string& path : given) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            GatherFolder(path, list);
        } else {
            list.files.push_back(path);
            list.isInFolder.push_back(false);
        }
    }
    return list;
}
