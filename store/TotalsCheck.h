#pragma once

// Recomputing the totals of JOGTABLE from its events, to find where the stored totals differ.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/engine/RecordBuffer.h"

#include <span>
#include <string>
#include <vector>

enum class TotalsDifferenceKind {
    MissingTotal,      // events that no total row counts
    ExtraTotal,        // a total row (or a row of unknown type) that no event accounts for
    WrongTotal,        // a total whose count, seconds or miles are not those of its events
    DuplicateEventKey, // two events with the same date and number
    ImpossibleEvent,   // an event whose month or day is no date, or whose figures are not
                       // finite, below 0 or beyond 1e12; it counts in no total
};

struct TotalsDifference {
    TotalsDifferenceKind kind = TotalsDifferenceKind::MissingTotal;
    EventRecord expected; // the total its events make; for a duplicate, the first event
    EventRecord found;    // the stored row; for a duplicate, the second event
};

// One line for a user or a test log, e.g. "wrong week total 92/9: count 2, expected 3".
std::string DescribeDifference(const TotalsDifference& difference);

// A row as the file holds it, for the readers of the whole log (the check, the rebuild, export):
// as GetEventRow, but a seconds or miles that is no number, which no screen stores (a blank, or
// a text another program put there), reads as NaN instead of 0, so it is an impossible event or
// a wrong total rather than a figure of 0.
engine::Status GetStoredEventRow(const engine::RecordBuffer& buffer, EventRecord& record);

// Whether an event is one no screen could have stored (see ImpossibleEvent).
bool IsImpossibleEvent(const EventRecord& event);

// The total rows that a set of events calls for, in key order, with count, seconds and miles.
std::vector<EventRecord> RecomputeTotals(std::span<const EventRecord> events);

// The differences between the totals among `rows` and those their events call for. Seconds and
// miles compare with a relative tolerance, since totals are kept by adding differences.
std::vector<TotalsDifference> CompareTotals(std::span<const EventRecord> rows);

struct TotalsCheckReport {
    StoreOutcome outcome;                      // reading the table
    std::vector<EventRecord> rows;             // every row, in key order
    std::vector<TotalsDifference> differences; // empty when every total is right
};

// Reads the table at tablePath (as in StoreStatus.TablePath) through a connection of its own, so
// the store's current rows stay where they are. The engine must be started.
TotalsCheckReport CheckTotals(const std::string& tablePath);
