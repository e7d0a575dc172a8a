/*
 * Makes a uniquely named folder and ties its removal to one object through path_, where an empty
 * path means there is nothing to remove.
 */
#include "log/logfiles/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

TablesResult<ScratchFolder> ScratchFolder::Make(const std::string& folder,
                                                std::string_view purpose) {
    std::string path = FolderPath(folder) + ".pacebook-" + std::string(purpose) + "-XXXXXX";
    // Writes the real name over the X's in path itself.
    if (mkdtemp(path.data()) == nullptr) {
        return TablesError{"cannot make a scratch folder in " + folder + ": " +
                           std::strerror(errno)};
    }
    return ScratchFolder(path);
}

std::string ScratchFolder::Name() const {
    return std::filesystem::path(path_).filename().string();
}

// Empties the source, whose destructor would otherwise delete the folder under its new owner.
ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::exchange(other.path_, "")) {}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}
