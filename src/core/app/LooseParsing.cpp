/*
 * Turns loosely typed user text into numbers: a dotted day.month.year date into a day number, and
 * a number written with units or blanks into a double. The date reader splits at the first two
 * dots with string views and reads each part through a digit-only fast path that falls back to
 * Qt's integer parsing. Every unreadable or impossible input gives 0 rather than an error.
 */
#include "app/LooseParsing.h"

#include "platform/Services.h"

#include <QDate>
#include <algorithm>

namespace velor {

int DateTextToDayNumber(const QString& text)
{
    // Six characters is the shortest text with two dots, a one-digit day and month and a two-digit
    // year ("1.1.10").
    if (text.size() < 6 || !text.at(0).isDigit())
        return 0;
    const qsizetype dot1 = text.indexOf(u'.');
    if (dot1 < 0)
        return 0;
    const qsizetype dot2 = text.indexOf(u'.', dot1 + 1);
    if (dot2 < 0)
        return 0;
    // Views, not copies: dates are read for every measure of long lists.
    const QStringView view(text);
    // The year is everything after the second dot, so "31.12.2010 12:00" fails to read as a number
    // and gives 0.
    const QStringView yearText = view.mid(dot2 + 1).trimmed();
    if (yearText.size() < 2)
        return 0;
    // Plain digits (the usual "dd.mm.yyyy") are read directly; anything else as a number.
    const auto partNumber = [](QStringView part, bool* ok) {
        // At most nine digits, so v stays below 1,000,000,000 and cannot overflow int.
        if (!part.isEmpty() && part.size() <= 9 &&
            std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            int v = 0;
            for (QChar c : part)
                v = v * 10 + (c.unicode() - u'0');
            *ok = true;
            return v;
        }
        // The fallback accepts a sign and surrounding blanks, such as " 5" for the day.
        return part.trimmed().toInt(ok);
    };
    bool okD = false, okM = false, okY = false;
    const int day = partNumber(view.left(dot1), &okD);
    const int month = partNumber(view.mid(dot1 + 1, dot2 - dot1 - 1), &okM);
    const int year = partNumber(yearText, &okY);
    if (!okD || !okM || !okY || day == 0 || month == 0 || year == 0)
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    const int number = dayNumberOf(date);
    // "1.1.10" reads as year 10, whose day number lies far below 10001, so a two-digit year ends
    // here as 0.
    return number < 10001 ? 0 : number;
}

double ParseLooseNumber(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c == u',')
            kept += u'.';
        else if (c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))
            kept += c;
    }
    if (kept.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = kept.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace velor
