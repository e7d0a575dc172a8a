#pragma once

// The paths of the tables and the help file in the folders platform/system/ProgramFolders.h
// names, for start-up and the opening of the log alike.

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HELP_FILE_NAME = "pacebook.hlp";
// What a path gets instead of a name that would not fit: it opens nothing.
inline constexpr std::string_view NAME_THAT_DOES_NOT_FIT = "?";

// A table's path in the tables' directory (the engine adds ".db" for its file); empty when that
// file's path would be longer than the system allows.
std::optional<std::string> TablePathIn(std::string_view directory, std::string_view name);
// The help file's path in the directory, or the directory followed by "?" when that would be
// longer than the system allows.
std::string HelpPathIn(std::string_view directory);
