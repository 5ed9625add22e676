#include "assessment/AssessmentFile.h"

#include "assessment/HazardTree.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <algorithm>

namespace velor {

const QString kAssessmentCannotCreateMessage =
    FileMessages::cannotCreate(QStringLiteral("Die Datei zur Sicherung der Bewertungen"));
const QString kNodeIdUnknownSaveMessage = QStringLiteral(
    "Die ID des aktuellen Eintrages kann nicht festgestellt werden. Ein Speichern der Bewertung "
    "ist daher nicht möglich.");
const QString kNodeIdUnknownLoadMessage = QStringLiteral(
    "Die ID des aktuellen Eintrages kann nicht festgestellt werden. Ein Laden der Bewertung ist "
    "daher nicht möglich.");

namespace {

const QString kKopfdaten = QStringLiteral("Kopfdaten");
const QString kAnsicht = QStringLiteral("Ansicht");
const QString kLinesSuffix = QStringLiteral("lines");

// Multi-line fields: legacy single-value key and line-list prefix.
const QString kGefLegacy = QStringLiteral("GefBeschreibung");
const QString kGefPrefix = QStringLiteral("GefBeschr");
const QString kMBeschrLegacy = QStringLiteral("MBeschreibung");
const QString kMBeschrPrefix = QStringLiteral("MBeschr");
const QString kAnmLegacy = QStringLiteral("MAnmerkung");
const QString kAnmPrefix = QStringLiteral("MAnmerkung");

QString readMultiLine(const IniFile& ini, const QString& section, const QString& legacyKey,
                      const QString& prefix)
{
    QString legacy;
    if (ini.valueExists(section, legacyKey))
        legacy = ini.readString(section, legacyKey).replace(u'|', QStringLiteral("\r\n"));
    const QString lines = ReadLineList(ini, section, prefix);
    if (legacy.isEmpty())
        return lines;
    if (lines.isEmpty() && !ini.valueExists(section, prefix + kLinesSuffix))
        return legacy;
    return legacy + QStringLiteral("\r\n") + lines;
}

void rewriteMultiLine(IniFile& ini, const QString& section, const QString& legacyKey,
                      const QString& prefix, const QString& text)
{
    ini.deleteKey(section, legacyKey);
    DeleteLineList(ini, section, prefix);
    WriteLineList(ini, section, prefix, text);
}

} // namespace

AssessmentHeader ReadAssessmentHeader(const QString& path)
{
    AssessmentHeader h;
    const IniFile ini(path);
    IniFile::ReadScope scope(ini);
    h.datum = ini.readString(kKopfdaten, QStringLiteral("datum"), h.datum);
    h.beschreibung = ini.readString(kKopfdaten, QStringLiteral("beschreibung"));
    for (int i = 0; i < 3; ++i)
        h.mzusatz[static_cast<size_t>(i)] = ini.readString(
            kKopfdaten, QStringLiteral("MZusatz") + QString::number(i + 1), h.mzusatz[static_cast<size_t>(i)]);
    h.bewertung = std::clamp(ini.readInteger(kKopfdaten, QStringLiteral("Bewertung"), 0), 0, 2);
    h.erlHoehe = ini.readInteger(kAnsicht, QStringLiteral("ErlHoehe"), 0);
    return h;
}

bool WriteAssessmentHeader(const QString& path, const AssessmentHeader& h)
{
    if (!ensureKeyedFile(path, kKopfdaten, kAssessmentCannotCreateMessage))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    ini.writeString(kKopfdaten, QStringLiteral("datum"), h.datum);
    ini.writeString(kKopfdaten, QStringLiteral("beschreibung"), h.beschreibung);
    ini.writeInteger(kAnsicht, QStringLiteral("ErlHoehe"), h.erlHoehe);
    for (int i = 0; i < 3; ++i)
        ini.writeString(kKopfdaten, QStringLiteral("MZusatz") + QString::number(i + 1),
                        h.mzusatz[static_cast<size_t>(i)]);
    ini.writeInteger(kKopfdaten, QStringLiteral("Bewertung"), h.bewertung);
    batch.commit();
    return true;
}

NodeRating ReadNodeRating(const QString& path, int nodeId)
{
    const IniFile ini(path);
    IniFile::ReadScope scope(ini);
    return ReadNodeRating(ini, QString::number(nodeId));
}

NodeRating ReadNodeRating(const IniFile& ini, const QString& s)
{
    NodeRating r;
    if (!ini.sectionExists(s))
        return r;
    r.gefBeschreibung = readMultiLine(ini, s, kGefLegacy, kGefPrefix);
    r.bilddatei = ini.readString(s, QStringLiteral("bilddatei"));
    r.orgbilddatei = ini.readString(s, QStringLiteral("orgbilddatei"));
    r.mte = ini.readBool(s, QStringLiteral("MTe"), false);
    r.morg = ini.readBool(s, QStringLiteral("MOrg"), false);
    r.mper = ini.readBool(s, QStringLiteral("MPer"), false);
    for (int i = 0; i < 3; ++i)
        r.mzus[static_cast<size_t>(i)] = ini.readBool(s, QStringLiteral("MZus") + QString::number(i + 1), false);
    r.untThema = ini.readBool(s, QStringLiteral("UntThema"), false);
    r.mverantwortlich = ini.readString(s, QStringLiteral("MVerantwortlich"));
    r.mpruefer = ini.readString(s, QStringLiteral("MPruefer"));
    r.mfestlegen = ini.readString(s, QStringLiteral("MFestlegen"));
    r.mdurchfuehren = ini.readString(s, QStringLiteral("MDurchfuehren"));
    r.mgeprueft = ini.readString(s, QStringLiteral("MGeprueft"));
    r.merledigt = ini.readBool(s, QStringLiteral("MErledigt"), false);
    r.mwiedervorlage = ini.readInteger(s, QStringLiteral("MWiedervorlage"), 0);
    r.mbeschreibung = readMultiLine(ini, s, kMBeschrLegacy, kMBeschrPrefix);
    r.manmerkung = readMultiLine(ini, s, kAnmLegacy, kAnmPrefix);
    r.zeile = ini.readInteger(s, QStringLiteral("zeile"), -1);
    r.spalte = ini.readInteger(s, QStringLiteral("spalte"), -1);
    r.severity = ini.readInteger(s, QStringLiteral("severity"), -1);
    r.likelihood = ini.readInteger(s, QStringLiteral("likelihood"), -1);
    return r;
}

bool WriteNodeRating(const QString& path, int nodeId, const NodeRating& r)
{
    if (nodeId <= 0) {
        services().error(kNodeIdUnknownSaveMessage);
        return false;
    }
    if (!ensureKeyedFile(path, kKopfdaten, kAssessmentCannotCreateMessage))
        return false;
    IniFile ini(path);
    IniFile::Batch batch(ini);
    const QString s = QString::number(nodeId);
    rewriteMultiLine(ini, s, kGefLegacy, kGefPrefix, r.gefBeschreibung);
    if (r.hasPicture()) {
        ini.writeString(s, QStringLiteral("bilddatei"), r.bilddatei);
        ini.writeString(s, QStringLiteral("orgbilddatei"), r.orgbilddatei);
    } else {
        ini.deleteKey(s, QStringLiteral("bilddatei"));
        ini.deleteKey(s, QStringLiteral("orgbilddatei"));
    }
    ini.writeBool(s, QStringLiteral("MTe"), r.mte);
    ini.writeBool(s, QStringLiteral("MOrg"), r.morg);
    ini.writeBool(s, QStringLiteral("MPer"), r.mper);
    for (int i = 0; i < 3; ++i)
        ini.writeBool(s, QStringLiteral("MZus") + QString::number(i + 1), r.mzus[static_cast<size_t>(i)]);
    ini.writeBool(s, QStringLiteral("UntThema"), r.untThema);
    ini.writeString(s, QStringLiteral("MVerantwortlich"), r.mverantwortlich);
    ini.writeString(s, QStringLiteral("MPruefer"), r.mpruefer);
    ini.writeString(s, QStringLiteral("MFestlegen"), r.mfestlegen);
    ini.writeString(s, QStringLiteral("MDurchfuehren"), r.mdurchfuehren);
    ini.writeString(s, QStringLiteral("MGeprueft"), r.mgeprueft);
    ini.writeBool(s, QStringLiteral("MErledigt"), r.merledigt);
    ini.writeInteger(s, QStringLiteral("MWiedervorlage"), r.mwiedervorlage);
    rewriteMultiLine(ini, s, kMBeschrLegacy, kMBeschrPrefix, r.mbeschreibung);
    rewriteMultiLine(ini, s, kAnmLegacy, kAnmPrefix, r.manmerkung);
    ini.writeInteger(s, QStringLiteral("zeile"), r.zeile);
    ini.writeInteger(s, QStringLiteral("spalte"), r.spalte);
    ini.writeInteger(s, QStringLiteral("severity"), r.severity);
    ini.writeInteger(s, QStringLiteral("likelihood"), r.likelihood);
    ini.eraseSection(kScratchSection);
    batch.commit();
    return true;
}

QString ReadLineList(const IniFile& ini, const QString& section, const QString& prefix)
{
    const int n = LineList::clampedCount(ini, section, prefix + kLinesSuffix, {prefix});
    QStringList lines;
    lines.reserve(n);
    for (int i = 1; i <= n; ++i)
        lines.append(ini.readString(section, prefix + QString::number(i)));
    return lines.join(QStringLiteral("\r\n"));
}

void WriteLineList(IniFile& ini, const QString& section, const QString& prefix, const QString& text)
{
    const QStringList lines = LineList::splitText(text);
    if (lines.isEmpty())
        return;
    IniFile::Batch batch(ini);
    for (qsizetype i = 0; i < lines.size(); ++i)
        ini.writeString(section, prefix + QString::number(i + 1), lines.at(i));
    ini.writeInteger(section, prefix + kLinesSuffix, static_cast<int>(lines.size()));
    batch.commit();
}

void DeleteLineList(IniFile& ini, const QString& section, const QString& prefix)
{
    IniFile::Batch batch(ini);
    const int n = LineList::clampedCount(ini, section, prefix + kLinesSuffix, {prefix});
    for (int i = 1; i <= n; ++i)
        ini.deleteKey(section, prefix + QString::number(i));
    ini.deleteKey(section, prefix + kLinesSuffix);
    batch.commit();
}

std::optional<QDate> FollowUpDate(int dayNumber)
{
    if (dayNumber <= 30000 || dayNumber >= 50000)
        return std::nullopt;
    return dateOfDayNumber(dayNumber);
}

QString FollowUpText(int dayNumber)
{
    const auto d = FollowUpDate(dayNumber);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace velor
