#include "ini/IniDocument.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using namespace velor;

// The index is kept up to date across inserts and removals; after every change each lookup
// must agree with a fresh parse of the serialized content.
TEST(IniDocumentTest, IncrementalIndexMatchesAFreshParse)
{
    std::mt19937 rng(4711);
    IniDocument doc(QByteArray("[A]\r\nk1=a\r\nK1=hidden duplicate\r\n\r\n[B]\r\nx=1\r\n[a]\r\nk1=hidden section\r\n"));
    QStringList sections = {"A", "b", "C", "D", "Gr\u00f6\u00dfe"};
    QStringList keys = {"k1", "K2", "k3", "Line1", "Line2", "\u00c4nderung"};
    // Enough names that sections and their key tables outgrow their first capacity.
    for (int i = 0; i < 14; ++i) {
        sections.append(QStringLiteral("S%1").arg(i));
        keys.append(QStringLiteral("key%1").arg(i));
    }
    for (int step = 0; step < 2000; ++step) {
        const QString section = sections.at(rng() % sections.size());
        const QString key = keys.at(rng() % keys.size());
        switch (rng() % 4) {
        case 0:
        case 1:
            doc.set(section, key, QString::number(step));
            break;
        case 2:
            doc.removeKey(section, key);
            break;
        default:
            if (rng() % 8 == 0)
                doc.removeSection(section);
            break;
        }
        IniDocument fresh(doc.serialize());
        for (const QString& s : sections) {
            for (const QString& k : keys) {
                QByteArray a, b;
                const bool fa = doc.find(s, k, &a);
                const bool fb = fresh.find(s, k, &b);
                ASSERT_EQ(fa, fb) << "step " << step << " [" << s.toStdString() << "] " << k.toStdString();
                ASSERT_EQ(a, b) << "step " << step;
            }
        }
    }
}
