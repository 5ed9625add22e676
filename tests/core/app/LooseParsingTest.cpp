/*
 * Table tests for two lenient parsers: DateTextToDayNumber turns day.month.four-digit-year text
 * into a day number, or 0 when it cannot, and ParseLooseNumber reads a number with a decimal comma
 * and an optional trailing unit, returning 0.0 for anything else.
 */
#include "app/LooseParsing.h"

#include "platform/Services.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace velor;

TEST(DateTextToDayNumber, Cases)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"31.12.2010", dayNumberOf(QDate(2010, 12, 31))},
        {"1.1.2000", dayNumberOf(QDate(2000, 1, 1))},
        {"29.02.2024", dayNumberOf(QDate(2024, 2, 29))},
        {"19.05.1927", 10001},
        {"18.05.1927", 0},
        {"31.02.2010", 0},
        {"29.02.2023", 0},
        {"32.01.2010", 0},
        {"10.13.2010", 0},
        {"1.1.27", 0},
        {"12.2010", 0},
        {"00.01.2010", 0},
        {"01.00.2010", 0},
        {"01.01.0000", 0},
        {"x1.01.2010", 0},
        {"1.1.2", 0},
        {"ab.cd.efgh", 0},
        {"1.1.", 0},
        {"", 0},
        {"-1.01.2010", 0},
        {"15.06.2030 ", dayNumberOf(QDate(2030, 6, 15))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTextToDayNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ParseLooseNumber, Cases)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"3,5 %", 3.5}, {"1.234,5 kg", 0.0}, {"abc", 0.0}, {"", 0.0},      {"-12 dB(A)", -12.0},
        {"85", 85.0},   {"0,25", 0.25},       {"-", 0.0},   {"1-2", 0.0},  {"  7 lx ", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseLooseNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}
