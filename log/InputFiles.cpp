#include "log/InputFiles.h"

#include "log/FitFile.h"
#include "log/TextValues.h"
#include "log/TrackFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr double BYTES_PER_MEGABYTE = 1024.0 * 1024.0;

InputResult<std::string> ReadWhole(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return InputProblem{path, std::string("cannot be read: ") + std::strerror(errno),
                            ProblemKind::Environment};
    }
    if (!S_ISREG(info.st_mode)) {
        return InputProblem{path, "is not a file", ProblemKind::Environment};
    }
    const auto size = static_cast<uintmax_t>(info.st_size);
    if (size > LARGEST_INPUT_BYTES) {
        return InputProblem{
            path, "is " + FixedNumber(static_cast<double>(size) / BYTES_PER_MEGABYTE, 1) +
                      " MB; files over " + std::to_string(LARGEST_INPUT_BYTES / 1024 / 1024) +
                      " MB are not read (split it, or check it is the right file)"};
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return InputProblem{path, std::string("cannot be read: ") + std::strerror(errno),
                            ProblemKind::Environment};
    }
    std::string text(static_cast<size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(size));
    if (stream.gcount() != static_cast<std::streamsize>(size)) {
        return InputProblem{path, "could not be read to its end", ProblemKind::Environment};
    }
    return text;
}

std::string Extension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return LowerCase(path.substr(dot + 1));
}

FileRuns OneRun(InputResult<Run> run) {
    FileRuns file;
    if (run) {
        file.runs.push_back(std::move(run).Value());
    } else {
        file.problems.push_back(run.Error());
    }
    return file;
}

FileRuns Problem(InputProblem problem) {
    FileRuns file;
    file.problems.push_back(std::move(problem));
    return file;
}

} // namespace

FileRuns ReadInputFile(const std::string& path, const std::string& gpsbabel,
                       const CsvOptions& csv) {
    const std::string extension = Extension(path);
    if (extension != "csv" && extension != "gpx" && extension != "tcx" && extension != "fit") {
        return Problem({path, "is of no kind the log reads: name it .csv, .gpx, .tcx or .fit"});
    }
    InputResult<std::string> text = ReadWhole(path);
    if (!text) {
        return Problem(text.Error());
    }
    if (extension == "csv") {
        return RunsFromCsv(text.Value(), path, csv);
    }
    if (extension == "gpx") {
        return OneRun(RunFromGpx(text.Value(), path));
    }
    if (extension == "tcx") {
        return OneRun(RunFromTcx(text.Value(), path));
    }
    InputResult<std::string> gpx = GpxFromFit(path, path, gpsbabel, LARGEST_INPUT_BYTES);
    if (!gpx) {
        return Problem(gpx.Error());
    }
    return OneRun(RunFromGpx(gpx.Value(), path));
}
