#include "platform/Cp1252.h"

#include <QStringList>

#include <iterator>
#include <random>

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

namespace {

// The conversions one character at a time, as the code page table defines them.
QString decodeByByte(const QByteArray& bytes)
{
    QString out;
    for (char b : bytes)
        out.append(QChar(Cp1252::toUnicode(static_cast<unsigned char>(b))));
    return out;
}

QByteArray encodeByCharacter(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(static_cast<char>(Cp1252::fromUnicode(c)));
    }
    return out;
}

} // namespace

TEST(Cp1252Test, BlockConversionsEqualTheTableAtEveryPositionAndLength)
{
    // Every byte at every position of texts around the block sizes of the converters.
    for (int length = 1; length <= 40; ++length)
        for (int b = 0; b < 256; ++b)
            for (int at = 0; at < length; ++at) {
                QByteArray bytes(length, 'a');
                bytes[at] = static_cast<char>(b);
                if (at + 1 < length)
                    bytes[at + 1] = static_cast<char>(0xE4);
                const QString decoded = Cp1252::decode(bytes);
                ASSERT_EQ(decoded, decodeByByte(bytes)) << length << " " << b << " " << at;
                ASSERT_EQ(Cp1252::encode(decoded), bytes);
            }
    EXPECT_FALSE(Cp1252::decode(QByteArray("")).isNull());

    // Characters of every kind: ASCII, Latin-1, the special range and its C1 neighbours,
    // other planes (paired and lone surrogates), CR and LF.
    const char16_t pool[] = {u'a', u'Z', u' ', u'\r', u'\n', u'"', 0x7F, 0x80, 0x81, 0x8D, 0x9F, 0xA0, 0xE4,
                             0xFF, 0x100, 0x20AC, 0x2122, 0x0178, 0x4E2D, 0xD83D, 0xDE00, 0xFFFD};
    std::mt19937 rng(1252);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = static_cast<int>(rng() % 48);
        for (int i = 0; i < length; ++i) {
            // Mostly plain text, now and then anything from the pool.
            text.append(rng() % 4 ? QChar(u'a' + static_cast<char16_t>(rng() % 26))
                                  : QChar(pool[rng() % std::size(pool)]));
        }
        ASSERT_EQ(Cp1252::encode(text), encodeByCharacter(text)) << text.toStdString();
        QByteArray appended("prefix");
        Cp1252::encodeAppend(text, appended);
        ASSERT_EQ(appended, "prefix" + encodeByCharacter(text));
    }
    // Every character of the basic plane, eight at a time and one at a time.
    for (char32_t first = 0; first < 0x10000; first += 8) {
        QString text;
        for (char32_t c = first; c < first + 8; ++c)
            text.append(QChar(static_cast<char16_t>(c)));
        ASSERT_EQ(Cp1252::encode(text), encodeByCharacter(text)) << int(first);
    }
}
