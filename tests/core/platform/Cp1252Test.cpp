#include "platform/Cp1252.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velor;

TEST(Cp1252Test, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

TEST(Cp1252Test, MapsTheSpecialRangeAndReplacesTheRest)
{
    EXPECT_EQ(Cp1252::decode(QByteArray("\x80\x84\x93\xe4\xdf")), QStringView(u"€„“äß").toString());
    EXPECT_EQ(Cp1252::encode(u"€ äÖü ß"), QByteArray("\x80 \xe4\xd6\xfc \xdf"));
    EXPECT_EQ(Cp1252::encode(u"a\u4e2db\U0001F600c"), QByteArray("a?b?c"));
}

TEST(Cp1252Test, SplitsAnyLineEnd)
{
    EXPECT_EQ(Cp1252::splitLines("a\r\nb\nc\rd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(Cp1252::splitLines("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(Cp1252::encodeLines({"x", "ä"}), QByteArray("x\r\n\xe4\r\n"));
}
