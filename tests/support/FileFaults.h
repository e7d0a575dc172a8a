#pragma once

// Table files in trouble, for the tests that show how the program meets it: permissions that
// bind even root, a full disk, a table another program holds locked, damaged pages, and SQL run
// behind the program's back.

#include "tests/support/TemporaryDirectory.h"

#include <sqlite3.h>
#include <string>

// While it lives, file permissions bind this thread even when it runs as root, which otherwise
// writes read-only files and folders: it lowers the capabilities that override them.
class FilePermissionsBind {
  public:
    FilePermissionsBind();
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;
    ~FilePermissionsBind();

  private:
    bool isLowered_ = false;
};

// A small tmpfs mounted on a fresh directory, to fill a disk; unmounted at the end. Mounting
// needs root: Failure() says why there is no disk, empty when it is mounted.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& size);
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk();
    const std::string& Failure() const { return failure_; }
    std::string operator/(const std::string& name) const { return directory_ / name; }

  private:
    TemporaryDirectory directory_;
    std::string failure_;
};

// Writes a file of zeros until the disk holding it is full.
void FillDisk(const std::string& fileName);

// A second connection that holds the write lock of a table file, as another program would.
class WriteLockHolder {
  public:
    explicit WriteLockHolder(const std::string& fileName);
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    ~WriteLockHolder();
    void Release();

  private:
    sqlite3* connection_ = nullptr;
};

// Scribbles over two leaf pages of the table in the middle of its rows (the table needs more
// than twenty leaves), so a change elsewhere would still succeed without an integrity check.
void DamageTwoLeafPages(const std::string& fileName, const std::string& table);

// Whole file contents, for byte-for-byte comparisons.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, const std::string& bytes);

// Runs SQL straight on a table file, to damage or inspect it behind the store's back.
void ExecuteSql(const std::string& fileName, const std::string& sql);
// The first column of the first row of a query, as text ("" when there is no row).
std::string QuerySql(const std::string& fileName, const std::string& sql);
