/*
 * Gives each test its own pair of open tables, with short calls that send commands to the event
 * table and leave the answer and message in the shared status.
 */
#pragma once

#include "tests/store/StoreTestSupport.h"

// A started engine and both tables open in a fresh directory.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText; }

    int32_t Insert(EventRecord& event) {
        return StoreCommand(EVENT_TABLE, STORE_INSERT, status, event);
    }
    int32_t Command(int32_t command, EventRecord& record) {
        return StoreCommand(EVENT_TABLE, command, status, record);
    }
    std::string TableFile() const { return directory / "JOGTABLE.db"; }
    int32_t ReopenEventTable() {
        if (!SetTablePath(status, directory / "JOGTABLE")) {
            return -1;
        }
        return StoreCommand(EVENT_TABLE, STORE_OPEN, status);
    }

    // The order matters: members are destroyed from the last to the first, so the status goes
    // before the directory, and the session goes last.
    EngineSession session;
    TemporaryDirectory directory;
    StoreStatus status;
};
