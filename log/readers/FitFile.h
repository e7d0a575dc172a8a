#pragma once

// The run of a FIT file, the binary format of many watches, as the watch counted it.

#include "log/readers/Sports.h"

#include <cstdint>
#include <span>
#include <string>

// The run of a FIT activity: the session's timer time (moving time) and distance, summed over
// its sessions; without a session its laps'; without laps, as a last resort, its records' (the
// last distance, and the time from the first record to the last). Dated by the start in the
// file's own local time (the activity's local timestamp) when it has one, else in TZ. A file
// damaged or cut short is read as far as it is sound: with session or lap totals the run is
// taken and the damage named in its notes; with records alone it is refused. A file of several
// sports (a triathlon) gives the run of its running sessions, or without one of its first sport's,
// and its notes name the sessions left out.
InputResult<Activity> RunFromFit(std::span<const uint8_t> bytes, const std::string& name);
