/*
 * Turns the log's tables into one ReadEvents value: a plain read when no damage is known,
 * otherwise a salvage, which the caller must have allowed. Salvaged rows are cut down to events
 * and then given unique keys before anything reports on them. SaySalvage words the result and
 * turns the loss into an exit code. TakeImpossibleEvents and ImpossibleKeys work on plain lists of
 * events, so they serve sound and salvaged reads alike.
 */
#include "log/commands/ReadEvents.h"

#include "log/commands/Commands.h"
#include "log/readers/TextValues.h"
#include "store/TotalsCheck.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

TablesResult<ReadEvents> ReadEventsOrSalvage(LogTables& tables, bool salvages,
                                             std::string_view verb) {
    if (!tables.Damage()) {
        TablesResult<std::vector<EventRecord>> events = tables.ReadEvents();
        if (!events) {
            return events.Error();
        }
        return ReadEvents{std::move(events).Value(), false, std::nullopt, {}};
    }
    if (!salvages) {
        return TablesError{DamageAdvice(tables.EventTablePath(), *tables.Damage()) + ", so some " +
                           "runs may not be read: nothing was written. `pacebook-log " +
                           std::string(verb) + " --salvage` takes the runs that can still be " +
                           "read, and `pacebook-log repair` mends the log"};
    }
    TablesResult<LogTables::Salvage> salvage = tables.ReadSalvaging();
    if (!salvage) {
        return salvage.Error();
    }
    ReadEvents read{{}, true, salvage.Value().eventsLost, {}};
    for (EventRecord& row : salvage.Value().rows) {
        // Salvaged rows can be of other types than events; those are dropped here, so
        // read.events.size() is a count of runs in the messages.
        if (row.type == RecordType::Event) {
            read.events.push_back(std::move(row));
        }
    }
    read.renumbered = RenumberRepeatedKeys(read.events);
    return read;
}

std::vector<RenumberedEvent> RenumberRepeatedKeys(std::vector<EventRecord>& events) {
    using Day = std::array<int32_t, 3>;
    // Holds the numbers in use on each day. The first loop collects them all before a new number
    // is given out, so numbers 1, 1, 2 on one day turn the second 1 into 3 and not into the 2 that
    // comes later.
    std::map<Day, std::set<int32_t>> taken;
    std::vector<EventRecord*> repeats;
    for (EventRecord& event : events) {
        if (!taken[{event.year, event.month, event.day}].insert(event.number).second) {
            repeats.push_back(&event);
        }
    }
    std::vector<RenumberedEvent> renumbered;
    for (EventRecord* event : repeats) {
        std::set<int32_t>& numbers = taken[{event->year, event->month, event->day}];
        const int32_t oldNumber = event->number;
        // One past the day's highest number, so gaps are not filled: 1, 1, 5 gives 6. The set
        // holds at least the event's own number, so rbegin() is valid; the insert below makes a
        // third copy get the number after that.
        event->number = *numbers.rbegin() + 1;
        numbers.insert(event->number);
        renumbered.push_back({*event, oldNumber});
    }
    return renumbered;
}

void SayRenumbered(const ReadEvents& read, std::ostream& out) {
    for (const RenumberedEvent& renumbered : read.renumbered) {
        const EventRecord& event = renumbered.event;
        const CalendarDate date = FileDateOf(event.year, event.month, event.day);
        out << "run " << renumbered.oldNumber << " of " << DateText(date.year, date.month, date.day)
            << " was in the log twice: the second (" << ExactNumber(event.seconds) << " s, "
            << FixedNumber(event.miles, 3) << " mi) is kept as run " << event.number
            << " of its day\n";
    }
}

int SaySalvage(const ReadEvents& read, std::ostream& err) {
    if (!read.isSalvaged) {
        return EXIT_DONE;
    }
    SayRenumbered(read, err);
    // An unknown loss is not the same as a loss of zero: it is refused like a known one.
    if (!read.eventsLost) {
        err << "pacebook-log: the log is damaged: " << read.events.size()
            << " runs could be read; how many could not is not known (the lifetime total is "
               "lost too)\n";
        return EXIT_REFUSED;
    }
    if (*read.eventsLost == 0) {
        err << "pacebook-log: the log is damaged, but all " << read.events.size()
            << " runs could be read\n";
        return EXIT_DONE;
    }
    err << "pacebook-log: the log is damaged: " << *read.eventsLost << " runs could not be read; "
        << read.events.size() << " could\n";
    return EXIT_REFUSED;
}

std::vector<EventRecord> TakeImpossibleEvents(std::vector<EventRecord>& runs) {
    std::vector<EventRecord> impossible;
    std::erase_if(runs, [&](const EventRecord& event) {
        if (!IsImpossibleEvent(event)) {
            return false;
        }
        impossible.push_back(event);
        return true;
    });
    return impossible;
}

std::string ImpossibleKeys(std::span<const EventRecord> impossible) {
    constexpr size_t SHOWN = 10;
    std::string text;
    for (size_t i = 0; i < std::min(impossible.size(), SHOWN); ++i) {
        const EventRecord& event = impossible[i];
        const CalendarDate date = FileDateOf(event.year, event.month, event.day);
        text += (text.empty() ? "" : ", ") + std::to_string(date.year) + "/" +
                std::to_string(date.month) + "/" + std::to_string(date.day) + " #" +
                std::to_string(event.number);
    }
    // Twelve events give ten keys and "and 2 more"; an empty list gives an empty text.
    if (impossible.size() > SHOWN) {
        text += " and " + std::to_string(impossible.size() - SHOWN) + " more";
    }
    return text;
}
