/*
 * Writes a year value as text and numbers the week of a date by integer division.
 */
#include "calendar/Calendar.h"

std::string YearText(int32_t yearValue) {
    return std::to_string(int64_t{FIRST_YEAR_OF_LOG} + yearValue);
}

int32_t WeekOfYear(int32_t yearValue, int32_t month, int32_t day) {
    if (month < 0 || month > 11 || day < 1 || day > 31) {
        return 0;
    }
    return (DaysBeforeMonth(yearValue, month) + day - 1) / 7 + 1;
}
