/*
 * These tests pin down where the program looks for its tables, help and helpers, and how it makes
 * the folder that holds the tables. ProgramFoldersFor gets the install kind, the executable's
 * directory and the user's folders as arguments, so the path cases need neither a real
 * installation nor a changed environment. It answers with a result that must be checked for
 * success before its value is read. The MakeFolder tests do touch the disk, inside temporary
 * directories, and look at the modes and files left there.
 */
#include "platform/system/ProgramFolders.h"

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace pb {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolders, AProgramInAFolderOfItsOwnKeepsEverythingBesideItself) {
    // The environment does not move a log that has always lain beside the program.
    const UserFolders user{"/home/ann/.data", "/home/ann"};
    const auto folders = ProgramFoldersFor(InstallKind::OwnFolder, "/home/ann/PaceBook/", user);
    ASSERT_TRUE(folders.IsOk()) << folders.Error().message;
    EXPECT_EQ(folders.Value().tables, "/home/ann/PaceBook/");
    EXPECT_EQ(folders.Value().help, "/home/ann/PaceBook/");
    EXPECT_EQ(folders.Value().helpers, "/home/ann/PaceBook/");
    // The development build is such a program: its tests and `make run` rely on it.
    EXPECT_EQ(BuiltInstallKind(), InstallKind::OwnFolder);
}

TEST(ProgramFolders, ASystemInstallFindsItsFilesUnderItsOwnPrefix) {
    struct Case {
        const char* executableDirectory;
        const char* help;
        const char* helpers;
    };
    const UserFolders user{"", "/home/ann"};
    for (const Case& c : std::vector<Case>{
             {"/usr/bin/", "/usr/share/pacebook/", "/usr/libexec/pacebook/"},
             {"/usr/local/bin/", "/usr/local/share/pacebook/", "/usr/local/libexec/pacebook/"},
             // Unpacked into a scratch root, it uses that root's files, not the system's.
             {"/tmp/root/usr/bin/", "/tmp/root/usr/share/pacebook/",
              "/tmp/root/usr/libexec/pacebook/"},
             {"/", "/share/pacebook/", "/libexec/pacebook/"},
         }) {
        // The prefix is what remains when the last part of the executable's directory is dropped:
        // "/usr/local/bin/" gives "/usr/local/", to which "share/pacebook/" is added. The root
        // directory has no part to drop, so "/" is its own prefix.
        const auto folders = ProgramFoldersFor(InstallKind::System, c.executableDirectory, user);
        ASSERT_TRUE(folders.IsOk()) << c.executableDirectory;
        EXPECT_EQ(folders.Value().help, c.help) << c.executableDirectory;
        EXPECT_EQ(folders.Value().helpers, c.helpers) << c.executableDirectory;
    }
}

TEST(ProgramFolders, ASystemInstallKeepsTheTablesInTheUsersDataFolder) {
    struct Case {
        UserFolders user;
        const char* tables;
    };
    for (const Case& c : std::vector<Case>{
             {{"/home/ann/.data", "/home/ann"}, "/home/ann/.data/pacebook/"},
             {{"/home/ann/.data/", "/home/ann"}, "/home/ann/.data/pacebook/"},
             // An empty or relative XDG_DATA_HOME counts as unset.
             {{"", "/home/ann"}, "/home/ann/.local/share/pacebook/"},
             {{"data", "/home/ann/"}, "/home/ann/.local/share/pacebook/"},
             {{"", "/root"}, "/root/.local/share/pacebook/"},
             {{"/srv/runner", ""}, "/srv/runner/pacebook/"},
         }) {
        // The data folder wins when it is absolute, with or without a final slash, and gets
        // "pacebook/" added. Otherwise the home folder gets ".local/share/pacebook/". An absolute
        // data folder is enough even when home is empty, as the last case shows.
        const auto folders = ProgramFoldersFor(InstallKind::System, "/usr/bin/", c.user);
        ASSERT_TRUE(folders.IsOk()) << c.user.xdgDataHome << " " << c.user.home;
        EXPECT_EQ(folders.Value().tables, c.tables) << c.user.xdgDataHome << " " << c.user.home;
    }
    // Relative paths count as no folder at all here, so "data" with "home" fails just as two empty
    // strings do, rather than placing tables under the current directory.
    for (const UserFolders& nowhere : {UserFolders{"", ""}, UserFolders{"data", "home"}}) {
        const auto folders = ProgramFoldersFor(InstallKind::System, "/usr/bin/", nowhere);
        ASSERT_FALSE(folders.IsOk()) << nowhere.xdgDataHome << " " << nowhere.home;
        EXPECT_NE(folders.Error().message.find("XDG_DATA_HOME"), std::string::npos);
    }
}

TEST(ProgramFolders, MakeFolderMakesTheMissingFoldersForTheUserAlone) {
    const TemporaryDirectory home("pacebook-folders");
    const std::string tables = home / ".local/share/pacebook/";
    ASSERT_TRUE(MakeFolder(tables).IsOk());
    // The parents that MakeFolder had to add are checked as well as the last folder, since each
    // must be closed to other users.
    for (const std::string& made : {home / ".local", home / ".local/share", tables}) {
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0) << made;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << made;
        // The mask drops the file type bits that stat puts in the same field, leaving only the
        // permissions.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    // Again, with everything there: nothing changes.
    std::ofstream(tables + "JOGTABLE.db") << "runs";
    EXPECT_TRUE(MakeFolder(tables).IsOk());
    EXPECT_TRUE(fs::exists(tables + "JOGTABLE.db"));
}

TEST(ProgramFolders, MakeFolderSaysWhichFolderItCannotMake) {
    const TemporaryDirectory home("pacebook-folders");
    // A plain file now holds the name of the first folder to be made, so nothing can be created
    // below it.
    std::ofstream(home / ".local") << "a file where the folder would be";
    const auto made = MakeFolder(home / ".local/share/pacebook/");
    ASSERT_FALSE(made.IsOk());
    EXPECT_NE(made.Error().message.find(home / ".local"), std::string::npos)
        << made.Error().message;
}

} // namespace
} // namespace pb
