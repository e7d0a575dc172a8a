#pragma once

// The summary's last run, kept in JOGUSER's pace row (657) beside the pace scale: the run's
// seconds and miles are the row's first two distances. The entry screen writes it for every run
// it adds, the update and delete screens when they change the run it names, the limits screen
// carries it over when it rewrites the row, and the companion writes it after an import.

#include "store/LimitsDefaults.h"
#include "store/Records.h"
#include "store/StoreStatus.h"

#include <cstddef>
#include <cstdint>

// The pace row as the limits defaults number it, under the name the screens use.
inline constexpr int32_t LIMITS_PACE_ROW = PACE_LIMITS_ROW;
// Where row 657 keeps the last run among its distances.
inline constexpr size_t LAST_RUN_SECONDS_STEP = 0;
inline constexpr size_t LAST_RUN_MILES_STEP = 1;

struct LastRun {
    double seconds = 0.0;
    double miles = 0.0;
};

// The last run a pace row holds.
LastRun LastRunOf(const LimitsRecord& paceRow);
// Row 657 holding the run and nothing else: no pace scale.
LimitsRecord PaceRowWith(const LastRun& run);

// Reads row 657 of the open limits table into `paceRow`; answers the search's result, and after
// a failure `paceRow` is row 657 holding nothing.
int32_t ReadPaceRow(StoreStatus& status, LimitsRecord& paceRow);

// What writing the last run did: the result of reading row 657, and of saving it again (0 and
// not tried when the row could not be read).
struct LastRunWrite {
    int32_t read = 0;
    int32_t saved = 0;

    // The result of the step that failed; 0 when the run was kept.
    int32_t Result() const { return read != 0 ? read : saved; }
};

// Writes the run into row 657 of the open limits table, keeping the pace scale and the rest of
// the row. Each result is also left in the status, as a command's is.
LastRunWrite WriteLastRun(StoreStatus& status, const LastRun& run);
