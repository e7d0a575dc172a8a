#include "log/Commands.h"
#include "log/LogTables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Written under a scratch name and moved over FILE only when complete, so a failed export never
// leaves half a file where an older export was.
bool WriteFile(const std::string& file, std::span<const EventRecord> events, ExportFormat format,
               std::ostream& err) {
    const std::string scratch = file + ".partial";
    {
        std::ofstream stream(scratch, std::ios::binary | std::ios::trunc);
        if (stream) {
            WriteEvents(stream, events, format);
            stream.flush();
        }
        if (!stream) {
            err << "pacebook-log: cannot write " << file << ": " << std::strerror(errno) << '\n';
            std::remove(scratch.c_str());
            return false;
        }
    }
    if (std::rename(scratch.c_str(), file.c_str()) != 0) {
        err << "pacebook-log: cannot write " << file << ": " << std::strerror(errno) << '\n';
        std::remove(scratch.c_str());
        return false;
    }
    return true;
}

} // namespace

int ExportCommand(const std::string& directory, const ExportRequest& request,
                  CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    TablesResult<std::vector<EventRecord>> events = tables->ReadEvents();
    if (!events) {
        streams.err << "pacebook-log: " << events.Error().message << '\n';
        return EXIT_USAGE;
    }
    if (request.file.empty()) {
        WriteEvents(streams.out, events.Value(), request.format);
        streams.out.flush();
        if (!streams.out) {
            streams.err << "pacebook-log: cannot write to standard output\n";
            return EXIT_USAGE;
        }
        return EXIT_DONE;
    }
    if (!WriteFile(request.file, events.Value(), request.format, streams.err)) {
        return EXIT_USAGE;
    }
    streams.out << "exported " << events.Value().size() << " runs to " << request.file << '\n';
    return EXIT_DONE;
}
