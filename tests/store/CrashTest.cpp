// A child process changes events in a loop and is killed with SIGKILL at a random moment, again
// and again. After every kill the tables must open, hold every change whose command returned 0
// (or, for a group of changes, every group whose commit returned 0, and nothing of any other
// group), and have totals that match their events.

#include "tests/store/StoreTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Each round kills the child within 60 ms, after a handful of durable commits; 30 rounds take a
// few seconds and land kills in every phase of a command, opening and first creation included.
// The soak (make soak-crash) asks for more through PACEBOOK_CRASH_ROUNDS.
constexpr int32_t ROUNDS = 30;
constexpr int32_t MAX_KILL_DELAY_MS = 60;

int32_t Rounds() {
    const char* asked = std::getenv("PACEBOOK_CRASH_ROUNDS");
    const int32_t rounds = asked == nullptr ? 0 : std::atoi(asked);
    return rounds > 0 ? rounds : ROUNDS;
}

enum class Phase : int32_t { Begin, Done, Failed };
enum class Operation : int32_t { Insert, Update, Delete, CommitGroup };

// One line of the child's log, written whole to a pipe (well below PIPE_BUF, so never torn).
struct Report {
    Phase phase;
    Operation operation;
    EventKey key;
    double seconds;
    double miles;
    int32_t result;
};

struct Values {
    double seconds;
    double miles;
    friend bool operator==(const Values&, const Values&) = default;
};
using Model = std::map<EventKey, Values>;

void Send(int descriptor, const Report& report) {
    if (write(descriptor, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
        _exit(4);
    }
}

using StoreChild = void (*)(StoreStatus& status, std::mt19937& random, int descriptor);

// The child's endless loop of `work`; it never returns.
[[noreturn]] void RunChild(const TemporaryDirectory& directory, uint32_t seed, int descriptor,
                           StoreChild work) {
    StoreStatus status;
    if (OpenStore(status, directory) != 0) {
        Send(descriptor, {Phase::Failed, Operation::Insert, {}, 0, 0, status.result});
        _exit(3);
    }
    std::mt19937 random(seed);
    for (;;) {
        work(status, random, descriptor);
    }
}

EventRecord FreshEvent(std::mt19937& random) {
    return MakeEvent(95, static_cast<int32_t>(random() % 2), static_cast<int32_t>(1 + random() % 5),
                     60.0 + static_cast<double>(random() % 3600),
                     0.5 + static_cast<double>(random() % 20), "Crash");
}

// One insert, update or delete, reported before and after.
void ChangeOneEvent(StoreStatus& status, std::mt19937& random, int descriptor) {
    const EventRecord fresh = FreshEvent(random);
    EventRecord event = fresh;
    Operation operation = Operation::Insert;
    if (random() % 2 == 0 && StoreCommand(EVENT_TABLE, STORE_SEARCH, status, event) == 0 &&
        event.type == RecordType::Event) {
        operation = random() % 2 == 0 ? Operation::Update : Operation::Delete;
        event.seconds = fresh.seconds;
        event.miles = fresh.miles;
    } else {
        event = fresh;
    }
    Send(descriptor, {Phase::Begin, operation, KeyOf(event), event.seconds, event.miles, 0});
    const int32_t command = operation == Operation::Insert   ? STORE_INSERT
                            : operation == Operation::Update ? STORE_UPDATE
                                                             : STORE_DELETE;
    const int32_t result = StoreCommand(EVENT_TABLE, command, status, event);
    Send(descriptor, {result == 0 ? Phase::Done : Phase::Failed, operation, KeyOf(event),
                      event.seconds, event.miles, result});
}

// A group of up to 200 inserts, each reported with its number once inserted, then the commit,
// reported before and after.
void InsertAGroup(StoreStatus& status, std::mt19937& random, int descriptor) {
    if (const int32_t begun = StoreBeginGroup(EVENT_TABLE, status); begun != 0) {
        Send(descriptor, {Phase::Failed, Operation::CommitGroup, {}, 0, 0, begun});
    }
    const auto inserts = static_cast<uint32_t>(1 + random() % 200);
    for (uint32_t index = 0; index < inserts; ++index) {
        EventRecord event = FreshEvent(random);
        const int32_t result = StoreCommand(EVENT_TABLE, STORE_INSERT, status, event);
        Send(descriptor, {result == 0 ? Phase::Done : Phase::Failed, Operation::Insert,
                          KeyOf(event), event.seconds, event.miles, result});
    }
    Send(descriptor, {Phase::Begin, Operation::CommitGroup, {}, 0, 0, 0});
    const int32_t committed = StoreCommitGroup(EVENT_TABLE, status);
    Send(descriptor, {committed == 0 ? Phase::Done : Phase::Failed,
                      Operation::CommitGroup,
                      {},
                      0,
                      0,
                      committed});
}

std::vector<Report> ReadReports(int descriptor) {
    std::vector<Report> reports;
    Report report{};
    while (read(descriptor, &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        reports.push_back(report);
    }
    return reports;
}

EventKey WithNewNumber(const Model& model, EventKey key) {
    int32_t highest = 0;
    for (const auto& [stored, values] : model) {
        if (std::equal(stored.begin(), stored.begin() + 5, key.begin())) {
            highest = std::max(highest, stored[5]);
        }
    }
    key[5] = highest + 1;
    return key;
}

void Apply(Model& model, const Report& report, bool isNumbered) {
    switch (report.operation) {
    case Operation::Insert:
        model[isNumbered ? report.key : WithNewNumber(model, report.key)] = {report.seconds,
                                                                             report.miles};
        break;
    case Operation::Update:
        model[report.key] = {report.seconds, report.miles};
        break;
    case Operation::Delete:
        model.erase(report.key);
        break;
    case Operation::CommitGroup:
        break;
    }
}

// Events that one side holds and the other does not, or holds with other values.
int32_t Differences(const Model& a, const Model& b) {
    int32_t count = 0;
    for (const auto& [key, values] : a) {
        const auto other = b.find(key);
        count += other == b.end() || other->second != values ? 1 : 0;
    }
    for (const auto& [key, values] : b) {
        count += a.contains(key) ? 0 : 1;
    }
    return count;
}

Model StoredEvents(const TemporaryDirectory& directory) {
    Model stored;
    for (const EventRecord& event : EventRows(directory)) {
        stored[KeyOf(event)] = {event.seconds, event.miles};
    }
    return stored;
}

pid_t StartChild(const TemporaryDirectory& directory, uint32_t seed, int pipeEnds[2],
                 StoreChild work) {
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(directory, seed, pipeEnds[1], work);
    }
    close(pipeEnds[1]);
    return child;
}

// Starts a child doing `work`, kills it after a random moment and returns what it reported.
::testing::AssertionResult KillAChild(const TemporaryDirectory& directory, int32_t round,
                                      std::mt19937& random, StoreChild work,
                                      std::vector<Report>& reports) {
    int pipeEnds[2];
    const pid_t child = StartChild(directory, static_cast<uint32_t>(round + 1), pipeEnds, work);
    if (child <= 0) {
        return ::testing::AssertionFailure() << "no child started";
    }
    const auto delay = std::chrono::milliseconds(1 + random() % MAX_KILL_DELAY_MS);
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int waitStatus = 0;
    if (waitpid(child, &waitStatus, 0) != child || !WIFSIGNALED(waitStatus)) {
        return ::testing::AssertionFailure() << "the child ended by itself, round " << round;
    }
    reports = ReadReports(pipeEnds[0]);
    close(pipeEnds[0]);
    for (const Report& report : reports) {
        if (report.phase == Phase::Failed) {
            return ::testing::AssertionFailure()
                   << "a command failed in round " << round << " with result " << report.result;
        }
    }
    return ::testing::AssertionSuccess();
}

// The tables open after the kill and their totals match their events.
::testing::AssertionResult OpensWithMatchingTotals(const TemporaryDirectory& directory,
                                                   int32_t round) {
    StoreStatus status;
    if (OpenStore(status, directory) != 0) {
        return ::testing::AssertionFailure() << status.messageText << ", round " << round;
    }
    return TotalsMatchEvents(directory) << ", round " << round;
}

TEST(CrashTest, KilledWritersLoseNoCommittedChangeAndLeaveMatchingTotals) {
    EngineSession session;
    TemporaryDirectory directory;
    std::mt19937 random(7);
    Model model;
    int32_t committed = 0;
    int32_t killedMidCommand = 0;
    int32_t lost = 0;
    const int32_t rounds = Rounds();
    for (int32_t round = 0; round < rounds; ++round) {
        std::vector<Report> reports;
        ASSERT_TRUE(KillAChild(directory, round, random, ChangeOneEvent, reports));
        std::optional<Report> pending;
        for (const Report& report : reports) {
            if (report.phase == Phase::Begin) {
                pending = report;
            } else {
                Apply(model, report, true);
                pending.reset();
                ++committed;
            }
        }
        ASSERT_TRUE(OpensWithMatchingTotals(directory, round));
        const Model stored = StoredEvents(directory);
        // The command running at the kill may or may not have committed; nothing else may differ.
        Model withPending = model;
        if (pending) {
            Apply(withPending, *pending, false);
            ++killedMidCommand;
        }
        const int32_t lostNow = std::min(Differences(stored, model),
                                         pending ? Differences(stored, withPending) : INT32_MAX);
        EXPECT_EQ(lostNow, 0) << "acknowledged changes lost in round " << round;
        lost += lostNow;
        model = stored;
    }
    ASSERT_TRUE(TotalsMatchEvents(directory)) << "after the last round";
    EXPECT_GT(committed, rounds) << "the child should commit several changes per round";
    RecordProperty("committed", committed);
    RecordProperty("killedMidCommand", killedMidCommand);
    std::printf("crash test: %d kills (%d in the middle of a change), %d acknowledged changes, "
                "lost: %d\n",
                rounds, killedMidCommand, committed, lost);
}

TEST(CrashTest, AGroupKilledBeforeItsCommitLeavesNothingOfIt) {
    EngineSession session;
    TemporaryDirectory directory;
    std::mt19937 random(11);
    Model model;
    int32_t killedMidGroup = 0;
    const int32_t rounds = Rounds();
    for (int32_t round = 0; round < rounds; ++round) {
        std::vector<Report> reports;
        ASSERT_TRUE(KillAChild(directory, round, random, InsertAGroup, reports));
        std::vector<Report> group;
        bool isCommitting = false;
        for (const Report& report : reports) {
            if (report.operation != Operation::CommitGroup) {
                group.push_back(report);
            } else if (report.phase == Phase::Begin) {
                isCommitting = true;
            } else {
                for (const Report& insert : group) {
                    Apply(model, insert, true);
                }
                group.clear();
                isCommitting = false;
            }
        }
        ASSERT_TRUE(OpensWithMatchingTotals(directory, round));
        const Model stored = StoredEvents(directory);
        // Killed during its commit, the group may be there whole; otherwise not at all.
        Model withGroup = model;
        for (const Report& insert : group) {
            Apply(withGroup, insert, true);
        }
        const bool isWhole = isCommitting && stored == withGroup;
        ASSERT_TRUE(stored == model || isWhole)
            << "round " << round << ": " << stored.size() << " events stored, " << model.size()
            << " committed, " << group.size() << " in the group at the kill";
        killedMidGroup += !isCommitting && !group.empty() ? 1 : 0;
        model = stored;
    }
    EXPECT_GT(killedMidGroup, 0) << "no kill landed inside a group";
    RecordProperty("killedMidGroup", killedMidGroup);
}

} // namespace
