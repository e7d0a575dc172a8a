#pragma once

// FIT files, the binary format of many watches. No Debian library reads FIT, so GPSBabel converts
// them to GPX when it is installed.

#include "log/Run.h"

#include <cstddef>
#include <string>

// The GPX text GPSBabel makes of a FIT file, run as `program -i garmin_fit -f PATH -o gpx -F -`
// with an argument vector (no shell), standard input closed and at most `largestOutput` bytes of
// output taken. A missing program is an Environment problem that names the package.
InputResult<std::string> GpxFromFit(const std::string& path, const std::string& name,
                                    const std::string& program, size_t largestOutput);
