#include "app/LooseParsing.h"

#include "platform/Services.h"

#include <QDate>

namespace velor {

int DateTextToDayNumber(const QString& text)
{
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
    const QStringView yearText = view.mid(dot2 + 1).trimmed();
    if (yearText.size() < 2)
        return 0;
    bool okD = false, okM = false, okY = false;
    const int day = view.left(dot1).trimmed().toInt(&okD);
    const int month = view.mid(dot1 + 1, dot2 - dot1 - 1).trimmed().toInt(&okM);
    const int year = yearText.toInt(&okY);
    if (!okD || !okM || !okY || day == 0 || month == 0 || year == 0)
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    const int number = dayNumberOf(date);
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
