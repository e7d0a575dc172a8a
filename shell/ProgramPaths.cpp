/*
 * Joins directory and name with nothing between them, so the directory must already end in a
 * separator.
 */
#include "shell/ProgramPaths.h"

#include "store/StoreStatus.h"

#include <climits>

namespace {

bool FitsInPath(size_t length) {
    // PATH_MAX counts the terminating null, so a length equal to it is too long.
    return length < PATH_MAX;
}

} // namespace

std::optional<std::string> TablePathIn(std::string_view directory, std::string_view name) {
    std::string path = std::string(directory) + std::string(name);
    if (!FitsInPath(path.size() + TABLE_FILE_SUFFIX.size())) {
        return std::nullopt;
    }
    return path;
}

std::string HelpPathIn(std::string_view directory) {
    const bool fits = FitsInPath(directory.size() + HELP_FILE_NAME.size());
    // Only the name gives way; an overlong directory is still returned whole.
    return std::string(directory) + std::string(fits ? HELP_FILE_NAME : NAME_THAT_DOES_NOT_FIT);
}
