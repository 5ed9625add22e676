/*
 * Loads and stores the hazard profile's print settings (TProfilDruck) in the "Profil" section of
 * INI files. Saving first ensures the target exists through createMissing, then writeAll writes
 * every key inside one batch that is committed once. Loading starts from the struct defaults and
 * uses each as the fallback for its key. It then clears logo names LogoIsSet rejects and reads the
 * logo print flags only when the logo's copy exists. Finally it clamps margins and logo widths.
 */
#include "profile/ProfilePrintSettings.h"

#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "special/PsaData.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace velor {
namespace {

// Creates a missing file holding "[Profil]". 0 when the file exists afterwards; otherwise the
// system's error number, or -1 when none was given.
int createMissing(const QString& path)
{
    if (Fs::exists(path))
        return Fs::isFile(path) ? 0 : -1;
    // Reset so that an error number left over from an earlier call is not reported as this write's
    // failure.
    errno = 0;
    const bool written =
        Fs::writeAtomic(path, Cp1252::encode(QString(u"[" + kProfilSection + u"]")) + "\r\n");
    // Captured immediately, before Fs::isFile can change errno.
    const int err = errno;
    // Success needs both the write to report true and a regular file to be present afterwards.
    if (written && Fs::isFile(path))
        return 0;
    return err != 0 ? err : -1;
}

QString logoValue(const QString& name)
{
    // An unset logo is written as an empty value; a set name is stored in lower case.
    return LogoIsSet(name) ? name.toLower() : QString();
}

void writeAll(const QString& path, const TProfilDruck& d)
{
    IniFile ini(path);
    // All writes below go into this batch, which is committed once after the last key.
    IniFile::Batch batch(ini);
    const QString& s = kProfilSection;
    // The lambdas bind the section so each line below names only the key and the value.
    auto str = [&](const char* key, const QString& v) {
        ini.writeString(s, QString::fromLatin1(key), v);
    };
    auto num = [&](const char* key, int v) { ini.writeInteger(s, QString::fromLatin1(key), v); };
    auto flag = [&](const char* key, bool v) { ini.writeBool(s, QString::fromLatin1(key), v); };
    num("RandR", d.randR);
    num("RandL", d.randL);
    num("RandO", d.randO);
    num("RandU", d.randU);
    flag("Farbe", d.farbe);
    flag("Preview", d.preview);
    str("LogoLDatei", logoValue(d.logoLDatei));
    flag("LogoLDruck", d.logoLDruck);
    num("LogoLBreite", d.logoLBreite);
    str("LogoRDatei", logoValue(d.logoRDatei));
    flag("LogoRDruck", d.logoRDruck);
    num("LogoRBreite", d.logoRBreite);
    str("Titel", d.titel);
    flag("Werk", d.werk);
    flag("BBereich", d.bbereich);
    flag("ABereich", d.abereich);
    flag("PrintVT", d.printVT);
    flag("PrintBem", d.printBem);
    flag("PrintGK", d.printGK);
    flag("AnlLMM", d.anlLMM);
    flag("AnlMW", d.anlMW);
    batch.commit();
}

bool logoCopyExists(const QString& logoDir, const QString& name)
{
    // Counts only a bare file name (no directory parts) under a non-empty logoDir that resolves to
    // a regular file.
    return LogoIsSet(name) && Path::isBareName(name) && !logoDir.isEmpty() &&
           Fs::isFile(Fs::resolve(Path::join(logoDir, name)));
}

} // namespace

void SetStandardMargins(TProfilDruck& d)
{
    d.randL = 25;
    d.randR = 20;
    d.randO = 20;
    d.randU = 20;
}

TProfilDruck LoadProfilePrintSettings(const QString& path, const QString& logoDir,
                                      const TProfilDruck& current)
{
    // Starts from the struct defaults; each lambda passes the field's current value as fallback,
    // so a missing file or key keeps the default.
    TProfilDruck d;
    const IniFile ini(path);
    const IniFile::ReadScope scope(ini);
    const QString& s = kProfilSection;
    auto str = [&](const char* key, QString& v) {
        v = ini.readString(s, QString::fromLatin1(key), v);
    };
    auto num = [&](const char* key, int& v) {
        v = ini.readInteger(s, QString::fromLatin1(key), v);
    };
    auto flag = [&](const char* key, bool& v) { v = ini.readBool(s, QString::fromLatin1(key), v); };
    num("RandR", d.randR);
    num("RandL", d.randL);
    num("RandO", d.randO);
    num("RandU", d.randU);
    flag("Farbe", d.farbe);
    flag("Preview", d.preview);
    str("LogoLDatei", d.logoLDatei);
    num("LogoLBreite", d.logoLBreite);
    str("LogoRDatei", d.logoRDatei);
    num("LogoRBreite", d.logoRBreite);
    str("Titel", d.titel);
    flag("Werk", d.werk);
    flag("BBereich", d.bbereich);
    flag("ABereich", d.abereich);
    flag("PrintVT", d.printVT);
    flag("PrintBem", d.printBem);
    flag("PrintGK", d.printGK);
    flag("AnlLMM", d.anlLMM);
    flag("AnlMW", d.anlMW);
    if (!LogoIsSet(d.logoLDatei))
        d.logoLDatei.clear();
    if (!LogoIsSet(d.logoRDatei))
        d.logoRDatei.clear();
    // "Logo drucken" belongs to a copy that exists; without one the box keeps its state.
    d.logoLDruck = current.logoLDruck;
    d.logoRDruck = current.logoRDruck;
    // The current flag is the fallback here, so a copy without the key keeps the window's state.
    if (logoCopyExists(logoDir, d.logoLDatei))
        flag("LogoLDruck", d.logoLDruck);
    if (logoCopyExists(logoDir, d.logoRDatei))
        flag("LogoRDruck", d.logoRDruck);
    for (int* m : {&d.randR, &d.randL, &d.randO, &d.randU})
        *m = std::clamp(*m, 0, 99);
    for (int* w : {&d.logoLBreite, &d.logoRBreite})
        *w = std::clamp(*w, 0, 210);
    return d;
}

bool SaveProfilePrintSettings(const QString& path, const TProfilDruck& d, QString* message)
{
    // Runs before any key is written; any nonzero result aborts with nothing written.
    const int err = createMissing(path);
    if (err != 0) {
        if (message)
            *message =
                err > 0 ? QStringLiteral("Beim Anlegen der Druckformat-Datei meldete Windows "
                                         "den Fehler Nr. ") +
                              QString::number(err) +
                              QStringLiteral(".\r\n\r\nBitte sprechen Sie mit ihrem Administrator.")
                        : kProfilDruckCannotCreate;
        return false;
    }
    writeAll(path, d);
    return true;
}

bool SaveProfileSettingsToAssessment(const QString& bewdatei, const TProfilDruck& d,
                                     QString* message)
{
    // Here every failure gets the same fixed message, without an error number.
    if (createMissing(bewdatei) != 0) {
        if (message)
            *message = kProfilSettingsCannotCreate;
        return false;
    }
    writeAll(bewdatei, d);
    return true;
}

QString ProfileFormatRefusal(const QString& file, const QString& dfvpfad)
{
    // An empty result means the file is allowed; any other text is the refusal to show.
    return IsInPrintFormatDir(file, dfvpfad) ? QString() : PrintFormatDirMessage(dfvpfad);
}

} // namespace velor
