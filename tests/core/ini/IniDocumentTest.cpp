#include "ini/IniDocument.h"
#include "platform/Cp1252.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <iterator>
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
                // Reads of other sections in between, as loaders and writers do them, must
                // not disturb the shortcut of the keyed read path.
                const QString other = sections.at(rng() % sections.size());
                switch (rng() % 4) {
                case 0:
                    doc.hasSection(other);
                    break;
                case 1:
                    doc.forEachEntry(other, [](QByteArrayView, QByteArrayView) {});
                    break;
                case 2:
                    doc.find(other, k, nullptr);
                    break;
                default:
                    break;
                }
                const char* data = nullptr;
                qsizetype size = 0;
                QByteArray b;
                const bool fa = doc.findView(s, k, &data, &size);
                const bool fb = fresh.find(s, k, &b);
                ASSERT_EQ(fa, fb) << "step " << step << " [" << s.toStdString() << "] " << k.toStdString();
                if (fa) {
                    ASSERT_EQ(QByteArray(data, size), b) << "step " << step;
                }
            }
        }
    }
}

TEST(IniDocumentTest, KeyedReadAfterALookupOfAnotherSection)
{
    IniDocument doc(QByteArray("[A]\r\nk=a\r\n[B]\r\nk=b\r\n"));
    const char* data = nullptr;
    qsizetype size = 0;
    ASSERT_TRUE(doc.findView(u"A", u"k", &data, &size));
    EXPECT_TRUE(doc.hasSection(u"B"));
    ASSERT_TRUE(doc.findView(u"A", u"k", &data, &size));
    EXPECT_EQ(QByteArray(data, size), "a");
}

// A leading UTF-8 byte-order mark is no part of the first line: the first section is found,
// and a rewrite keeps the mark. A UTF-16 file is recognised so that it is never rewritten.
TEST(IniDocumentTest, ByteOrderMarks)
{
    IniDocument doc(QByteArray("\xEF\xBB\xBF[PathSettings]\r\naspath=/daten/\r\n"));
    QByteArray v;
    ASSERT_TRUE(doc.find(u"PathSettings", u"aspath", &v));
    EXPECT_EQ(v, "/daten/");
    EXPECT_EQ(doc.sectionNames(), QStringList{"PathSettings"});
    EXPECT_FALSE(doc.isUtf16());
    doc.set(u"PathSettings", u"bzopath", u"/bzo/");
    EXPECT_EQ(doc.serialize(), "\xEF\xBB\xBF[PathSettings]\r\naspath=/daten/\r\nbzopath=/bzo/\r\n");
    // A second rewrite keeps exactly one mark.
    doc.set(u"PathSettings", u"aspath", u"/x/");
    EXPECT_EQ(doc.serialize(), "\xEF\xBB\xBF[PathSettings]\r\naspath=/x/\r\nbzopath=/bzo/\r\n");

    EXPECT_TRUE(IniDocument(QByteArray("\xFF\xFE[\0S\0]\0", 8)).isUtf16());
    EXPECT_TRUE(IniDocument(QByteArray("\xFE\xFF\0[\0S\0]", 8)).isUtf16());
    EXPECT_FALSE(IniDocument(QByteArray("[S]\r\n")).isUtf16());
}

// A character outside the Basic Multilingual Plane is one "?" on disk; the lookup folds its
// surrogate pair the same way, so such a key finds itself and is not appended again.
TEST(IniDocumentTest, KeysOutsideTheBasicPlaneMatchThemselves)
{
    IniDocument doc;
    const QString key = QStringLiteral("Notiz \U0001F600 ok");
    doc.set(u"S", key, u"1");
    EXPECT_FALSE(doc.set(u"S", key, u"1"));
    doc.set(u"S", key, u"2");
    QByteArray v;
    ASSERT_TRUE(doc.find(u"S", key, &v));
    EXPECT_EQ(v, "2");
    EXPECT_EQ(doc.serialize(), "[S]\r\nNotiz ? ok=2\r\n");
    EXPECT_TRUE(doc.hasSection(QStringLiteral("\U0001F600")) == false);
    doc.set(QStringLiteral("T\U0001F600"), u"k", u"v");
    EXPECT_TRUE(doc.hasSection(QStringLiteral("T\U0001F600")));
    EXPECT_TRUE(doc.removeSection(QStringLiteral("T\U0001F600")));
}

// The pass over bytes that are not kept sees what a document sees (byte-order mark skipped,
// entries before the first header left out, lone CR and LF line ends) and stops when told.
TEST(IniDocumentTest, PassOverBytesMatchesTheDocumentAndStops)
{
    const QByteArray bytes = "\xEF\xBB\xBFx=0\r\n[A]\r\nk = v \r\n[B]\rm=\"q\"\nn=2\r\n[A]\r\nk=w\r\n";
    QStringList seen;
    IniDocument::forEachEntryOf(bytes, [&](QByteArrayView s, QByteArrayView k, QByteArrayView v) {
        seen << QString::fromLatin1(s) + '|' + QString::fromLatin1(k) + '|' + QString::fromLatin1(v);
        return true;
    });
    QStringList fromDocument;
    QString section;
    IniDocument(bytes).forEachSection(
        [&](QByteArrayView s) { section = QString::fromLatin1(s); },
        [&](QByteArrayView k, QByteArrayView v) {
            fromDocument << section + '|' + QString::fromLatin1(k) + '|' + QString::fromLatin1(v);
        });
    EXPECT_EQ(seen, (QStringList{"A|k|v", "B|m|\"q\"", "B|n|2", "A|k|w"}));
    EXPECT_EQ(seen, fromDocument);

    int calls = 0;
    IniDocument::forEachEntryOf(bytes, [&](QByteArrayView, QByteArrayView, QByteArrayView) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

// A run of changes to one section of a large document is made on a copy of the section:
// every read in between and the bytes written must be those of changing the lines in place.
TEST(IniDocumentTest, SectionEditsGiveTheSameBytesAsInPlaceChanges)
{
    QByteArray base = "; comment\r\n[A]\r\nk1=a\r\nK1=hidden duplicate\r\n\r\n";
    for (int i = 0; i < 60; ++i)
        base += "[S" + QByteArray::number(i) + "]\r\nkey0=" + QByteArray::number(i) + "\r\nkey1=x\r\n\r\n";
    base += "[a]\r\nk1=hidden section\r\n";
    QStringList sections = {"A", "b", "Gr\u00f6\u00dfe"};
    QStringList keys = {"k1", "K2", "\u00c4nderung"};
    for (int i = 0; i < 12; ++i) {
        sections.append(QStringLiteral("s%1").arg(i * 5));
        keys.append(QStringLiteral("KEY%1").arg(i));
    }
    const qsizetype saved = IniDocument::setSectionEditThreshold(1 << 30);
    IniDocument inPlace(base);
    IniDocument::setSectionEditThreshold(0);
    IniDocument edited(base);
    std::mt19937 rng(815);
    for (int step = 0; step < 3000; ++step) {
        // Mostly several changes to one section in a row, as a writer of a record does.
        const QString section = sections.at(rng() % (step % 7 == 0 ? sections.size() : 3));
        const QString key = keys.at(rng() % keys.size());
        const QString value = rng() % 5 == 0 ? QStringLiteral(" quoted ") : QString::number(step % 11);
        const int op = static_cast<int>(rng() % 10);
        if (op < 6) {
            ASSERT_EQ(edited.set(section, key, value), inPlace.set(section, key, value)) << step;
        } else if (op < 9) {
            ASSERT_EQ(edited.removeKey(section, key), inPlace.removeKey(section, key)) << step;
        } else if (rng() % 6 == 0) {
            ASSERT_EQ(edited.removeSection(section), inPlace.removeSection(section)) << step;
        }
        const QString probe = sections.at(rng() % sections.size());
        for (const QString& k : keys) {
            QByteArray a;
            QByteArray b;
            ASSERT_EQ(edited.find(probe, k, &a), inPlace.find(probe, k, &b)) << step;
            ASSERT_EQ(a, b) << step;
        }
        ASSERT_EQ(edited.entries(section), inPlace.entries(section)) << step;
        if (step % 97 == 0) {
            ASSERT_EQ(edited.sectionNames(), inPlace.sectionNames()) << step;
            ASSERT_EQ(edited.serialize(), inPlace.serialize()) << step;
        }
    }
    EXPECT_EQ(edited.serialize(), inPlace.serialize());
    IniDocument::setSectionEditThreshold(saved);
}

// The byte-level passes (headers found by their "[" alone, the CR LF check, the section pass
// without a document) agree with a document of the same bytes.
TEST(IniDocumentTest, BytePassesMatchADocument)
{
    std::mt19937 rng(1312);
    const QByteArray alphabet = "[] \t\r\n=a5\"";
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes;
        const int n = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 400 : 40)(rng);
        for (int i = 0; i < n; ++i) {
            // Mostly CR LF line ends, so that long clean runs occur.
            if (rng() % 6 == 0)
                bytes += "\r\n";
            else
                bytes += alphabet[static_cast<qsizetype>(rng() % static_cast<unsigned>(alphabet.size()))];
        }
        if (rng() % 2 == 0 && !bytes.endsWith("\r\n"))
            bytes += "\r\n";
        IniDocument doc(bytes);
        QList<QByteArray> docHeaders;
        QList<QByteArray> docEntries;
        doc.forEachSection([&](QByteArrayView s) { docHeaders.append(s.toByteArray()); },
                           [&](QByteArrayView k, QByteArrayView v) { docEntries.append(k.toByteArray() + '=' + v.toByteArray()); });
        QList<QByteArray> headers;
        IniDocument::forEachHeaderOf(bytes, [&](qsizetype at, QByteArrayView name) {
            headers.append(name.toByteArray());
            const QByteArray line = bytes.mid(at);
            qsizetype i = 0;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            EXPECT_TRUE(i < line.size() && line[i] == '[');
            EXPECT_TRUE(at == 0 || bytes[at - 1] == '\r' || bytes[at - 1] == '\n');
        });
        EXPECT_EQ(headers, docHeaders);
        QList<QByteArray> passHeaders;
        QList<QByteArray> passEntries;
        IniDocument::forEachSectionOf(
            bytes, [&](QByteArrayView s) { passHeaders.append(s.toByteArray()); },
            [&](QByteArrayView k, QByteArrayView v) { passEntries.append(k.toByteArray() + '=' + v.toByteArray()); });
        EXPECT_EQ(passHeaders, docHeaders);
        EXPECT_EQ(passEntries, docEntries);
        EXPECT_EQ(IniDocument::hasOnlyCrLfLines(bytes), doc.serialize() == bytes);
        // The walk with inlined callbacks sees the same sections and entries, with or
        // without a byte-order mark and with bytes of the code page's upper half.
        const QByteArray withMark = QByteArray("\xef\xbb\xbf") + bytes;
        const QByteArray upperHalf = QByteArray(bytes).replace('a', "\x80\x9f\xe4");
        for (const QByteArray& variant : {bytes, withMark, upperHalf}) {
            QList<QByteArray> viaFunction;
            QList<QByteArray> viaWalk;
            IniDocument::forEachSectionOf(
                variant, [&](QByteArrayView s) { viaFunction.append('[' + s.toByteArray() + ']'); },
                [&](QByteArrayView k, QByteArrayView v) {
                    viaFunction.append(k.toByteArray() + '=' + v.toByteArray());
                });
            IniDocument::walkSectionsOf(
                variant, [&](QByteArrayView s) { viaWalk.append('[' + s.toByteArray() + ']'); },
                [&](QByteArrayView k, QByteArrayView v) {
                    viaWalk.append(k.toByteArray() + '=' + v.toByteArray());
                });
            EXPECT_EQ(viaWalk, viaFunction);
        }
    }
}

// Lines end at the first CR or LF, a CR LF pair being one break, wherever the break falls
// (lines shorter and longer than a block of 16 bytes, a break in the last bytes, none at all);
// the first "=" of a line parts its key from its value, wherever it falls.
TEST(IniDocumentTest, LinesEndAtTheFirstCrOrLf)
{
    std::mt19937 rng(2613);
    const QByteArray alphabet = "[] \t=a5\"\x80\x9f\xe4;";
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes;
        const int n = std::uniform_int_distribution<int>(0, round % 5 == 0 ? 300 : 50)(rng);
        // Lines of every length around the block size, some ending in a lone CR or LF.
        const unsigned lineLength = 1 + rng() % 40;
        for (int i = 0; i < n; ++i) {
            const unsigned r = rng() % (lineLength + 3);
            if (r == 0)
                bytes += "\r\n";
            else if (r == 1)
                bytes += rng() % 2 ? '\r' : '\n';
            else
                bytes += alphabet[static_cast<qsizetype>(rng() % static_cast<unsigned>(alphabet.size()))];
        }
        std::vector<std::pair<qsizetype, qsizetype>> expected; // line end, next line start
        for (qsizetype pos = 0; pos < bytes.size();) {
            qsizetype end = pos;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            const qsizetype next = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n'
                                       ? end + 2
                                       : end + 1;
            expected.emplace_back(end, next);
            pos = next;
        }
        // Each line read in place is read as the same bytes standing alone.
        std::vector<std::pair<qsizetype, qsizetype>> cut;
        IniDocument::LineView line;
        IniDocument::LineView alone;
        for (qsizetype pos = 0; pos < bytes.size() && cut.size() < expected.size();) {
            const qsizetype next = IniDocument::readLineAt(bytes, pos, line);
            const qsizetype end = expected[cut.size()].first;
            const QByteArray own = bytes.mid(pos, end - pos);
            IniDocument::readLineAt(own, 0, alone);
            EXPECT_EQ(line.kind, alone.kind);
            EXPECT_EQ(line.key.toByteArray(), alone.key.toByteArray());
            EXPECT_EQ(line.value.toByteArray(), alone.value.toByteArray());
            // A line that is no header is an entry exactly when it holds an "=": the key
            // before the first one, the value after it, blanks trimmed.
            auto trimmed = [](QByteArray b) {
                while (!b.isEmpty() && (b.front() == ' ' || b.front() == '\t'))
                    b.remove(0, 1);
                while (!b.isEmpty() && (b.back() == ' ' || b.back() == '\t'))
                    b.chop(1);
                return b;
            };
            if (!trimmed(own).startsWith('[')) {
                const qsizetype eq = own.indexOf('=');
                EXPECT_EQ(line.kind == IniDocument::LineView::Entry, eq >= 0);
                if (eq >= 0) {
                    EXPECT_EQ(line.key.toByteArray(), trimmed(own.left(eq)));
                    EXPECT_EQ(line.value.toByteArray(), trimmed(own.mid(eq + 1)));
                }
            }
            cut.emplace_back(end, next);
            pos = next;
        }
        EXPECT_EQ(cut, expected);
    }
}

// A value appended to a buffer is protected as a write stores it, whatever precedes it.
TEST(IniDocumentTest, ProtectedValueAppendedAfterOtherBytes)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QString(), ""},
        {QStringLiteral("Aceton"), "Aceton"},
        {QStringLiteral(" rand"), "\" rand\""},
        {QStringLiteral("rand\t"), "\"rand\t\""},
        {QStringLiteral("\"zitiert\""), "\"\"zitiert\"\""},
        {QStringLiteral("a\r\nb"), "a  b"},
        {QStringLiteral("\nx"), "\" x\""},
        {QStringLiteral("Lösemittel €"), "L\xf6semittel \x80"},
    };
    for (const auto& [value, stored] : cases) {
        QByteArray out = "Key=";
        IniDocument::protectValueAppend(value, out);
        EXPECT_EQ(out, "Key=" + stored) << value.toStdString();
        EXPECT_EQ(IniDocument::protectValue(value), stored);
    }
}

// The written value against the rule stated byte by byte: encoded, CR and LF made blanks,
// quoted when the first or last byte is a blank or a quote. Random values of every length
// around the block sizes, with CR, LF, quotes and blanks at the edges and inside, Windows-1252
// bytes 0x80-0x9F and 0xE4, and characters outside the basic plane at either end.
TEST(IniDocumentTest, ProtectedValueEqualsTheRuleByteByByte)
{
    auto byRule = [](QStringView value) {
        QByteArray b = Cp1252::encode(value);
        for (char& c : b)
            if (c == '\r' || c == '\n')
                c = ' ';
        if (!b.isEmpty() && (b.front() == ' ' || b.front() == '\t' || b.front() == '"' || b.back() == ' ' ||
                             b.back() == '\t' || b.back() == '"'))
            b = '"' + b + '"';
        return b;
    };
    const char16_t pool[] = {u' ', u'\t', u'\r', u'\n', u'"', u'=', 0x20AC, 0x201E, 0xE4, 0x81, 0xD83D, 0xDE00, 0x4E2D};
    std::mt19937 rng(44);
    for (int round = 0; round < 20000; ++round) {
        QString value;
        const int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i)
            value.append(rng() % 3 ? QChar(u'a' + static_cast<char16_t>(rng() % 26)) : QChar(pool[rng() % std::size(pool)]));
        QByteArray out = "Key=";
        IniDocument::protectValueAppend(value, out);
        ASSERT_EQ(out, "Key=" + byRule(value)) << value.toStdString();
    }
}

// Replacing a section keeps the document's lines and adds the new ones; the result must be
// the document a parse of the rewritten bytes gives (reads, section names, bytes), and the
// bytes those of erasing the section and writing key by key. Odd starts: a byte-order mark,
// a line that becomes the first one and looks like a mark, lone CR and LF, repeated names,
// keys written with a line break of their own.
TEST(IniDocumentTest, ReplacedSectionEqualsAParseOfItsBytes)
{
    std::mt19937 rng(2024);
    const QList<QByteArray> starts = {
        "",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF[A]\r\nk1=a\r\n",
        "; c\r\n[A]\r\nk1=a\r\nK1=dup\r\n\r\n[T]\r\nx=1\r\n[a]\r\nk1=rep\r\n",
        "[T]\nx=1\r[B]\r\ny=2",
        "[A]\r\n\xEF\xBB\xBF[B]\r\ny=1\r\n",
        "[A]\r\n\xFF\xFE=1\r\n[T]\r\nx=2\r\n",
    };
    // "A]" is read back as a header "A"; a key "[k" is read back as a header line.
    const QStringList sections = {"A", "a", "T", "B", "Gr\u00f6\u00dfe", "S1", "A]"};
    const QStringList keys = {"k1", "K1", "Line1", "Lines", "\u00c4nderung", "ZelleA1", "zellea1", "x", "y", " [k"};
    const QStringList values = {"", "1", " rand ", "\"q\"", "a\r\nb", "L\u00f6semittel \u20ac", "v=w"};
    auto pick = [&](const QStringList& list) { return list.at(static_cast<qsizetype>(rng() % list.size())); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const QByteArray start = starts.at(round % starts.size());
        IniDocument doc(start);
        IniDocument reparsed(start); // replaced by erasing and parsing everything again
        IniDocument keyByKey(start);
        // Key-by-key writes go into a repeated section and keep a line with a break as one
        // line: their bytes are compared only where neither occurs.
        bool keyByKeyComparable = round % starts.size() != 3;
        for (int step = 0; step < 25; ++step) {
            SCOPED_TRACE(step);
            const QString section = pick(sections);
            const unsigned op = rng() % 6;
            // Written key by key, a header-like key or a section name with "]" gives other
            // lines than written in one piece.
            if (section.contains(u']'))
                keyByKeyComparable = false;
            if (op < 3) {
                std::vector<std::pair<QString, QString>> entries;
                QStringList folded;
                const unsigned n = rng() % 6;
                for (unsigned i = 0; i < n; ++i) {
                    const QString key = pick(keys);
                    if (folded.contains(key.toCaseFolded()))
                        continue;
                    folded.append(key.toCaseFolded());
                    entries.emplace_back(key, pick(values));
                    if (key.contains(u'['))
                        keyByKeyComparable = false;
                }
                doc.replaceSection(section, entries);
                reparsed.removeSection(section);
                if (!entries.empty()) {
                    QByteArray bytes = reparsed.serialize();
                    bytes += "[" + Cp1252::encode(section) + "]\r\n";
                    for (const auto& [k, v] : entries) {
                        Cp1252::encodeAppend(k, bytes);
                        bytes += '=' + IniDocument::protectValue(v) + "\r\n";
                    }
                    reparsed = IniDocument(bytes);
                }
                keyByKey.removeSection(section);
                for (const auto& [k, v] : entries)
                    keyByKey.set(section, k, v);
            } else if (op < 5) {
                // Now and then a key with a line break: its line becomes two when parsed.
                const QString key = rng() % 9 == 0 ? QStringLiteral("neu\nk1") : pick(keys);
                if (key.contains(u'\n') || key.contains(u'['))
                    keyByKeyComparable = false;
                const QString value = pick(values);
                ASSERT_EQ(doc.set(section, key, value), reparsed.set(section, key, value));
                keyByKey.set(section, key, value);
            } else {
                const QString key = pick(keys);
                ASSERT_EQ(doc.removeKey(section, key), reparsed.removeKey(section, key));
                keyByKey.removeKey(section, key);
            }
            if (step % 5 == 4) {
                const QByteArray bytes = doc.serialize();
                ASSERT_EQ(bytes, reparsed.serialize());
                if (keyByKeyComparable) {
                    ASSERT_EQ(bytes, keyByKey.serialize());
                }
            }
            // Reads after some steps only: a run of section rewrites without a read between
            // them is compared through the bytes alone.
            const unsigned check = rng() % 3;
            if (check == 1) {
                ASSERT_EQ(doc.serialize(), reparsed.serialize());
            }
            if (check != 0)
                continue;
            for (const QString& s : sections) {
                ASSERT_EQ(doc.hasSection(s), reparsed.hasSection(s));
                ASSERT_EQ(doc.entries(s), reparsed.entries(s));
                for (const QString& k : keys) {
                    QByteArray a;
                    QByteArray b;
                    ASSERT_EQ(doc.find(s, k, &a), reparsed.find(s, k, &b)) << s.toStdString() << " " << k.toStdString();
                    ASSERT_EQ(a, b);
                }
            }
            ASSERT_EQ(doc.sectionNames(), reparsed.sectionNames());
        }
        if (keyByKeyComparable) {
            EXPECT_EQ(doc.serialize(), keyByKey.serialize());
        }
        EXPECT_EQ(doc.isUtf16(), reparsed.isUtf16());
        EXPECT_EQ(doc.hasUtf8Bom(), reparsed.hasUtf8Bom());
    }
}
