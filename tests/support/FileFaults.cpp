/*
 * Puts files and disks into the states that the fault tests need. FilePermissionsBind, SmallDisk
 * and WriteLockHolder set up a condition in the constructor and end it in the destructor, so its
 * length is the object's scope. The other functions act once: some read or write raw bytes, while
 * ExecuteSql and QuerySql open a SQLite connection of their own for each call. DamageTwoLeafPages
 * combines both, finding its pages by query and overwriting them as bytes.
 */
#include "tests/support/FileFaults.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/capability.h>
#include <memory>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uint32_t OVERRIDING_CAPABILITIES = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// Reads the calling thread's sets (pid 0), changes only the two overriding bits and writes the
// rest back as it was. Version 3 of the call fills two 32-bit words; both bits lie in the first.
// The permitted set stays untouched, which is what allows the bits to be raised again.
bool ChangeEffectiveCapabilities(bool isLowering) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> data{};
    if (syscall(SYS_capget, &header, data.data()) != 0) {
        return false;
    }
    if (isLowering) {
        data[0].effective &= ~OVERRIDING_CAPABILITIES;
    } else {
        // The kernel refuses an effective capability that is not permitted, so without this mask
        // the call would fail for an ordinary user.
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
    // Unmounts only what was mounted. This runs before directory_ is destroyed, so the mount point
    // is free to be removed, and MNT_DETACH lets it go even while files on it are open.
    if (failure_.empty()) {
        umount2(directory_.Path().c_str(), MNT_DETACH);
    }
}

void FillDisk(const std::string& fileName) {
    const int descriptor = open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << std::strerror(errno);
    const std::string zeros(4096, '\0');
    // A short write still counts as progress; the loop ends when a write stores nothing or fails.
    // The file is left in place, as it is what keeps the disk full.
    while (write(descriptor, zeros.data(), zeros.size()) > 0) {
    }
    close(descriptor);
}

WriteLockHolder::WriteLockHolder(const std::string& fileName) {
    EXPECT_EQ(sqlite3_open(fileName.c_str(), &connection_), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    EXPECT_EQ(sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(connection_);
}

WriteLockHolder::~WriteLockHolder() {
    // Closing the connection also rolls back a transaction that Release() has not ended.
    sqlite3_close_v2(connection_);
}

void WriteLockHolder::Release() {
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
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
    // Without SQLITE_OPEN_CREATE a mistyped file name fails instead of making a new, empty
    // database.
    const int opened = sqlite3_open_v2(fileName.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before the result is checked, since SQLite usually hands out a connection to close
    // even when opening fails.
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
    // Declared after the connection, so it is finalized before the connection closes.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return {};
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    // The text belongs to the statement; the returned string copies it before the statement is
    // finalized. SQL NULL becomes "".
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void DamageTwoLeafPages(const std::string& fileName, const std::string& table) {
    constexpr size_t PAGE_SIZE = 4096;
    const std::string leaves = "FROM dbstat WHERE name = '" + table + "' AND pagetype = 'leaf'";
    // The leading "0" lets stoi read an empty answer as 0, so the assertion below reports it
    // instead of stoi throwing.
    const int count = std::stoi("0" + QuerySql(fileName, "SELECT count(*) " + leaves));
    ASSERT_GT(count, 20) << fileName;
    std::string bytes = ReadFileBytes(fileName);
    // With 25 leaves these are positions 5 and 8 in tree order. More than twenty leaves keeps the
    // two apart and away from the first leaf.
    for (const int position : {count / 5, count / 3}) {
        const int page = std::stoi(QuerySql(fileName, "SELECT pageno " + leaves +
                                                          " ORDER BY path LIMIT 1 OFFSET " +
                                                          std::to_string(position)));
        for (size_t at = 0; at < PAGE_SIZE; ++at) {
            // Page numbers start at 1, so page 3 begins at byte 8192. This holds only for files
            // with 4096-byte pages. The filler depends on offset and page alone, so the damage is
            // the same on each run.
            bytes[static_cast<size_t>(page - 1) * PAGE_SIZE + at] =
                static_cast<char>((at * 7919 + static_cast<size_t>(page)) % 251);
        }
    }
    WriteFileBytes(fileName, bytes);
}
