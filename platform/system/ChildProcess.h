#pragma once

#include "platform/system/System.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pb {

// A short-lived process that hands its answers back through a pipe: a program started with its
// standard output on the pipe, or a copy of this process given the pipe's write end. The parent
// reads the pipe to its end and waits for the process once, in Finish or when the object goes.
// The pipe's ends are closed on exec, so no other program the parent starts inherits them.
class ChildOutput {
  public:
    // Starts the program at path (vfork and exec, which costs a fraction of copying this process),
    // with no arguments and this process's environment.
    static SystemResult<ChildOutput> Spawn(const std::string& path);
    // Runs work in a copy of this process, which ends at once (its exit status 0 when work answers
    // true) without running this process's exit handlers. Refused while this process has more
    // than one thread: the copy would hold the calling thread alone, and a lock another thread
    // held stays locked there for good.
    static SystemResult<ChildOutput> Fork(const std::function<bool(int writeEnd)>& work);

    ChildOutput(ChildOutput&& other) noexcept;
    ChildOutput& operator=(ChildOutput&& other) noexcept;
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;
    ~ChildOutput();

    // Everything the process wrote, once it has closed its end and ended with status 0; empty when
    // it failed, was killed, or was finished before.
    std::optional<std::string> Finish();

  private:
    ChildOutput(pid_t pid, int readEnd) : pid_(pid), readEnd_(readEnd) {}

    pid_t pid_ = -1;
    int readEnd_ = -1;
};

// Writes every byte to the descriptor, going on after an interrupted or partial write; false when
// a write fails.
bool WriteAllBytes(int fd, std::string_view bytes);

} // namespace pb
