#include "log/FitFile.h"

#include "log/TextValues.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int EXIT_NOT_FOUND = 127;

class Descriptor {
  public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return descriptor_; }
    void Reset(int descriptor) {
        Close();
        descriptor_ = descriptor;
    }
    void Close() {
        if (descriptor_ >= 0) {
            close(descriptor_);
            descriptor_ = -1;
        }
    }

  private:
    int descriptor_;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

bool OpenPipe(Pipe& pipe) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    pipe.read.Reset(ends[0]);
    pipe.write.Reset(ends[1]);
    return true;
}

struct ChildOutput {
    std::string out;
    std::string err;
    bool isTooLong = false;
};

// Reads both pipes until the child closes them, so neither can fill up and stall it.
ChildOutput ReadBoth(int out, int err, size_t largestOutput) {
    ChildOutput output;
    std::array<pollfd, 2> watched = {pollfd{out, POLLIN, 0}, pollfd{err, POLLIN, 0}};
    std::array<char, 65536> buffer{};
    int open = 2;
    while (open > 0 && !output.isTooLong) {
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        for (size_t index = 0; index < watched.size(); ++index) {
            if (watched[index].fd < 0 || watched[index].revents == 0) {
                continue;
            }
            const ssize_t got = read(watched[index].fd, buffer.data(), buffer.size());
            if (got <= 0) {
                watched[index].fd = -1;
                --open;
                continue;
            }
            std::string& into = index == 0 ? output.out : output.err;
            into.append(buffer.data(), static_cast<size_t>(got));
            output.isTooLong = output.out.size() > largestOutput;
        }
    }
    return output;
}

std::string FirstLine(std::string_view text) {
    text = Trim(text.substr(0, text.find('\n')));
    return text.empty() ? std::string("no reason given") : std::string(text);
}

InputProblem Missing(const std::string& name, const std::string& program) {
    return {name,
            "FIT files are read through GPSBabel, and " + program +
                " is not installed: install the Debian package gpsbabel",
            ProblemKind::Environment};
}

} // namespace

InputResult<std::string> GpxFromFit(const std::string& path, const std::string& name,
                                    const std::string& program, size_t largestOutput) {
    // An absolute path, so a file called "-" is never taken for standard input.
    const std::string file = std::filesystem::absolute(path).string();
    std::vector<std::string> arguments = {program, "-i",  "garmin_fit", "-f", file,
                                          "-o",    "gpx", "-F",         "-"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    if (!OpenPipe(out) || !OpenPipe(err)) {
        return InputProblem{name, std::string("cannot start GPSBabel: ") + std::strerror(errno),
                            ProblemKind::Environment};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.Get(), STDERR_FILENO);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    out.write.Close();
    err.write.Close();
    if (spawned == ENOENT) {
        return Missing(name, program);
    }
    if (spawned != 0) {
        return InputProblem{name, "cannot start " + program + ": " + std::strerror(spawned),
                            ProblemKind::Environment};
    }
    ChildOutput output = ReadBoth(out.read.Get(), err.read.Get(), largestOutput);
    if (output.isTooLong) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_NOT_FOUND && output.out.empty()) {
        return Missing(name, program);
    }
    if (output.isTooLong) {
        return InputProblem{name, "GPSBabel made more of it than the largest file taken"};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return InputProblem{name,
                            "GPSBabel cannot read it as a FIT file: " + FirstLine(output.err)};
    }
    return std::move(output.out);
}
