#include "platform/system/System.h"

#include "tests/support/FileFaults.h"
#include "tests/support/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pb {
namespace {

namespace fs = std::filesystem;

// Runs the check in a child process of its own, as a second copy of the program would.
bool ChildSeesPreviousInstance(const std::string& directory) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(CheckPreviousInstance(directory).isPreviousInstance ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(ExecutablePath, DirectoryEndsAtTheLastSlashOfTheRunningProgram) {
    auto path = GetExecutablePath();
    ASSERT_TRUE(path.IsOk()) << path.Error().message;
    auto directory = GetExecutableDirectory();
    ASSERT_TRUE(directory.IsOk()) << directory.Error().message;
    ASSERT_FALSE(directory.Value().empty());
    EXPECT_EQ(directory.Value().back(), '/');
    EXPECT_EQ(path.Value().rfind('/') + 1, directory.Value().size());
    EXPECT_EQ(path.Value().compare(0, directory.Value().size(), directory.Value()), 0);
    EXPECT_EQ(fs::path(path.Value()).filename(), "pb_system_tests");
    EXPECT_TRUE(fs::exists(path.Value()));
}

TEST(ExecutablePath, DirectoryOfAPathKeepsItsFinalSlash) {
    struct Case {
        const char* path;
        const char* directory;
    };
    for (const Case& c : std::vector<Case>{{"/opt/pacebook/pacebook", "/opt/pacebook/"},
                                           {"/pacebook", "/"},
                                           {"/a/b/", "/a/b/"},
                                           {"pacebook", ""}}) {
        EXPECT_EQ(DirectoryOfPath(c.path), c.directory) << c.path;
    }
}

TEST(InstanceLock, ASecondCopySeesTheFirstUntilTheFirstEnds) {
    TemporaryDirectory directory;
    {
        InstanceCheck first = CheckPreviousInstance(directory.Directory());
        ASSERT_FALSE(first.lockError.has_value()) << first.lockError->message;
        EXPECT_FALSE(first.isPreviousInstance);
        EXPECT_TRUE(first.lock.IsHeld());
        EXPECT_TRUE(fs::exists(directory.Directory() + std::string(INSTANCE_LOCK_FILE_NAME)));
        EXPECT_TRUE(ChildSeesPreviousInstance(directory.Directory()));
    }
    EXPECT_FALSE(ChildSeesPreviousInstance(directory.Directory()));
}

// A later copy finds the copy that holds the lock, to bring its window forward.
TEST(InstanceLock, TheProcessHoldingTheLockIsFoundByTheLockFile) {
    TemporaryDirectory directory;
    const std::string lockFile = directory.Directory() + std::string(INSTANCE_LOCK_FILE_NAME);
    {
        InstanceCheck first = CheckPreviousInstance(directory.Directory());
        ASSERT_TRUE(first.lock.IsHeld());
        EXPECT_EQ(ProcessesHoldingLock(lockFile), std::vector<int32_t>{getpid()});
    }
    EXPECT_TRUE(ProcessesHoldingLock(lockFile).empty());
    EXPECT_TRUE(ProcessesHoldingLock(directory.Directory() + "missing.lock").empty());
}

TEST(InstanceLock, IsFreeAgainAfterTheHolderIsKilled) {
    TemporaryDirectory directory;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        InstanceCheck check = CheckPreviousInstance(directory.Directory());
        const char state = check.lock.IsHeld() ? 'L' : 'F';
        (void)!write(ready[1], &state, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    ASSERT_EQ(state, 'L');

    InstanceCheck whileHeld = CheckPreviousInstance(directory.Directory());
    EXPECT_TRUE(whileHeld.isPreviousInstance);
    EXPECT_FALSE(whileHeld.lock.IsHeld());
    EXPECT_FALSE(whileHeld.lockError.has_value());

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    InstanceCheck afterwards = CheckPreviousInstance(directory.Directory());
    EXPECT_FALSE(afterwards.isPreviousInstance);
    EXPECT_TRUE(afterwards.lock.IsHeld());
}

TEST(InstanceLock, AFileThatCannotBeMadeCountsAsNoPreviousInstanceAndSaysWhy) {
    TemporaryDirectory directory;
    InstanceCheck check = CheckPreviousInstance(directory.Directory() + "missing/");
    EXPECT_FALSE(check.isPreviousInstance);
    EXPECT_FALSE(check.lock.IsHeld());
    ASSERT_TRUE(check.lockError.has_value());
    EXPECT_NE(check.lockError->message.find("No such file or directory"), std::string::npos)
        << check.lockError->message;

    fs::permissions(directory.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        const FilePermissionsBind bind;
        check = CheckPreviousInstance(directory.Directory());
    }
    fs::permissions(directory.Path(), fs::perms::owner_all);
    ASSERT_TRUE(check.lockError.has_value());
    EXPECT_NE(check.lockError->message.find("Permission denied"), std::string::npos)
        << check.lockError->message;
}

TEST(InstanceLock, ALockFileThatIsNotAPlainFileIsRefused) {
    TemporaryDirectory directory;
    TemporaryDirectory elsewhere;
    const std::string lockFile = directory.Directory() + std::string(INSTANCE_LOCK_FILE_NAME);
    const std::vector<std::function<void()>> plants = {
        [&] { fs::create_directory(lockFile); },
        [&] { fs::create_symlink(elsewhere / "pacebook.lock", lockFile); },
        [&] { ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0); },
    };
    for (size_t i = 0; i < plants.size(); ++i) {
        fs::remove(lockFile);
        plants[i]();
        InstanceCheck check = CheckPreviousInstance(directory.Directory());
        EXPECT_FALSE(check.lock.IsHeld()) << i;
        ASSERT_TRUE(check.refusal.has_value()) << i;
        EXPECT_NE(check.refusal->message.find("is not a plain file"), std::string::npos)
            << check.refusal->message;
    }
    EXPECT_FALSE(fs::exists(elsewhere / "pacebook.lock"));
}

TEST(InstanceLock, ATableFileLinkedFromAnotherFolderMeetsThatFoldersLock) {
    TemporaryDirectory real;
    TemporaryDirectory linked;
    std::ofstream(real / "JOGTABLE.db") << "table";
    fs::create_symlink(real / "JOGTABLE.db", linked / "JOGTABLE.db");
    const std::vector<std::string> files = {linked / "JOGTABLE.db", linked / "JOGUSER.db"};

    InstanceCheck first = CheckTablesInstance(linked.Directory(), files);
    ASSERT_TRUE(first.lock.IsHeld());
    EXPECT_FALSE(first.lockError.has_value()) << first.lockError->message;
    EXPECT_TRUE(ChildSeesPreviousInstance(real.Directory()));
    EXPECT_TRUE(ChildSeesPreviousInstance(linked.Directory()));
    first = {};
    EXPECT_FALSE(ChildSeesPreviousInstance(real.Directory()));

    InstanceCheck holder = CheckPreviousInstance(real.Directory());
    ASSERT_TRUE(holder.lock.IsHeld());
    const pid_t child = fork();
    if (child == 0) {
        InstanceCheck second = CheckTablesInstance(linked.Directory(), files);
        _exit(second.isPreviousInstance && !second.lock.IsHeld() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // The folder's own lock is not kept once another folder's was found taken.
    EXPECT_FALSE(ChildSeesPreviousInstance(linked.Directory()));
}

// Runs a whole tables check in a child process, as a second copy of the program would, started
// from another session: another runtime folder, another home, as cron, ssh or sudo give it.
bool ChildSeesTablesInUse(const std::string& directory, const std::vector<std::string>& files) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
        setenv("HOME", "/nonexistent-home", 1);
        InstanceCheck check = CheckTablesInstance(directory, files);
        _exit(check.isPreviousInstance && !check.lock.IsHeld() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(InstanceLock, EveryPathToATableFileMeetsTheFirstCopysLockWhateverTheSession) {
    TemporaryDirectory first;
    TemporaryDirectory second;
    TemporaryDirectory third;
    std::ofstream(first / "JOGTABLE.db") << "table";
    fs::create_hard_link(first / "JOGTABLE.db", second / "JOGTABLE.db");
    fs::create_symlink(first / "JOGTABLE.db", third / "JOGTABLE.db");
    const std::vector<std::string> firstFiles = {first / "JOGTABLE.db", first / "JOGUSER.db"};
    InstanceCheck held = CheckTablesInstance(first.Directory(), firstFiles, "Pace Book");
    ASSERT_TRUE(held.lock.IsHeld());
    ASSERT_FALSE(held.lockError.has_value()) << held.lockError->message;
    for (const TemporaryDirectory* other : {&second, &third}) {
        const std::vector<std::string> files = {*other / "JOGTABLE.db", *other / "JOGUSER.db"};
        EXPECT_TRUE(ChildSeesTablesInUse(other->Directory(), files)) << other->Directory();
        // Only the table is shared: the other folder's own lock is not kept by the refused copy.
        EXPECT_FALSE(ChildSeesPreviousInstance(other->Directory()));
    }
    held = {};
    EXPECT_FALSE(
        ChildSeesTablesInUse(second.Directory(), {second / "JOGTABLE.db", second / "JOGUSER.db"}));
}

TEST(InstanceLock, ACopyThatMeetsTheLockLearnsWhoHoldsIt) {
    TemporaryDirectory tables;
    std::ofstream(tables / "JOGTABLE.db") << "table";
    const std::vector<std::string> files = {tables / "JOGTABLE.db"};
    const InstanceCheck held = CheckTablesInstance(tables.Directory(), files, "pacebook-log");
    ASSERT_TRUE(held.lock.IsHeld());
    const InstanceCheck second = CheckTablesInstance(tables.Directory(), files, "Pace Book");
    EXPECT_TRUE(second.isPreviousInstance);
    EXPECT_EQ(second.holder, "pacebook-log");
}

TEST(LocalTime, FollowsTheTimeZone) {
    const std::string old = std::getenv("TZ") ? std::getenv("TZ") : "";
    struct Case {
        const char* zone;
        int64_t moment;
        LocalDateTime expected;
    };
    // 946684800 is 1 January 2000, 00:00:00 UTC.
    for (const Case& c : std::vector<Case>{{"UTC0", 946684800, {2000, 1, 1, 0, 0, 0}},
                                           {"UTC0", 946684740, {1999, 12, 31, 23, 59, 0}},
                                           {"UTC0", 946684860, {2000, 1, 1, 0, 1, 0}},
                                           {"UTC0", 951782400, {2000, 2, 29, 0, 0, 0}},
                                           {"EST5", 946684800, {1999, 12, 31, 19, 0, 0}},
                                           {"JST-9", 946684799, {2000, 1, 1, 8, 59, 59}}}) {
        setenv("TZ", c.zone, 1);
        auto local = LocalDateTimeAt(c.moment);
        ASSERT_TRUE(local.IsOk()) << local.Error().message;
        EXPECT_EQ(local.Value(), c.expected) << c.zone << " " << c.moment;
    }
    if (old.empty()) {
        unsetenv("TZ");
    } else {
        setenv("TZ", old.c_str(), 1);
    }
    tzset();
}

} // namespace
} // namespace pb
