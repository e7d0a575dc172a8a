#include "tests/log/LogTestSupport.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string FixturePath(const std::string& name) {
    return std::string(PACEBOOK_LOG_FIXTURES) + "/" + name;
}

LogFolder::LogFolder() {
    EngineSession session;
    StoreStatus status;
    EXPECT_EQ(OpenStore(status, directory), 0) << status.messageText;
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
}

void LogFolder::Insert(std::vector<EventRecord> events) const {
    EngineSession session;
    StoreStatus status;
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
    for (EventRecord& event : events) {
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, event), 0) << status.messageText;
    }
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
}

std::vector<EventRecord> LogFolder::Rows() const {
    EngineSession session;
    return ReadAllRows(directory);
}

std::vector<EventRecord> LogFolder::Events() const {
    EngineSession session;
    return EventRows(directory);
}

std::vector<std::string> FilesStartingWith(const LogFolder& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.directory.Path())) {
        if (entry.path().filename().string().starts_with(prefix)) {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

CommandRun RunCommand(const std::function<int(CommandStreams)>& command) {
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.code = command({out, err});
    run.out = out.str();
    run.err = err.str();
    return run;
}

CommandRun Import(const LogFolder& folder, ImportRequest request) {
    return RunCommand(
        [&](CommandStreams streams) { return ImportCommand(folder.Path(), request, streams); });
}

TimeZone::TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        old_ = old;
        hadOld_ = true;
    }
    setenv("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone() {
    if (hadOld_) {
        setenv("TZ", old_.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

std::string ShownOnATerminal(const std::vector<std::string>& arguments, const std::string& typed) {
    std::vector<char*> argv;
    std::string binary = PACEBOOK_LOG_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> kept = arguments;
    for (std::string& argument : kept) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child > 0 && !typed.empty()) {
        EXPECT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }
    std::string shown;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; child > 0 && (got = read(terminal, buffer.data(), buffer.size())) > 0;) {
        shown.append(buffer.data(), static_cast<size_t>(got));
    }
    if (child > 0) {
        close(terminal);
        waitpid(child, nullptr, 0);
    }
    return shown;
}

void InsertAndDie(const LogFolder& folder, std::vector<EventRecord> events) {
    const pid_t child = fork();
    if (child == 0) {
        StoreStatus status;
        StoreCommand(0, STORE_START, status);
        bool isOk = OpenStore(status, folder.directory) == 0;
        for (EventRecord& event : events) {
            isOk = isOk && StoreCommand(EVENT_TABLE, STORE_INSERT, status, event) == 0;
        }
        _exit(isOk ? 0 : 1);
    }
    int waited = 0;
    ASSERT_EQ(waitpid(child, &waited, 0), child);
    ASSERT_TRUE(WIFEXITED(waited) && WEXITSTATUS(waited) == 0);
    ASSERT_GT(std::filesystem::file_size(folder / "JOGTABLE.db-wal"), 0u);
}
