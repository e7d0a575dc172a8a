#pragma once

// Temporary directories, a started engine, open stores and events for the store's tests.

#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// Starts the engine for a test and stops it afterwards.
class EngineSession {
  public:
    EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    ~EngineSession();
};

// Opens (creating) JOGTABLE and JOGUSER in `directory`; returns the first failing result.
int32_t OpenStore(StoreStatus& status, const TemporaryDirectory& directory);

EventRecord MakeEvent(int32_t year, int32_t month, int32_t day, double seconds, double miles,
                      std::string route = "Park", std::string description = "");

// Every row of JOGTABLE in `directory`, in key order; fails the test when it cannot be read.
std::vector<EventRecord> ReadAllRows(const TemporaryDirectory& directory);
std::vector<EventRecord> EventRows(const TemporaryDirectory& directory);

// Checks that every total of JOGTABLE in `directory` matches its events.
::testing::AssertionResult TotalsMatchEvents(const TemporaryDirectory& directory);

// Reads back the row with this exact key through STORE_SEARCH, or fails.
::testing::AssertionResult SearchExactly(StoreStatus& status, EventRecord& key);

// Whole file contents, for byte-for-byte comparisons.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, const std::string& bytes);

// Runs SQL straight on a table file, to damage or inspect it behind the store's back.
void ExecuteSql(const std::string& fileName, const std::string& sql);
// The first column of the first row of a query, as text ("" when there is no row).
std::string QuerySql(const std::string& fileName, const std::string& sql);
