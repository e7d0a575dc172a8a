#pragma once

#include <string_view>

// The manual of pacebook-log, printed by --help.
std::string_view UsageText();
