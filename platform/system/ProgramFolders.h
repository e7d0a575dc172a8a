#pragma once

#include "platform/system/System.h"

#include <string>
#include <string_view>

// Where the program finds its tables, its help file and its face helper, for both programs and
// the window system alike. Two ways of installing, fixed when the program is built:
//
// - a folder of the runner's own (`make run`'s ~/PaceBook, a copy on a stick): everything lies
//   beside the executable, the tables too, as they always have;
// - a system install (the Debian package, built with PACEBOOK_SYSTEM_INSTALL): the executable in
//   PREFIX/bin, the face helper in PREFIX/libexec/pacebook, the help file in PREFIX/share/pacebook,
//   PREFIX taken from where the executable stands (so a copy unpacked elsewhere finds its own),
//   and the tables in the user's data folder, $XDG_DATA_HOME/pacebook (by default
//   ~/.local/share/pacebook), whoever runs it.

namespace pb {

enum class InstallKind { OwnFolder, System };

// The kind this build was made for.
InstallKind BuiltInstallKind();

// The folder every table, lock and import record lies in under a system install, below the data
// folder.
inline constexpr std::string_view DATA_FOLDER_NAME = "pacebook";

// What the data folder rule reads from the environment: $XDG_DATA_HOME and the home folder.
struct UserFolders {
    std::string xdgDataHome;
    std::string home;
};

// $XDG_DATA_HOME, and $HOME or else the password database's home folder.
UserFolders CurrentUserFolders();

// Each folder ends in '/'.
struct ProgramFolders {
    std::string tables;
    std::string help;
    std::string helpers;
};

// The folders of a program of that kind whose executable lies in executableDirectory (ending in
// '/'). A system install's tables fail only when neither an absolute $XDG_DATA_HOME nor an
// absolute home folder is known.
SystemResult<ProgramFolders>
ProgramFoldersFor(InstallKind kind, std::string_view executableDirectory, const UserFolders& user);

// The running program's folders, for the kind it was built as.
SystemResult<ProgramFolders> GetProgramFolders();

// Makes the folder (ending in '/') and those above it that are missing, each with mode 0700 as
// the base directory rule asks; fine when it is there already.
Result<void, SystemError> MakeFolder(std::string_view folder);

} // namespace pb
