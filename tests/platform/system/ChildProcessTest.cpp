#include "platform/system/ChildProcess.h"

#include "tests/support/TemporaryDirectory.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace pb {
namespace {

namespace fs = std::filesystem;

class SpawnedProgram : public ::testing::Test {
  protected:
    // A shell script that prints the text (printf's escapes) and ends with the status.
    std::string Script(const std::string& name, const std::string& text, int status) const {
        const fs::path path = directory_.Path() / name;
        std::ofstream(path) << "#!/bin/sh\nprintf '" << text << "'\nexit " << status << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    TemporaryDirectory directory_{"pacebook-child"};
};

TEST_F(SpawnedProgram, ItsStandardOutputIsReadWhenItEndsWell) {
    SystemResult<ChildOutput> child = ChildOutput::Spawn(Script("answers", "a\\000b\\n", 0));
    ASSERT_TRUE(child.IsOk()) << child.Error().message;
    EXPECT_EQ(child.Value().Finish(), std::string("a\0b\n", 4));
    // Finished once: the output is not handed out again.
    EXPECT_EQ(child.Value().Finish(), std::nullopt);
}

TEST_F(SpawnedProgram, OneThatFailsHandsNothingOver) {
    SystemResult<ChildOutput> child = ChildOutput::Spawn(Script("fails", "half an answer", 3));
    ASSERT_TRUE(child.IsOk()) << child.Error().message;
    EXPECT_EQ(child.Value().Finish(), std::nullopt);
}

TEST_F(SpawnedProgram, AMissingProgramIsAnErrorThatNamesIt) {
    const std::string missing = (directory_.Path() / "pacebook-nothing").string();
    SystemResult<ChildOutput> child = ChildOutput::Spawn(missing);
    ASSERT_FALSE(child.IsOk());
    EXPECT_EQ(child.Error().errorNumber, ENOENT);
    EXPECT_NE(child.Error().message.find(missing), std::string::npos) << child.Error().message;
}

// More than a pipe holds, so the copy can only end once the parent reads while it writes.
TEST(CopyOfTheProcess, HandsOverAllItWritesAndOnlyWhenItsWorkSucceeds) {
    const std::string answer(1 << 20, 'x');
    SystemResult<ChildOutput> copy =
        ChildOutput::Fork([&answer](int fd) { return WriteAllBytes(fd, answer); });
    ASSERT_TRUE(copy.IsOk()) << copy.Error().message;
    EXPECT_EQ(copy.Value().Finish(), answer);

    SystemResult<ChildOutput> failing = ChildOutput::Fork([](int fd) {
        WriteAllBytes(fd, "partial");
        return false;
    });
    ASSERT_TRUE(failing.IsOk()) << failing.Error().message;
    EXPECT_EQ(failing.Value().Finish(), std::nullopt);
}

// In a fresh copy of the test program: once a process has had a second thread it counts as
// threaded for good.
[[noreturn]] void ForkWhileAnotherThreadRunsAndExit() {
    std::mutex mutex;
    std::condition_variable done;
    bool isDone = false;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return isDone; });
    });
    const SystemResult<ChildOutput> copy = ChildOutput::Fork([](int) { return true; });
    {
        std::lock_guard lock(mutex);
        isDone = true;
    }
    done.notify_one();
    other.join();
    std::exit(copy.IsOk() ? 1 : 0);
}

TEST(CopyOfTheProcess, IsRefusedWhileTheProcessHasASecondThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ForkWhileAnotherThreadRunsAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace pb
