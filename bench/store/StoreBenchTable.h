#pragma once

// The table the store benchmarks run on: 100,000 events with all their totals, in a temporary
// directory on the same disk as the tests' tables.

#include "store/StoreCommand.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

inline constexpr int32_t BENCH_EVENT_COUNT = 100000;

struct BenchTable {
    TemporaryDirectory directory{"pacebook-bench"};
    StoreStatus status;
    std::vector<EventRecord> events; // as stored, with their numbers
    std::mt19937 random{42};
};

// Makes the directory, starts the engine and fills JOGTABLE in one transaction. Throws on failure.
BenchTable& TheBenchTable();
void RemoveBenchTable();

// A new event on a random day among the table's days.
EventRecord RandomNewEvent(BenchTable& table);
// The place in `events` of a random stored event.
size_t RandomEventIndex(BenchTable& table);
// A record holding only the key of events[index], as a screen would search for it.
EventRecord EventKeyAt(const BenchTable& table, size_t index);
