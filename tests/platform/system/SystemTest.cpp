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

// Points the table files' lock folder somewhere else (or, with none, to the fallback) while it
// lives.
class RuntimeFolder {
  public:
    explicit RuntimeFolder(const std::optional<std::string>& folder) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
        }
        Set(folder);
    }
    ~RuntimeFolder() { Set(old_); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  private:
    static void Set(const std::optional<std::string>& folder) {
        if (folder) {
            setenv("XDG_RUNTIME_DIR", folder->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    std::optional<std::string> old_;
};

// Runs a whole tables check in a child process, as a second copy of the program would.
bool ChildSeesTablesInUse(const std::string& directory, const std::vector<std::string>& files) {
    const pid_t child = fork();
    if (child == 0) {
        InstanceCheck check = CheckTablesInstance(directory, files);
        _exit(check.isPreviousInstance && !check.lock.IsHeld() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(InstanceLock, AHardLinkToATableInAnotherFolderMeetsTheFirstCopysLock) {
    TemporaryDirectory runtime;
    TemporaryDirectory first;
    TemporaryDirectory second;
    std::ofstream(first / "JOGTABLE.db") << "table";
    fs::create_hard_link(first / "JOGTABLE.db", second / "JOGTABLE.db");
    const std::vector<std::string> firstFiles = {first / "JOGTABLE.db", first / "JOGUSER.db"};
    const std::vector<std::string> secondFiles = {second / "JOGTABLE.db", second / "JOGUSER.db"};
    for (const std::optional<std::string>& folder :
         {std::optional<std::string>(runtime.Path().string()), std::optional<std::string>()}) {
        const bool isRuntime = folder.has_value();
        const RuntimeFolder pointed(folder);
        InstanceCheck held = CheckTablesInstance(first.Directory(), firstFiles);
        ASSERT_TRUE(held.lock.IsHeld()) << isRuntime;
        ASSERT_FALSE(held.lockError.has_value()) << held.lockError->message;
        EXPECT_TRUE(ChildSeesTablesInUse(second.Directory(), secondFiles)) << isRuntime;
        // Only the table is shared: the second folder's own lock is not kept by the refused copy.
        EXPECT_FALSE(ChildSeesPreviousInstance(second.Directory()));
        held = {};
        EXPECT_FALSE(ChildSeesTablesInUse(second.Directory(), secondFiles)) << isRuntime;
    }
    struct stat info {};
    ASSERT_EQ(lstat(UserLockFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST(InstanceLock, ALockFolderOthersCouldReachIsRefused) {
    TemporaryDirectory tables;
    TemporaryDirectory place;
    std::ofstream(tables / "JOGTABLE.db") << "table";
    const std::vector<std::string> files = {tables / "JOGTABLE.db"};
    const std::string folder = place / "run";
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* message;
    };
    std::vector<Case> cases = {
        {"a link to a private folder",
         [&] {
             fs::create_directory(place / "real");
             fs::permissions(place / "real", fs::perms::owner_all);
             fs::create_directory_symlink(place / "real", folder);
         },
         "is a link or not a folder"},
        {"a plain file", [&] { std::ofstream(folder) << "x"; }, "is a link or not a folder"},
        {"a folder others may open",
         [&] {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
         },
         "may be opened by other users"},
    };
    // Only root may give a folder away.
    if (geteuid() == 0) {
        cases.push_back({"a folder of another user's",
                         [&] {
                             fs::create_directory(folder);
                             fs::permissions(folder, fs::perms::owner_all);
                             ASSERT_EQ(chown(folder.c_str(), 1, getegid()), 0);
                         },
                         "belongs to another user"});
    }
    const RuntimeFolder runtime(folder);
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::remove_all(place / "real");
        c.plant();
        InstanceCheck check = CheckTablesInstance(tables.Directory(), files);
        EXPECT_FALSE(check.lock.IsHeld()) << c.what;
        EXPECT_FALSE(ChildSeesPreviousInstance(tables.Directory())) << c.what;
        ASSERT_TRUE(check.refusal.has_value()) << c.what;
        EXPECT_NE(check.refusal->message.find(c.message), std::string::npos)
            << check.refusal->message;
        // Nothing was made through the link.
        EXPECT_TRUE(!fs::exists(place / "real") || fs::is_empty(place / "real")) << c.what;
    }

    // A lock file planted in a safe folder as something else than a plain file is refused too.
    fs::remove_all(folder);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    InstanceCheck probe = CheckTablesInstance(tables.Directory(), files);
    ASSERT_TRUE(probe.lock.IsHeld());
    probe = {};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        fs::remove(entry.path());
        fs::create_directory(entry.path());
    }
    const InstanceCheck planted = CheckTablesInstance(tables.Directory(), files);
    ASSERT_TRUE(planted.refusal.has_value());
    EXPECT_NE(planted.refusal->message.find("is not a plain file"), std::string::npos)
        << planted.refusal->message;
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
