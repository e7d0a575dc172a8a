#include "log/commands/Commands.h"
#include "log/commands/ReadEvents.h"
#include "log/logfiles/ImportMemory.h"
#include "log/logfiles/LogTables.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/System.h"
#include "store/TotalsCheck.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};

std::string SystemReason() {
    return std::strerror(errno);
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a file of this name in the log's folder is the log's own, there now or to come: the
// tables with their write-ahead, index and journal files, the copies a repair and a salvage
// keep and the files set aside beside them (all named after a table), the list of imported
// files, the lock, and the scratch files and folders of the upkeep.
bool IsLogFileName(std::string_view name) {
    const auto isNamedAfter = [&](std::string_view table) {
        return name.starts_with(table) && name.substr(table.size()).starts_with(TABLE_FILE_SUFFIX);
    };
    return isNamedAfter(EVENT_TABLE_NAME) || isNamedAfter(LIMITS_TABLE_NAME) ||
           name == IMPORT_MEMORY_FILE || name == pb::INSTANCE_LOCK_FILE_NAME ||
           name.starts_with(".pacebook-");
}

// The folders that hold files of the log: its own, and the folder of a table file that is a
// link into another, where the table's write-ahead files lie.
std::vector<std::filesystem::path> LogFolders(const LogTables& tables) {
    std::vector<std::filesystem::path> folders = {tables.Folder()};
    for (const std::string& table : {tables.EventTablePath(), tables.LimitsTablePath()}) {
        std::error_code error;
        const std::filesystem::path real = std::filesystem::canonical(table + ".db", error);
        if (!error) {
            folders.push_back(real.parent_path());
        }
    }
    return folders;
}

// Whether FILE is, or would become, a file of the log: by its folder (compared as a file, so a
// link or another path to the log's folder is met too) and its name, and, for a file that is
// there, by what it is (a hard link to a file of the log under another name).
bool IsFileOfTheLog(const std::string& file, const struct stat* existing, const LogTables& tables) {
    const std::filesystem::path path(file);
    struct stat parent {};
    const std::filesystem::path parentPath =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const bool hasParent = stat(parentPath.c_str(), &parent) == 0;
    for (const std::filesystem::path& folder : LogFolders(tables)) {
        struct stat logFolder {};
        if (stat(folder.c_str(), &logFolder) != 0) {
            continue;
        }
        if (hasParent && IsSameFile(parent, logFolder) && IsLogFileName(path.filename().string())) {
            return true;
        }
        if (existing == nullptr) {
            continue;
        }
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            struct stat info {};
            if (IsLogFileName(entry.path().filename().string()) &&
                stat(entry.path().c_str(), &info) == 0 && IsSameFile(*existing, info)) {
                return true;
            }
        }
    }
    return false;
}

bool StartsLikeADatabase(const std::string& file) {
    std::array<char, SQLITE_HEADER.size()> start{};
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        return false;
    }
    const size_t count = std::fread(start.data(), 1, start.size(), stream);
    std::fclose(stream);
    return std::string_view(start.data(), count) == SQLITE_HEADER;
}

// Why FILE must not be replaced by an export, if it must not: an export only ever replaces an
// earlier export, a plain file the runner named, never a table or a file of the log.
std::optional<std::string> WhyNotReplace(const std::string& file, const LogTables& tables) {
    struct stat info {};
    const bool exists = lstat(file.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        return file + " is not a plain file (a link, folder or device); name a new file";
    }
    if (IsFileOfTheLog(file, exists ? &info : nullptr, tables)) {
        return file + " is a file of the log itself, or its name is one the log keeps for its "
                      "own files; name another file";
    }
    if (exists && StartsLikeADatabase(file)) {
        return file + " is a database, not an export; name another file";
    }
    return std::nullopt;
}

// Written whole under a scratch name made new for this export (never an existing file or a link
// planted in its place) and moved over FILE only when complete, so a failed export never leaves
// half a file where an older export was.
bool WriteFile(const std::string& file, const std::string& text, std::ostream& err) {
    std::string scratch = file + ".partial-XXXXXX";
    const int descriptor = mkostemp(scratch.data(), O_CLOEXEC);
    if (descriptor < 0) {
        err << "pacebook-log: cannot write " << file << ": " << SystemReason() << '\n';
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    bool isWritten = fchmod(descriptor, 0666 & ~mask) == 0 && pb::WriteAllBytes(descriptor, text) &&
                     fsync(descriptor) == 0;
    std::string reason = isWritten ? std::string() : SystemReason();
    isWritten = close(descriptor) == 0 && isWritten;
    if (isWritten && std::rename(scratch.c_str(), file.c_str()) != 0) {
        isWritten = false;
        reason = SystemReason();
    }
    if (!isWritten) {
        err << "pacebook-log: cannot write " << file << ": " << reason << '\n';
        std::remove(scratch.c_str());
    }
    return isWritten;
}

std::string BytesText(size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string_view WasOrWere(size_t count) {
    return count == 1 ? "was" : "were";
}

} // namespace

int ExportCommand(const std::string& directory, const ExportRequest& request,
                  CommandStreams streams) {
    const std::unique_ptr<LogTables> tables =
        OpenTablesOrSay(directory, TablesUse::Reading, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    if (!request.file.empty()) {
        if (const std::optional<std::string> why = WhyNotReplace(request.file, *tables)) {
            streams.err << "pacebook-log: nothing was exported: " << *why << '\n';
            return EXIT_USAGE;
        }
    }
    TablesResult<ReadEvents> events = ReadEventsOrSalvage(*tables, request.salvages, "export");
    if (!events) {
        streams.err << "pacebook-log: " << events.Error().message << '\n';
        return EXIT_USAGE;
    }
    std::vector<EventRecord>& runs = events.Value().events;
    const std::vector<EventRecord> impossible = TakeImpossibleEvents(runs);
    if (!impossible.empty() && !request.salvages) {
        streams.err << "pacebook-log: nothing was exported: " << impossible.size()
                    << " events of the log have no real date or no figures that can be ("
                    << ImpossibleKeys(impossible)
                    << "); `pacebook-log check` lists them, and `pacebook-log export --salvage` "
                       "exports the other runs\n";
        return EXIT_REFUSED;
    }
    size_t replaced = 0;
    if (request.file.empty()) {
        std::ostream& data = streams.data != nullptr ? *streams.data : streams.out;
        replaced = WriteEvents(data, runs, request.format);
        data.flush();
        if (!data) {
            streams.err << "pacebook-log: cannot write to standard output\n";
            return EXIT_USAGE;
        }
    } else {
        std::ostringstream text;
        replaced = WriteEvents(text, runs, request.format);
        // Checked again just before the move: the name may have been taken meanwhile.
        if (const std::optional<std::string> why = WhyNotReplace(request.file, *tables)) {
            streams.err << "pacebook-log: nothing was exported: " << *why << '\n';
            return EXIT_USAGE;
        }
        if (!WriteFile(request.file, text.str(), streams.err)) {
            return EXIT_USAGE;
        }
        streams.out << "exported " << runs.size() << " runs to " << request.file;
        if (replaced > 0) {
            streams.out << " (" << BytesText(replaced) << " of their texts that "
                        << WasOrWere(replaced) << " not UTF-8 written as U+FFFD)";
        }
        streams.out << '\n';
    }
    if (replaced > 0) {
        streams.err << "pacebook-log: " << BytesText(replaced) << " of the routes and descriptions "
                    << WasOrWere(replaced)
                    << " not UTF-8 (no screen stores such text); each was written as the "
                       "replacement character U+FFFD\n";
    }
    const int salvaged = SaySalvage(events.Value(), streams.err);
    if (!impossible.empty()) {
        streams.err << "pacebook-log: " << impossible.size()
                    << " events with no real date or no figures that can be were left out ("
                    << ImpossibleKeys(impossible) << ")\n";
        return EXIT_REFUSED;
    }
    return salvaged;
}
