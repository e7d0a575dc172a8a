#pragma once

// What the reading commands (export, backup, repair, stats) do with the log's events before they
// write or count them: the salvage of a damaged log, said as the commands say it, and the events
// no screen could have stored taken out.

#include "log/logfiles/LogTables.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An event of a salvage whose date and number an earlier one had: it keeps its run under the
// next free number of its day.
struct RenumberedEvent {
    EventRecord event; // with its new number
    int32_t oldNumber = 0;
};

// The events a reading command works on: all of them from a sound log; from a damaged one, when
// the runner asked for it with --salvage, those that could still be read, each under a key of
// its own.
struct ReadEvents {
    std::vector<EventRecord> events;
    bool isSalvaged = false;
    std::optional<int64_t> eventsLost; // for a salvage: none when the number is not known
    std::vector<RenumberedEvent> renumbered;
};

// Refuses a damaged log unless `salvages`; `verb` names the command in the advice ("export").
TablesResult<ReadEvents> ReadEventsOrSalvage(LogTables& tables, bool salvages,
                                             std::string_view verb);
// Says on `err` what a salvage lost and renumbered; the exit code: done when nothing was lost.
int SaySalvage(const ReadEvents& read, std::ostream& err);
// One line for each event a salvage renumbered.
void SayRenumbered(const ReadEvents& read, std::ostream& out);
// Keeps the first of the events with one date and number (the check's duplicate key) as it is
// and gives each later one the next free number of its day, so every run stays; the events so
// renumbered.
std::vector<RenumberedEvent> RenumberRepeatedKeys(std::vector<EventRecord>& events);

// Events no screen could have stored (a month 13, a day 45, a blank figure) have no date or figure
// an export could write or a record could count: they are taken out of `runs` and returned.
std::vector<EventRecord> TakeImpossibleEvents(std::vector<EventRecord>& runs);
// The events by their date and number as the log holds them, e.g. "2024/14/45 #1" for an event
// of month 13 (a 13 stored for the month, which counts from 0); the first ten, and how many more.
std::string ImpossibleKeys(std::span<const EventRecord> impossible);
