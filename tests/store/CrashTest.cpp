// A child process changes events in a loop and is killed with SIGKILL at a random moment, again
// and again. After every kill the tables must open, hold every change whose command returned 0,
// and have totals that match their events.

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
enum class Operation : int32_t { Insert, Update, Delete };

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

// The child's endless loop; it never returns.
[[noreturn]] void RunChild(const TemporaryDirectory& directory, uint32_t seed, int descriptor) {
    StoreStatus status;
    if (OpenStore(status, directory) != 0) {
        Send(descriptor, {Phase::Failed, Operation::Insert, {}, 0, 0, status.result});
        _exit(3);
    }
    std::mt19937 random(seed);
    for (;;) {
        const EventRecord fresh = MakeEvent(95, static_cast<int32_t>(random() % 2),
                                            static_cast<int32_t>(1 + random() % 5),
                                            60.0 + static_cast<double>(random() % 3600),
                                            0.5 + static_cast<double>(random() % 20), "Crash");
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

pid_t StartChild(const TemporaryDirectory& directory, uint32_t seed, int pipeEnds[2]) {
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(directory, seed, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    return child;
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
        int pipeEnds[2];
        const pid_t child = StartChild(directory, static_cast<uint32_t>(round + 1), pipeEnds);
        ASSERT_GT(child, 0);
        const auto delay = std::chrono::milliseconds(1 + random() % MAX_KILL_DELAY_MS);
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int waitStatus = 0;
        ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
        ASSERT_TRUE(WIFSIGNALED(waitStatus)) << "the child ended by itself, round " << round;
        const std::vector<Report> reports = ReadReports(pipeEnds[0]);
        close(pipeEnds[0]);

        std::optional<Report> pending;
        for (const Report& report : reports) {
            ASSERT_NE(report.phase, Phase::Failed)
                << "a command failed in round " << round << " with result " << report.result;
            if (report.phase == Phase::Begin) {
                pending = report;
            } else {
                Apply(model, report, true);
                pending.reset();
                ++committed;
            }
        }
        StoreStatus status;
        ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText << ", round " << round;
        ASSERT_TRUE(TotalsMatchEvents(directory)) << "round " << round;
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

} // namespace
