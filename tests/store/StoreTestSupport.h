#pragma once

// Temporary directories, a started engine, open stores and events for the store's tests.

#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"
#include "store/engine/TableEngine.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
