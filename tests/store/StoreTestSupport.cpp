#include "tests/store/StoreTestSupport.h"

#include "calendar/Calendar.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uint32_t OVERRIDING_CAPABILITIES = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

bool ChangeEffectiveCapabilities(bool isLowering) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> data{};
    if (syscall(SYS_capget, &header, data.data()) != 0) {
        return false;
    }
    if (isLowering) {
        data[0].effective &= ~OVERRIDING_CAPABILITIES;
    } else {
        data[0].effective |= data[0].permitted & OVERRIDING_CAPABILITIES;
    }
    return syscall(SYS_capset, &header, data.data()) == 0;
}

} // namespace

FilePermissionsBind::FilePermissionsBind() : isLowered_(ChangeEffectiveCapabilities(true)) {}

FilePermissionsBind::~FilePermissionsBind() {
    if (isLowered_) {
        ChangeEffectiveCapabilities(false);
    }
}

SmallDisk::SmallDisk(const std::string& size) {
    const std::string options = "size=" + size;
    if (mount("pacebook-test", directory_.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("cannot mount a tmpfs (root only): ") + std::strerror(errno);
    }
}

SmallDisk::~SmallDisk() {
    if (failure_.empty()) {
        umount2(directory_.Path().c_str(), MNT_DETACH);
    }
}

void FillDisk(const std::string& fileName) {
    const int descriptor = open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << std::strerror(errno);
    const std::string zeros(4096, '\0');
    while (write(descriptor, zeros.data(), zeros.size()) > 0) {
    }
    close(descriptor);
}

EngineSession::EngineSession() {
    const engine::Status started = engine::Start();
    EXPECT_TRUE(started.IsOk()) << started.Error().Message();
}

EngineSession::~EngineSession() {
    const engine::Status stopped = engine::Stop();
    EXPECT_TRUE(stopped.IsOk()) << stopped.Error().Message();
}

int32_t OpenStore(StoreStatus& status, const TemporaryDirectory& directory) {
    for (const auto& [table, name] :
         {std::pair{EVENT_TABLE, "JOGTABLE"}, std::pair{LIMITS_TABLE, "JOGUSER"}}) {
        if (!SetTablePath(status, directory / name)) {
            return -1;
        }
        if (const int32_t result = StoreCommand(table, STORE_OPEN, status); result != 0) {
            return result;
        }
    }
    return 0;
}

EventRecord MakeEvent(int32_t year, int32_t month, int32_t day, double seconds, double miles,
                      std::string route, std::string description) {
    EventRecord event;
    event.type = RecordType::Event;
    event.year = year;
    event.month = month;
    event.week = WeekOfYear(year, month, day);
    event.day = day;
    event.seconds = seconds;
    event.miles = miles;
    event.route = std::move(route);
    event.description = std::move(description);
    return event;
}

std::vector<EventRecord> ReadAllRows(const TemporaryDirectory& directory) {
    TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    EXPECT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    return report.rows;
}

std::vector<EventRecord> EventRows(const TemporaryDirectory& directory) {
    std::vector<EventRecord> events;
    for (EventRecord& row : ReadAllRows(directory)) {
        if (row.type == RecordType::Event) {
            events.push_back(std::move(row));
        }
    }
    return events;
}

::testing::AssertionResult TotalsMatchEvents(const TemporaryDirectory& directory) {
    const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    if (!report.outcome.IsOk()) {
        return ::testing::AssertionFailure() << report.outcome.Message();
    }
    if (report.differences.empty()) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const TotalsDifference& difference : report.differences) {
        failure << DescribeDifference(difference) << "\n";
    }
    return failure;
}

::testing::AssertionResult SearchExactly(StoreStatus& status, EventRecord& key) {
    const EventKey wanted = KeyOf(key);
    const int32_t result = StoreCommand(EVENT_TABLE, STORE_SEARCH, status, key);
    if (result != 0) {
        return ::testing::AssertionFailure()
               << "search returned " << result << ": " << status.messageText;
    }
    if (KeyOf(key) != wanted) {
        return ::testing::AssertionFailure() << "search landed on another row";
    }
    return ::testing::AssertionSuccess();
}

std::string ReadFileBytes(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file << bytes;
}

namespace {

struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};

std::unique_ptr<sqlite3, SqliteCloser> OpenForTest(const std::string& fileName) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(fileName.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> connection(raw);
    EXPECT_EQ(opened, SQLITE_OK) << fileName;
    return connection;
}

} // namespace

void ExecuteSql(const std::string& fileName, const std::string& sql) {
    auto connection = OpenForTest(fileName);
    char* error = nullptr;
    const int executed = sqlite3_exec(connection.get(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(executed, SQLITE_OK) << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
}

std::string QuerySql(const std::string& fileName, const std::string& sql) {
    auto connection = OpenForTest(fileName);
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sql;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return {};
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
