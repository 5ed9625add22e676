// velor-cli: the headless front end on the same core as the desktop program.
#include "cli/CliContext.h"

#include "app/PrgSettings.h"
#include "app/Startup.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <memory>

using namespace velor;
using namespace velor::cli;

namespace {

// The general help. It goes to stdout for --help, and to stderr with ExitUsage after an unknown
// option, an unknown command or a missing command.
const char* kHelp =
    "Aufruf: velor-cli [--home VERZ] [--data VERZ] BEFEHL [ARGUMENTE]\n"
    "\n"
    "Befehle:\n"
    "  list [--json]                       Arbeitssysteme des Datenverzeichnisses\n"
    "  show WS [--json]                    ein Arbeitssystem mit Daten, Dateien und Bewertungen\n"
    "  assessment WS KEY [--json] [--working-copy]\n"
    "                                      eine Bewertung mit allen Knoten\n"
    "  check [WS ...]                      Prüfbericht (Exit-Status 1 bei Befunden)\n"
    "  pictures WS KEY [--quality max|high|normal] [--force]\n"
    "                                      Bilder einer Bewertung für den Druck umrechnen\n"
    "  protocol WS KEY [--format DATEI] [--hf DATEI] [--qf DATEI] [--only TEILE] [--nodes IDS]\n"
    "                                      Protokoll einer Bewertung als PDF-Dateien\n"
    "  structure (--txt|--xls|--csv) DATEI [--columns AP,BW,BB,AB,KST]\n"
    "                                      Betriebsstruktur mit zugeordneten Arbeitssystemen\n"
    "  measures WS KEY [--open|--done|--due DATUM [--exact|--later]] [--export DATEI]\n"
    "                                      Maßnahmen einer Bewertung\n"
    "  overview [--selection DATEI.aad] [WS ...] [--open|--done|--due DATUM [--exact|--later]]\n"
    "           [--export DATEI]           Maßnahmen-Übersicht mehrerer Bewertungen\n"
    "  archive list WS [--json]            Archive eines Arbeitssystems\n"
    "  substances [WS ...] [--export DATEI]\n"
    "                                      Gefahrstoffverzeichnis aller Bewertungen\n"
    "  profile WS KEY --pdf DATEI [--format NAME.dfd]\n"
    "                                      Profil der Gefährdungen als PDF-Datei\n"
    "  backup --to VERZ [WS ...]           Datensicherung der (genannten) Arbeitssysteme\n"
    "\n"
    "Optionen:\n"
    "  --home VERZ   Programmverzeichnis (Standard: Verzeichnis des Programms oder VELOR_HOME)\n"
    "  --data VERZ   Datenverzeichnis (Standard: aspath der Einstellungsdatei velor.cfg)\n"
    "  --help        Hilfe, auch zu jedem Befehl: velor-cli BEFEHL --help\n"
    "  --version     Programmversion\n"
    "\n"
    "Exit-Status: 0 Erfolg, 1 Befunde von check, 2 falscher Aufruf oder unbekanntes\n"
    "Arbeitssystem bzw. unbekannte Bewertung.\n";

// Returns the help text for one command, or nullptr for an unknown name. For "velor-cli foo
// --help", main then falls through to the dispatch and reports "Unbekannter Befehl" with the
// general help. Names are matched exactly and case-sensitively.
const char* commandHelp(const QString& command)
{
    if (command == u"list")
        return "Aufruf: velor-cli list [--json]\n"
               "Listet die Arbeitssysteme (fünfstellige Verzeichnisse mit Namen) nach Nummer.\n"
               "Spalten: number, name, betrieb, bbereich, abereich, kostenstelle, locked, assessments\n";
    if (command == u"show")
        return "Aufruf: velor-cli show WS [--json]\n"
               "Zeigt ein Arbeitssystem: Werte aus [Arbeitssystem], Texte, Messwerte, Bild,\n"
               "verknüpfte Dateien und Bewertungen.\n";
    if (command == u"assessment")
        return "Aufruf: velor-cli assessment WS KEY [--json] [--working-copy]\n"
               "Zeigt eine Bewertung mit allen Knoten in Baumreihenfolge. --working-copy liest\n"
               "die Arbeitskopien .~tr/.~da, wenn es sie gibt. Mit --json steht das Ergebnis\n"
               "der Leitmerkmalmethode unter \"kim\".\n";
    if (command == u"check")
        return "Aufruf: velor-cli check [WS ...]\n"
               "Prüft das Datenverzeichnis oder die genannten Arbeitssysteme; eine Zeile je Befund\n"
               "(\"WS KEY: Text\"). Ändert nichts. Exit-Status 1, wenn es Befunde gibt.\n";
    if (command == u"pictures")
        return "Aufruf: velor-cli pictures WS KEY [--quality max|high|normal] [--force]\n"
               "Berechnet die Arbeitskopien der Gefährdungsbilder einer Bewertung (Bilder/) aus den\n"
               "Originalen (Bilder/Org/) neu: max = Original, high = 0,5 MPixel, normal = 0,2 MPixel\n"
               "(Standard). Fehlende Originale werden aus der Arbeitskopie ergänzt. Eine Zeile je Bild.\n"
               "Ein gesperrtes Arbeitssystem (gesperrt.flg) wird nur mit --force umgerechnet, ein\n"
               "Archiv nie. Exit-Status 1, wenn nicht alle Bilder umgerechnet wurden.\n";
    if (command == u"protocol")
        return "Aufruf: velor-cli protocol WS KEY [--format DATEI] [--hf DATEI] [--qf DATEI]\n"
               "                          [--only title,rtf,data,kim,flows,report,substances,hazards]\n"
               "                          [--nodes ID,...]\n"
               "Schreibt das Protokoll einer Bewertung als PDF: die Hochformatseiten (Titelseite,\n"
               "externe RTF-Datei, Allgemeine Angaben, Leitmerkmalmethode, Arbeitsabläufe,\n"
               "Bewertung und Maßnahmen) und die Querformatseiten (Gefahrstoffe, Gefährdungen)\n"
               "in zwei Dateien.\n"
               "  --format DATEI  Druckformat (.dfv); Standard: das zuletzt verwendete Druckformat\n"
               "                  (velor.cfg [Report Settings] last), sonst DruckFV/Default.dfv\n"
               "  --hf DATEI      PDF-Datei der Hochformatseiten (Standard: WS/PDF/Protokoll_HF.pdf)\n"
               "  --qf DATEI      PDF-Datei der Querformatseiten (Standard: WS/PDF/Protokoll_QF.pdf)\n"
               "  --only TEILE    nur diese Teile; ohne --only wie der Dialog beim Öffnen: alle Teile,\n"
               "                  Gefahrstoffe nur mit Einträgen, RTF-Datei wie im Druckformat\n"
               "  --nodes IDS     nur die Gefährdungstabelle dieser Knoten (keine Hochformatseiten)\n"
               "Ausgabe: je Datei eine Zeile \"Hochformat|Querformat<TAB>Pfad<TAB>Seiten\".\n"
               "Exit-Status 1, wenn eine Datei nicht geschrieben wurde, 2 bei falschem Aufruf.\n";
    if (command == u"structure")
        return "Aufruf: velor-cli structure (--txt|--xls|--csv) DATEI [--columns AP,BW,BB,AB,KST]\n"
               "Schreibt die Betriebsstruktur (betrieb.skt) mit den zugeordneten Arbeitssystemen\n"
               "(betrieb.amo) des Datenverzeichnisses wie \"Betriebsstruktur dokumentieren\":\n"
               "--txt Textdatei, --xls tabulatorgetrennte Tabelle (Windows-1252, CR LF), --csv\n"
               "UTF-8 mit BOM, \";\" als Trenner. --columns wählt die Spalten Arbeitsplatz (AP),\n"
               "Betrieb / Werk (BW), Betriebsbereich (BB), Arbeitsbereich (AB), Kostenstelle (KST);\n"
               "ohne die Option alle. DATEI - schreibt auf die Standardausgabe. Eine vorhandene\n"
               "Datei wird ersetzt.\n";
    if (command == u"measures")
        return "Aufruf: velor-cli measures WS KEY [--open|--done|--due DATUM [--exact|--later]]\n"
               "                          [--export DATEI] [--working-copy]\n"
               "Listet die Maßnahmen einer Bewertung wie \"Auflistung der Maßnahmen\" mit den\n"
               "Spalten und Einstellungen der .mcd-Datei, tabulatorgetrennt mit Kopfzeile.\n"
               "  --open / --done  nur offene bzw. nur erledigte Maßnahmen\n"
               "  --due DATUM      Wiedervorlage am DATUM (TT.MM.JJJJ) oder früher; mit --exact\n"
               "                   genau an diesem Tag, mit --later an diesem Tag oder später\n"
               "  --export DATEI   schreibt die Tabelle statt auf die Standardausgabe in eine\n"
               "                   Tabellendatei (.xls: Tabulatortext, Windows-1252, CR LF;\n"
               "                   .xlsx: Excel-Arbeitsmappe)\n"
               "  --working-copy   liest die Arbeitskopien .~tr/.~da, wenn es sie gibt\n";
    if (command == u"overview")
        return "Aufruf: velor-cli overview [--selection DATEI.aad] [WS ...]\n"
               "                          [--open|--done|--due DATUM [--exact|--later]] [--export DATEI]\n"
               "Listet die Maßnahmen mehrerer Bewertungen wie die \"Maßnahmen-Übersicht mehrerer\n"
               "Bewertungen\" mit allen 25 Spalten (Bereichsnamen und Feldbreiten aus\n"
               "DruckFV/default.mmd), tabulatorgetrennt mit Kopfzeile. Ohne Auswahl alle Bewertungen,\n"
               "die die Auswahl anzeigt; die gespeicherten Dateien werden gelesen, nie Arbeitskopien.\n"
               "  --selection DATEI  nur die Bewertungen der Auswahldatei (.aad)\n"
               "  WS ...             nur diese Arbeitssysteme (Verzeichnisnamen)\n"
               "  --open / --done    nur offene bzw. nur erledigte Maßnahmen\n"
               "  --due DATUM        Wiedervorlage am DATUM (TT.MM.JJJJ) oder früher; mit --exact\n"
               "                     genau an diesem Tag, mit --later an diesem Tag oder später\n"
               "  --export DATEI     schreibt die Tabelle wie \"Exportieren ...\" (.xls: Tabulatortext,\n"
               "                     Windows-1252, CR LF; .xlsx: Excel-Arbeitsmappe)\n";
    // Only the "list" form of archive is described.
    if (command == u"archive")
        return "Aufruf: velor-cli archive list WS [--json]\n"
               "Listet die Archive (Verzeichnisse \"_\" + fünf Ziffern) eines Arbeitssystems nach Namen.\n"
               "Spalten: Archiv, Kodierung, Beschreibung, Bewertung, Stand, Archiviert am\n";
    if (command == u"substances")
        return "Aufruf: velor-cli substances [WS ...] [--export DATEI]\n"
               "Listet jede gespeicherte Zeile der Gefahrstofftabellen aller Bewertungen der\n"
               "genannten Arbeitssysteme (ohne WS: aller Arbeitssysteme des Datenverzeichnisses):\n"
               "AS-Verzeichnis, Arbeitsplatz, Bewertungs-ID, Beschreibung der Bewertung und die\n"
               "29 Spalten der Tabelle, tabulatorgetrennt. --export schreibt dieselbe Tabelle als\n"
               "\".xls\"-Datei (Windows-1252, jede Zelle gefolgt von einem Tabulator, CR LF).\n";
    if (command == u"profile")
        return "Aufruf: velor-cli profile WS KEY --pdf DATEI [--format NAME.dfd]\n"
               "Schreibt das Profil der Gefährdungen einer Bewertung als PDF-Datei, wie es das\n"
               "Profilfenster druckt: mit den Markierungen (KEY.lmr) und den Druckeinstellungen\n"
               "(KEY.lmd) der Bewertung; Arbeitskopien .~tr/.~da werden gelesen, wenn es sie gibt.\n"
               "  --pdf DATEI     die PDF-Datei (eine vorhandene Datei wird ersetzt)\n"
               "  --format NAME   danach dieses Druckformat (.dfd) aus DruckFV laden\n"
               "PDF-Einstellungen aus DruckFV/profil.cfg [ProfilP_pdf].\n"
               "Ausgabe: eine Zeile \"Profil<TAB>Pfad<TAB>Seiten\". Exit-Status 1, wenn die Ränder\n"
               "keinen Platz lassen oder die Datei nicht geschrieben wurde, 2 bei falschem Aufruf.\n";
    if (command == u"backup")
        return "Aufruf: velor-cli backup --to VERZ [WS ...]\n"
               "Kopiert die genannten Arbeitssysteme (ohne WS: alle des Datenverzeichnisses) wie die\n"
               "\"Datensicherung\" nach VERZ/WS/; eine frühere Sicherung dort wird ergänzt, jede Datei\n"
               "erst unter einem vorläufigen Namen geschrieben und dann umbenannt. Vermerkt den\n"
               "Zeitpunkt in apinfo.dat jedes kopierten Arbeitssystems und in backup.cfg des\n"
               "Datenverzeichnisses. Das Protokoll steht auf der Standardausgabe.\n"
               "VERZ darf nicht im Datenverzeichnis liegen. Exit-Status 1, wenn eine Kopie\n"
               "fehlschlug oder VERZ nicht angelegt werden kann, 2 bei falschem Aufruf.\n";
    return nullptr;
}

// Commands that draw pages measure text with the font database, which needs a GUI
// application (without a display: the offscreen platform).
bool drawsPages(int argc, char** argv)
{
    // argv is scanned before any application object exists, because the application class must be
    // chosen before construction. The value after --home or --data is skipped, so a data directory
    // named "protocol" is not taken as the command. For "--data /x profile …", index 1 is skipped
    // with "/x" and index 3 gives true. Other "--" options are passed over.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--home" || a == "--data") {
            ++i;
            continue;
        }
        if (!a.startsWith("--"))
            return a == "protocol" || a == "profile";
    }
    // No command at all, or --home/--data as the last argument, gives a plain core application.
    return false;
}

} // namespace

// Runs in order: the application object, the UTF-8 streams, global options, command help, the
// program and data paths, then the dispatch. The shared settings from prg() get the program and
// project paths before any command runs.
int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> application;
    if (drawsPages(argc, argv)) {
        // The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so a platform
        // the user chose is kept. It must be set before QGuiApplication is constructed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Both streams write UTF-8 whatever the locale, and every command writes through them via ctx.
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    // The program name is dropped, so args starts at the first option or the command.
    QStringList args = QCoreApplication::arguments().mid(1);
    QString home;
    QString data;
    // Global options are read only before the command; any "--" after the command is left to the
    // command. --help and --version end at once, so in "--version --help" the version wins.
    while (!args.isEmpty() && args.front().startsWith(u"--")) {
        const QString opt = args.takeFirst();
        if (opt == u"--help") {
            out << kHelp;
            return ExitOk;
        }
        if (opt == u"--version") {
            out << "velor-cli " << VELOR_VERSION << "\n";
            return ExitOk;
        }
        // --home and --data take the next argument even if it starts with "--", and make it
        // absolute against the current directory. Without a following argument they fall through
        // to the error below.
        if ((opt == u"--home" || opt == u"--data") && !args.isEmpty()) {
            (opt == u"--home" ? home : data) = QDir(args.takeFirst()).absolutePath();
            continue;
        }
        err << "Unbekannte oder unvollständige Option: " << opt << "\n\n" << kHelp;
        return ExitUsage;
    }
    if (args.isEmpty()) {
        err << kHelp;
        return ExitUsage;
    }
    const QString command = args.takeFirst();
    // --help anywhere after a known command prints only that command's help with ExitOk. For an
    // unknown command the dispatch runs instead.
    if (args.contains(QStringLiteral("--help"))) {
        if (const char* h = commandHelp(command)) {
            out << h;
            return ExitOk;
        }
    }

    TPrgSettings& s = prg();
    // An explicit home is passed through Path::dir. Otherwise the program directory is derived
    // from the executable's path.
    s.prgpfad = home.isEmpty() ? ProgramDirectoryFor(QCoreApplication::applicationFilePath()) : Path::dir(home);
    if (data.isEmpty()) {
        // The data root as the desktop program reads it from its settings file.
        const IniFile cfg(Path::join(s.prgpfad, QStringLiteral("velor.cfg")));
        data = UsableDirectoryValue(cfg.readString(QStringLiteral("PathSettings"), QStringLiteral("aspath")));
        if (data.isEmpty())
            data = s.prgpfad + QStringLiteral("daten/");
    }
    // The data root is stored in the shared settings as well as handed to the context, so core
    // code that reads prg() sees the same root.
    s.projektpfad = Path::dir(data);

    // Each command reads its remaining arguments and writes its output through this context.
    CliContext ctx{s.prgpfad, s.projektpfad, args, out, err};
    // ExitUsage stays the result when no command matches.
    int rc = ExitUsage;
    if (command == u"list")
        rc = runList(ctx);
    else if (command == u"show")
        rc = runShow(ctx);
    else if (command == u"assessment")
        rc = runAssessment(ctx);
    else if (command == u"check")
        rc = runCheck(ctx);
    else if (command == u"pictures")
        rc = runPictures(ctx);
    else if (command == u"protocol")
        rc = runProtocol(ctx);
    else if (command == u"structure")
        rc = runStructure(ctx);
    else if (command == u"measures")
        rc = runMeasures(ctx);
    else if (command == u"archive")
        rc = runArchive(ctx);
    else if (command == u"substances")
        rc = runSubstances(ctx);
    else if (command == u"profile")
        rc = runProfile(ctx);
    else if (command == u"overview")
        rc = runOverview(ctx);
    else if (command == u"backup")
        rc = runBackup(ctx);
    else
        err << "Unbekannter Befehl: " << command << "\n\n" << kHelp;
    // Every path after the global options, an unknown command included, passes through ctx.finish,
    // which decides the final status. stderr is flushed explicitly before main returns.
    rc = ctx.finish(rc);
    err.flush();
    return rc;
}
