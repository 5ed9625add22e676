#pragma once

#include <QString>

namespace velor {

// Day number (days since 30 December 1899) of a date written as day, dot, month, dot, year
// ("31.12.2010"); 0 for anything that is not a real date on or after 19 May 1927, for a
// two-digit year and for impossible dates such as "31.02.2010".
int DateTextToDayNumber(const QString& text);

// Number from a text with units and blanks: only ",", "-", "." and digits are kept, "," is
// read as ".". 0 when nothing usable remains ("3,5 %" gives 3.5; "1.234,5" gives 0).
double ParseLooseNumber(const QString& text);

} // namespace velor
