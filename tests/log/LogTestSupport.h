#pragma once

// Folders with tables, fixtures and captured command output for the tests of pacebook-log.

#include "log/commands/Commands.h"
#include "tests/store/StoreTestSupport.h"

#include <functional>
#include <string>
#include <vector>

// A fixture file of tests/log/fixtures.
std::string FixturePath(const std::string& name);

// A fresh folder holding empty JOGTABLE and JOGUSER tables, with the engine stopped again.
class LogFolder {
  public:
    LogFolder();
    std::string Path() const { return directory.Path().string(); }
    std::string operator/(const std::string& name) const { return directory / name; }
    // Adds events through STORE_INSERT, as the entry screen does.
    void Insert(std::vector<EventRecord> events) const;
    // Rows read with the engine started for the moment.
    std::vector<EventRecord> Rows() const;
    std::vector<EventRecord> Events() const;

    TemporaryDirectory directory;
};

// Adds the events in a child process that then dies without closing the tables, as a kill -9
// does: their pages stay committed in JOGTABLE.db-wal, not yet in the file.
void InsertAndDie(const LogFolder& folder, std::vector<EventRecord> events);

// The paths of the files in the folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const LogFolder& folder, const std::string& prefix);

struct CommandRun {
    int code = -1;
    std::string out;
    std::string err;
};

CommandRun RunCommand(const std::function<int(CommandStreams)>& command);
// What the installed command writes to a terminal: it runs on a pseudo-terminal, as in a shell,
// with `typed` typed at it (and echoed, as a terminal does).
std::string ShownOnATerminal(const std::vector<std::string>& arguments,
                             const std::string& typed = {});
CommandRun Import(const LogFolder& folder, ImportRequest request);

// Sets TZ for the life of the object.
class TimeZone {
  public:
    explicit TimeZone(const char* zone);
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;
    ~TimeZone();

  private:
    std::string old_;
    bool hadOld_ = false;
};
