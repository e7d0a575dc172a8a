#pragma once

// What earlier imports took, so a folder imported again adds only its new files: the content
// hash of every file whose runs all went in, kept in a file of its own beside the tables
// (pacebook-imported.txt, one hash a line), never in the tables themselves.

#include "log/logfiles/LogTables.h"

#include <string>
#include <unordered_set>
#include <vector>

inline constexpr std::string_view IMPORT_MEMORY_FILE = "pacebook-imported.txt";

class ImportMemory {
  public:
    // The memory of the folder of the tables (ending in '/'); empty when no import was
    // remembered yet. Fails when the file is there but cannot be read.
    static TablesResult<ImportMemory> Load(const std::string& folder);

    bool Holds(const std::string& hash) const { return hashes_.count(hash) != 0; }
    // Adds the hashes to the file, each on a line of its own, and to the memory.
    TablesResult<void> Remember(const std::vector<std::string>& hashes);

  private:
    explicit ImportMemory(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::unordered_set<std::string> hashes_;
};
