/*
 * Decides where the tables, the help file and the helpers lie, and makes such folders on disk.
 * GetProgramFolders gathers the build's install kind, the executable's directory and the user's
 * folders, and passes them to ProgramFoldersFor, which works from these arguments alone and reads
 * no environment itself. Nothing is created on that path; MakeFolder is a separate step.
 */
#include "platform/system/ProgramFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pb {
namespace {

// Set by the build (PACEBOOK_SYSTEM_INSTALL), never guessed from the folders at run time: a
// folder that happens to be writable or not must not move a runner's log.
constexpr bool IS_BUILT_FOR_SYSTEM_INSTALL = PACEBOOK_SYSTEM_INSTALL != 0;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string{} : std::string(value);
}

// The folder that holds the folder (both ending in '/'): /usr/ for /usr/bin/.
std::string ParentFolder(std::string_view folder) {
    if (folder.size() <= 1) {
        return "/";
    }
    // The final slash is dropped first, or the search for the last one would find it and return
    // the same folder. A bare "bin/" leaves nothing before its name, so its parent is "./".
    const std::string parent = DirectoryOfPath(folder.substr(0, folder.size() - 1));
    return parent.empty() ? std::string("./") : parent;
}

// An unset, empty or relative $XDG_DATA_HOME counts as unset.
SystemResult<std::string> DataHome(const UserFolders& user) {
    if (user.xdgDataHome.starts_with('/')) {
        return user.xdgDataHome + (user.xdgDataHome.ends_with('/') ? "" : "/");
    }
    if (user.home.starts_with('/')) {
        return user.home + (user.home.ends_with('/') ? "" : "/") + ".local/share/";
    }
    return SystemError{ENOENT, "neither XDG_DATA_HOME nor the home folder names a folder for "
                               "the tables"};
}

} // namespace

InstallKind BuiltInstallKind() {
    return IS_BUILT_FOR_SYSTEM_INSTALL ? InstallKind::System : InstallKind::OwnFolder;
}

UserFolders CurrentUserFolders() {
    UserFolders user{EnvironmentValue("XDG_DATA_HOME"), EnvironmentValue("HOME")};
    // Only an unset or empty HOME falls back to the password database; a relative one is kept here
    // and turned down later by DataHome.
    if (user.home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
            user.home = entry->pw_dir;
        }
    }
    return user;
}

SystemResult<ProgramFolders>
ProgramFoldersFor(InstallKind kind, std::string_view executableDirectory, const UserFolders& user) {
    const std::string beside(executableDirectory);
    if (kind == InstallKind::OwnFolder) {
        return ProgramFolders{beside, beside, beside};
    }
    SystemResult<std::string> dataHome = DataHome(user);
    if (!dataHome) {
        return dataHome.Error();
    }
    // From /usr/bin/ the prefix is /usr/, which gives /usr/share/pacebook/ and
    // /usr/libexec/pacebook/.
    const std::string prefix = ParentFolder(beside);
    const std::string name(DATA_FOLDER_NAME);
    return ProgramFolders{dataHome.Value() + name + "/", prefix + "share/" + name + "/",
                          prefix + "libexec/" + name + "/"};
}

SystemResult<ProgramFolders> GetProgramFolders() {
    SystemResult<std::string> directory = GetExecutableDirectory();
    if (!directory) {
        return directory.Error();
    }
    return ProgramFoldersFor(BuiltInstallKind(), directory.Value(), CurrentUserFolders());
}

Result<void, SystemError> MakeFolder(std::string_view folder) {
    // The search starts at index 1 to pass over the root's slash, and each later slash ends one
    // folder to make: "/a/b/" gives "/a", then "/a/b". Without the final slash, "b" would not be
    // made.
    for (size_t slash = folder.find('/', 1); slash != std::string_view::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part(folder.substr(0, slash));
        struct stat status {};
        if (stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            continue;
        }
        // EEXIST is let through because another process may make the folder between the stat and
        // this call. If something other than a folder has the name, a later mkdir or the check
        // after the loop fails.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            return SystemError{error,
                               "cannot make the folder " + part + ": " + std::strerror(error)};
        }
    }
    const std::string whole(folder);
    struct stat status {};
    if (stat(whole.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return SystemError{ENOTDIR, whole + " is not a folder"};
    }
    return {};
}

} // namespace pb
