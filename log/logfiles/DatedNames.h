#pragma once

// The names of the copies the companion keeps beside the tables (repair's before-repair and
// damaged copies, restore's before-restore copies): a stamp of the local date and time, and the
// first name of its kind that no file has yet.

#include <string>

// The local date and time as a name's stamp, 20240305-063000; "now" when the clock cannot be read.
std::string TimeStamp();

// `base` when no file has that name, else the first of base-2, base-3, ... that none has. A link
// counts as a file, also one that leads nowhere, so a copy never goes where a link points.
std::string FreeName(const std::string& base);
