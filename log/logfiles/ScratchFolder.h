#pragma once

// A scratch folder inside a tables' folder, on the same file system, so a table built or copied
// in it moves into place in one rename; removed with what it holds when the object goes. A table
// in it keeps its own name (JOGTABLE, JOGUSER) inside the file.

#include "log/logfiles/LogTables.h"

#include <string>

class ScratchFolder {
  public:
    // Named .pacebook-PURPOSE-XXXXXX, so one a crash left behind says what made it.
    static TablesResult<ScratchFolder> Make(const std::string& folder,
                                            std::string_view purpose = "salvage");
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ~ScratchFolder();

    // The folder's own name, inside the tables' folder.
    std::string Name() const;
    // From now on the folder stays when the object goes: a restore's record names it.
    void Keep() { path_.clear(); }

    std::string TablePath() const { return TablePath(EVENT_TABLE_NAME); }
    // The path (without ".db") of the table of that name in the folder.
    std::string TablePath(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};
