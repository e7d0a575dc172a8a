#include "bench/BenchMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchrun {
namespace {

std::vector<std::pair<benchmark::internal::Benchmark*, double>>& OwnMinTimes() {
    static std::vector<std::pair<benchmark::internal::Benchmark*, double>> kept;
    return kept;
}

bool HasFlag(int argc, char** argv, std::string_view flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(flag)) {
            return true;
        }
    }
    return false;
}

// The library's own reporter for the format asked for, noting every run that stopped with an
// error and saying at the end which did.
template <typename Reporter> class ErrorNotingReporter final : public Reporter {
  public:
    using Reporter::Reporter;

    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const benchmark::BenchmarkReporter::Run& run : runs) {
            if (run.error_occurred) {
                failed_.push_back(run.benchmark_name() + ": " + run.error_message);
            }
        }
        Reporter::ReportRuns(runs);
    }

    // Said on standard error, where no reporter's format is broken by it.
    bool SayFailures() const {
        for (const std::string& failure : failed_) {
            std::fprintf(stderr, "benchmark stopped with an error: %s\n", failure.c_str());
        }
        return !failed_.empty();
    }

  private:
    std::vector<std::string> failed_;
};

template <typename Reporter> bool RunThrough(Reporter& reporter) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.SayFailures();
}

} // namespace

void KeepOwnMinTime(benchmark::internal::Benchmark* benchmark, double seconds) {
    OwnMinTimes().emplace_back(benchmark, seconds);
}

int RunBenchmarkProgram(int argc, char** argv, const ProgramSteps& steps) {
    if (!HasFlag(argc, argv, "--benchmark_min_time")) {
        for (const auto& [benchmark, seconds] : OwnMinTimes()) {
            benchmark->MinTime(seconds);
        }
    }
    const bool isJson = HasFlag(argc, argv, "--benchmark_format=json");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    if (steps.before) {
        steps.before();
    }
    bool hasFailed = false;
    if (isJson) {
        ErrorNotingReporter<benchmark::JSONReporter> reporter;
        hasFailed = RunThrough(reporter);
    } else {
        ErrorNotingReporter<benchmark::ConsoleReporter> reporter(
            isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                       : benchmark::ConsoleReporter::OO_None);
        hasFailed = RunThrough(reporter);
    }
    if (steps.after) {
        steps.after();
    }
    benchmark::Shutdown();
    return hasFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace benchrun
