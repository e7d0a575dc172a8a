/*
 * Runs a child whose output comes back through a pipe, either another program or a copy of this
 * process that runs a function. Both routes make the pipe, leave the child its write end, close
 * the parent's copy of that end and return an object owning the process id and the read end.
 * Finish drains the pipe, then collects the exit status; the destructor and move assignment call
 * it too, so they can block until the child ends.
 */
#include "platform/system/ChildProcess.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/single_threaded.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace pb {

namespace {

// Both ends closed on exec: the child's copy of the write end is the one it is given.
SystemResult<std::array<int, 2>> MakePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        return ErrorFromErrno(errno, "cannot make a pipe");
    }
    return ends;
}

std::string ReadToEnd(int fd) {
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
}

int WaitForExit(pid_t pid) {
    int status = 0;
    // An interrupted wait is begun again. The answer -1, for a failed wait or a child killed by a
    // signal, cannot be mistaken for an exit status, which lies in 0 to 255.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

SystemResult<ChildOutput> ChildOutput::Spawn(const std::string& path) {
    SystemResult<std::array<int, 2>> ends = MakePipe();
    if (!ends) {
        return ends.Error();
    }
    const auto [readEnd, writeEnd] = ends.Value();
    posix_spawn_file_actions_t actions;
    int failure = posix_spawn_file_actions_init(&actions);
    pid_t pid = -1;
    if (failure == 0) {
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        // The duplicate on standard output is not closed on exec, as the pipe's own ends are.
        failure = posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
        if (failure == 0) {
            failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // While the parent held this end open, ReadToEnd would never meet the end of the pipe, even
    // after the child had ended.
    close(writeEnd);
    if (failure != 0) {
        close(readEnd);
        // The posix_spawn calls return their error number instead of setting errno.
        return ErrorFromErrno(failure, "cannot start " + path);
    }
    return ChildOutput(pid, readEnd);
}

SystemResult<ChildOutput> ChildOutput::Fork(const std::function<bool(int writeEnd)>& work) {
    if (__libc_single_threaded == 0) {
        return SystemError{0, "a process with more than one thread is not copied"};
    }
    SystemResult<std::array<int, 2>> ends = MakePipe();
    if (!ends) {
        return ends.Error();
    }
    const auto [readEnd, writeEnd] = ends.Value();
    const pid_t pid = fork();
    if (pid == 0) {
        close(readEnd);
        _exit(work(writeEnd) ? 0 : 1);
    }
    // Saved first, as close may overwrite errno.
    const int forkError = errno;
    close(writeEnd);
    if (pid < 0) {
        close(readEnd);
        return ErrorFromErrno(forkError, "cannot copy the process");
    }
    return ChildOutput(pid, readEnd);
}

ChildOutput::ChildOutput(ChildOutput&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), readEnd_(std::exchange(other.readEnd_, -1)) {}

ChildOutput& ChildOutput::operator=(ChildOutput&& other) noexcept {
    if (this != &other) {
        Finish();
        pid_ = std::exchange(other.pid_, -1);
        readEnd_ = std::exchange(other.readEnd_, -1);
    }
    return *this;
}

ChildOutput::~ChildOutput() {
    Finish();
}

std::optional<std::string> ChildOutput::Finish() {
    if (pid_ < 0) {
        return std::nullopt;
    }
    // Reading comes before waiting: a child with more to write than the pipe holds would block,
    // and a parent already waiting for it would never return.
    std::string output = ReadToEnd(readEnd_);
    close(std::exchange(readEnd_, -1));
    // Clearing pid_ makes a second Finish answer nothing, rather than wait for an id the system
    // may have given to another process.
    const bool isComplete = WaitForExit(std::exchange(pid_, -1)) == 0;
    return isComplete ? std::optional<std::string>(std::move(output)) : std::nullopt;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A count of zero fails too, since retrying it could loop for ever.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace pb
