#pragma once

// The folder of the log as every part of the log's files knows it: its path as the commands
// write it, and what they answer when its tables cannot be used.

#include "base/Result.h"

#include <string>
#include <string_view>

// Why the tables cannot be used; the command ends with exit code 2.
struct TablesError {
    std::string message;
};
template <typename T> using TablesResult = pb::Result<T, TablesError>;

// The folder with a '/' at its end ("./" for an empty directory).
inline std::string FolderPath(std::string_view directory) {
    std::string folder(directory.empty() ? "." : directory);
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}
