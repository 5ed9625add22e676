/*
 * Maps the key indicator method's input and remarks to the [LASI] and remarks sections of an
 * assessment file, and builds the printed protocol data. read cleans what it reads through
 * Lasi::bereinigt. write stores the keys and remarks in one batch. HutDatenOf cleans the input,
 * scores it with Lasi::berechne and turns positions and points into display strings. ReadHUTdaten
 * chains read and readMemo on one file.
 */
#include "special/LasiFile.h"

#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/Path.h"

namespace velor {
namespace LasiFile {
namespace {

// Key names are shared by read and write so both always use the same spelling.
const QString kZw1 = QStringLiteral("zw1");
const QString kZw2 = QStringLiteral("zw2");
const QString kZw3 = QStringLiteral("zw3");
const QString kLast = QStringLiteral("last");
const QString kAufschlag = QStringLiteral("aufschlag");
const QString kHaltung = QStringLiteral("haltung");
const QString kAusf = QStringLiteral("ausf");

} // namespace

TLasiEingabe read(const IniFile& file)
{
    IniFile::ReadScope scope(file);
    TLasiEingabe in;
    in.zw1 = file.readInteger(kSection, kZw1, 0);
    in.zw2 = file.readInteger(kSection, kZw2, 0);
    in.zw3 = file.readInteger(kSection, kZw3, 0);
    in.last = file.readInteger(kSection, kLast, 0);
    in.aufschlag = file.readInteger(kSection, kAufschlag, 0);
    in.haltung = file.readInteger(kSection, kHaltung, 0);
    in.ausf = file.readInteger(kSection, kAusf, 0);
    // Cleaned before returning, so callers never receive a list position outside its list.
    return Lasi::bereinigt(in);
}

QString readMemo(const IniFile& file)
{
    return LineList::read(file, kMemoSection).join(u'\n');
}

void write(IniFile& file, const TLasiEingabe& in, const QString& memo)
{
    // The seven keys and the remarks all go into this batch and reach the file with the single
    // commit.
    IniFile::Batch batch(file);
    file.writeInteger(kSection, kZw1, in.zw1);
    file.writeInteger(kSection, kZw2, in.zw2);
    file.writeInteger(kSection, kZw3, in.zw3);
    file.writeInteger(kSection, kLast, in.last);
    file.writeInteger(kSection, kAufschlag, in.aufschlag);
    file.writeInteger(kSection, kHaltung, in.haltung);
    file.writeInteger(kSection, kAusf, in.ausf);
    LineList::writeText(file, kMemoSection, memo);
    batch.commit();
}

} // namespace LasiFile

THutDaten HutDatenOf(const TLasiEingabe& raw, const QString& bemerkungen)
{
    THutDaten d;
    // The cleaned input is what is stored and printed, so the shown positions match the scored
    // ones.
    d.eingabe = Lasi::bereinigt(raw);
    const TLasiEingabe& in = d.eingabe;
    const TLasiErgebnis& r = d.ergebnis = Lasi::berechne(in);
    const int zw[3] = {in.zw1, in.zw2, in.zw3};
    for (int i = 0; i < 3; ++i)
        d.zeitText[i] = zw[i] > 0 ? Lasi::zeitTexte(i).at(zw[i]) : QString();
    d.lastText = in.last > 0 ? Lasi::lastTexte().at(in.last) : QString();
    // No empty case here: position 0 also maps to a list text.
    d.ausfText = Lasi::ausfTexte().at(in.ausf);
    d.haltung = in.haltung;
    d.aufschlag = in.aufschlag;
    d.punkteZeit = QString::number(r.zeit);
    d.punkteLastM = QString::number(r.lastM);
    d.punkteLastF = QString::number(r.lastF);
    d.punkteHaltung = QString::number(r.haltung);
    d.punkteAusf = QString::number(r.ausf);
    d.summeM = QString::number(r.summeM);
    d.summeF = QString::number(r.summeF);
    // Gives "-" for an incomplete input instead of a number.
    d.punktwertM = Lasi::punktwertText(r, true);
    d.punktwertF = Lasi::punktwertText(r, false);
    d.bereichCaptionM = Lasi::bereichCaption(r.bereichM);
    d.bereichCaptionF = Lasi::bereichCaption(r.bereichF);
    d.bereichTextM = Lasi::bereichText(r.bereichM);
    d.bereichTextF = Lasi::bereichText(r.bereichF);
    d.bemerkungen = bemerkungen;
    return d;
}

THutDaten ReadHUTdaten(const QString& bewdatei)
{
    const IniFile file(bewdatei);
    IniFile::ReadScope scope(file);
    return HutDatenOf(LasiFile::read(file), LasiFile::readMemo(file));
}

QString PosturePictureFile(const QString& vorlagenpfad, int haltung)
{
    // A posture outside the valid range uses picture 1: haltung 2 gives LASI3.bmp, -1 gives
    // LASI1.bmp.
    const int n = (haltung >= 0 && haltung < Lasi::kHaltungen ? haltung : 0) + 1;
    return Path::join(vorlagenpfad, QStringLiteral("LASI%1.bmp").arg(n));
}

} // namespace velor
