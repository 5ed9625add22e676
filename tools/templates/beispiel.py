"""The sample work system "Beispiel: Werkstatt": a maintenance workshop with one rated
assessment (method 0) built on the general template. Called by make_templates.py."""
import datetime
import os
import subprocess

KEY = "1B6B2C40"
OVERVIEW = "1b6b2c41.jpg"
DRILL = "1b6b2c42.jpg"


def day_number(text):
    d = datetime.datetime.strptime(text, "%d.%m.%Y").date()
    return (d - datetime.date(1899, 12, 30)).days


def line_list(section, text, count="Lines", item="Line"):
    lines = text.split("\n")
    out = ["[%s]" % section]
    out += ["%s%d=%s" % (item, i + 1, l) for i, l in enumerate(lines)]
    out.append("%s=%d" % (count, len(lines)))
    return out


APINFO_TEXTS = {
    "APDMemoAufgabe": "Instandhaltung und Reparatur der Produktionsanlagen des Werkes.\n"
                      "Anfertigen von Halterungen, Schutzgittern und Ersatzteilen aus Stahlblech und Profilen.\n"
                      "Bohren, Drehen, Sägen, Schleifen und MAG-Schweißen; Störungseinsätze an den Anlagen.",
    "APDMemoArbStoffe": "Stahl, Edelstahl und Aluminium als Blech, Rohr und Profil.\n"
                        "Kühlschmierstoff (wassergemischt), Schneidöl, Kaltreiniger, Schmierfette.\n"
                        "Schutzgas (Argon/CO2-Gemisch) in Flaschen.",
    "APDMemoArbAnweisungen": "Betriebsanweisungen für Säulenbohrmaschine, Drehmaschine, Winkelschleifer und Schweißgerät hängen an den Maschinen aus.\n"
                             "Feuerarbeiten außerhalb der Werkstatt nur mit Erlaubnisschein.",
    "APDMemoBemerkungen": "Dieses Arbeitssystem ist ein Beispiel. Es zeigt, wie eine fertige Gefährdungsbeurteilung aussieht, "
                          "und kann gefahrlos geändert oder gelöscht werden.",
    "APDMemoVorgaenge": "Wartung nach Plan, Störungsbeseitigung auf Abruf, Anfertigung von Einzelteilen.",
}


# Ratings by caption: (zeile, spalte) of method 0, or the code "ignoriert" / "markiert".
# Optional: description of the hazard and a measure.
RATINGS = {
    "Ungeschützt bewegte Maschinenteile": dict(
        z=3, s=4,
        gef="Säulenbohrmaschine: Bohrfutter und Spindel sind beim Wechseln der Werkstücke frei zugänglich.\n"
            "Drehmaschine: Futterschutz vorhanden, wird aber bei kurzen Arbeiten hochgeklappt.",
        bild=DRILL,
        m=dict(MTe=1, MOrg=1, UntThema=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)",
               MPruefer="Frau Berger (Fachkraft für Arbeitssicherheit)",
               MFestlegen="30.11.2026", MDurchfuehren="31.01.2027", MWiedervorlage="01.02.2027",
               MBeschr="Bohrfutterschutz mit Positionsschalter an der Säulenbohrmaschine nachrüsten.\n"
                       "Verbot von Handschuhen an drehenden Teilen in die Betriebsanweisung aufnehmen und unterweisen.",
               MAnmerkung="Angebot für den Bohrfutterschutz liegt vor.")),
    "Teile mit gefährlichen Oberflächen": dict(
        z=4, s=3,
        gef="Scharfkantige Blechzuschnitte und Grat an gesägten Profilen.",
        m=dict(MTe=1, MPer=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)", MPruefer="Herr Albers (Werkstattmeister)",
               MFestlegen="15.09.2026", MDurchfuehren="30.09.2026", MGeprueft="15.10.2026", MErledigt=1,
               MBeschr="Schnittschutzhandschuhe (Stufe C) beschafft; Teile werden direkt nach dem Sägen entgratet.")),
    "Bewegte Transportmittel und Arbeitsmittel": dict(
        z=2, s=4,
        gef="Der Gabelstapler des Lagers durchfährt die Werkstatt auf dem Weg zur Ladestation.",
        m=dict(MOrg=1,
               MVerantwortlich="Frau Kühn (Leiterin Instandhaltung)",
               MPruefer="Frau Berger (Fachkraft für Arbeitssicherheit)",
               MFestlegen="31.12.2026", MDurchfuehren="31.03.2027", MWiedervorlage="01.04.2027",
               MBeschr="Fahrweg gelb markieren und von den Arbeitsplätzen trennen; Schrittgeschwindigkeit anordnen.")),
    "Unkontrolliert bewegte Teile": dict(
        z=3, s=3,
        gef="Funken und Bruchstücke beim Trennschleifen; Schleifstaub.",
        m=dict(MPer=1, UntThema=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)", MPruefer="Herr Albers (Werkstattmeister)",
               MFestlegen="15.09.2026", MDurchfuehren="15.09.2026", MGeprueft="01.10.2026", MErledigt=1,
               MBeschr="Schutzbrille beim Schleifen ist Pflicht; Schleifscheiben nur mit Freigabedatum verwenden.")),
    "Sturz, Ausrutschen, Stolpern, Umknicken": dict(
        z=5, s=3,
        gef="Kühlschmierstoff tropft an der Drehmaschine auf den Boden.\nDruckluftschläuche liegen quer über dem Gang.",
        m=dict(MTe=1, MOrg=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)",
               MPruefer="Frau Berger (Fachkraft für Arbeitssicherheit)",
               MFestlegen="30.11.2026", MDurchfuehren="15.12.2026", MWiedervorlage="16.12.2026",
               MBeschr="Auffangwanne unter der Drehmaschine; Bindemittel bereitstellen.\n"
                       "Schlauchaufroller an der Decke montieren.")),
    "Absturz": dict(z=1, s=4, gef="Entnahme von Material aus dem oberen Regalfach mit einer Anlegeleiter."),
    "Elektrischer Schlag": dict(
        z=2, s=5,
        gef="Zahlreiche ortsveränderliche Geräte (Bohrmaschinen, Winkelschleifer, Verlängerungsleitungen).",
        m=dict(MTe=1, MOrg=1,
               MVerantwortlich="Herr Yilmaz (Elektrofachkraft)", MPruefer="Frau Kühn (Leiterin Instandhaltung)",
               MFestlegen="01.09.2026", MDurchfuehren="30.09.2026", MGeprueft="02.10.2026", MErledigt=1,
               MWiedervorlage="01.10.2027",
               MBeschr="Wiederkehrende Prüfung aller ortsveränderlichen Geräte jährlich; Prüfplaketten.")),
    "Lichtbögen": dict(code="ignoriert"),
    "Elektrostatische Aufladungen": dict(z=1, s=1),
    "Hautkontakt mit Gefahrstoffen": dict(
        z=4, s=3,
        gef="Kontakt mit wassergemischtem Kühlschmierstoff und Kaltreiniger beim Reinigen der Teile.",
        m=dict(MPer=1, MOrg=1, UntThema=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)", MPruefer="Dr. Hansen (Betriebsarzt)",
               MFestlegen="30.11.2026", MDurchfuehren="31.12.2026",
               MBeschr="Hautschutzplan aushängen; Hautschutz-, Reinigungs- und Pflegemittel am Waschplatz.\n"
                       "Chemikalienschutzhandschuhe aus Nitril für Reinigungsarbeiten.")),
    "Einatmen von Gefahrstoffen": dict(
        z=3, s=4,
        gef="Schweißrauch beim MAG-Schweißen am Schweißtisch; keine Absaugung vorhanden.",
        m=dict(MTe=1,
               MVerantwortlich="Frau Kühn (Leiterin Instandhaltung)",
               MPruefer="Frau Berger (Fachkraft für Arbeitssicherheit)",
               MFestlegen="31.10.2026", MDurchfuehren="31.03.2027", MWiedervorlage="01.04.2027",
               MBeschr="Mitgeführte Absaugung am Schweißtisch beschaffen und installieren.",
               MAnmerkung="Haushaltsmittel für 2027 beantragt.")),
    "Verschlucken von Gefahrstoffen": dict(z=1, s=2),
    "Unkontrollierte chemische Reaktionen": dict(z=1, s=3),
    "Infektionsgefährdung": dict(code="ignoriert"),
    "Sensibilisierende und toxische Wirkungen": dict(z=2, s=3, gef="Keimbelastung des Kühlschmierstoffs bei langen Standzeiten."),
    "Brennbare Feststoffe, Flüssigkeiten und Gase": dict(
        z=3, s=4,
        gef="Ölige Putzlappen in offenen Kartons neben dem Schweißplatz.",
        m=dict(MOrg=1, MTe=1,
               MVerantwortlich="Herr Albers (Werkstattmeister)", MPruefer="Herr Albers (Werkstattmeister)",
               MFestlegen="15.09.2026", MDurchfuehren="20.09.2026", MGeprueft="21.09.2026", MErledigt=1,
               MBeschr="Selbstschließende Metallbehälter für Putzlappen aufgestellt.")),
    "Explosionsfähige Atmosphäre": dict(code="markiert", gef="Noch zu klären: Wasserstoff an der Ladestation des Gabelstaplers."),
    "Explosivstoffe und Druckbehälter": dict(z=2, s=4, gef="Schutzgasflaschen am Schweißgerät."),
    "Heiße Medien und Oberflächen": dict(z=3, s=3, gef="Heiße Schweißteile und Späne."),
    "Kalte Medien und Oberflächen": dict(code="ignoriert"),
    "Lärm": dict(
        z=4, s=4,
        gef="Orientierende Messung: 86 dB(A) beim Richten und Schleifen, 82 dB(A) im übrigen Betrieb.",
        m=dict(MTe=1, MPer=1, MOrg=1, UntThema=1,
               MVerantwortlich="Frau Kühn (Leiterin Instandhaltung)", MPruefer="Dr. Hansen (Betriebsarzt)",
               MFestlegen="31.10.2026", MDurchfuehren="31.12.2026", MWiedervorlage="15.01.2027",
               MBeschr="Lärmbereich kennzeichnen; Gehörschutz mit Otoplastiken anbieten.\n"
                       "Arbeitsmedizinische Vorsorge veranlassen; Richtplatte mit Dämmung belegen.")),
    "Hand-Arm-Vibrationen": dict(z=2, s=3),
    "Ganzkörper-Vibrationen": dict(code="ignoriert"),
    "Optische Strahlung (UV, Infrarot, Laser)": dict(
        z=3, s=3, gef="Schweißlichtbogen; Kollegen an der Werkbank gegenüber werden geblendet.",
        m=dict(MTe=1, MVerantwortlich="Herr Albers (Werkstattmeister)",
               MPruefer="Herr Albers (Werkstattmeister)",
               MFestlegen="30.11.2026", MDurchfuehren="31.12.2026",
               MBeschr="Schweißschutzvorhang um den Schweißtisch.")),
    "Ionisierende Strahlung": dict(code="ignoriert"),
    "Elektromagnetische Felder": dict(z=1, s=1),
    "Unter- oder Überdruck": dict(code="ignoriert"),
    "Klima": dict(z=4, s=2, gef="Im Winter zieht es am Rolltor."),
    "Beleuchtung": dict(z=5, s=2, gef="Gemessen 280 lx an der Werkbank."),
    "Raumbedarf und Bewegungsflächen": dict(z=5, s=2),
    "Verkehrswege, Flucht- und Rettungswege": dict(
        z=1, s=5, gef="Der Notausgang zum Hof war bei der Begehung durch Paletten verstellt.",
        m=dict(MOrg=1, MVerantwortlich="Herr Albers (Werkstattmeister)",
               MPruefer="Frau Berger (Fachkraft für Arbeitssicherheit)",
               MFestlegen="14.09.2026", MDurchfuehren="14.09.2026", MGeprueft="14.09.2026", MErledigt=1,
               MBeschr="Paletten entfernt; Sperrfläche vor dem Notausgang markiert.")),
    "Arbeitsplatzgestaltung": dict(z=4, s=2),
    "Enge Räume und Sauerstoffmangel": dict(code="ignoriert"),
    "Heben, Halten und Tragen": dict(z=3, s=3, gef="Heben von Getriebeteilen und Motoren bis 30 kg."),
    "Ziehen und Schieben": dict(z=2, s=2),
    "Zwangshaltungen": dict(z=2, s=3, gef="Arbeiten über Kopf und im Knien an den Anlagen."),
    "Repetitive Tätigkeiten": dict(z=1, s=2),
    "Steigen, Klettern und Gehen": dict(z=1, s=2),
    "Arbeitsinhalt und Arbeitsaufgabe": dict(z=5, s=1),
    "Arbeitsorganisation": dict(z=3, s=3, gef="Rufbereitschaft am Wochenende; Störungseinsätze unter Zeitdruck."),
    "Soziale Beziehungen": dict(z=5, s=1),
    "Alleinarbeit": dict(z=2, s=4, gef="Reparaturen am Wochenende durch eine Person."),
    "Gefährdung durch Menschen": dict(code="ignoriert"),
    "Gefährdung durch Tiere und Pflanzen": dict(code="ignoriert"),
    # "Belastung durch persönliche Schutzausrüstung" stays unrated: the tree shows a folder
    # that is only partly rated.
}

CODES = {"ignoriert": -3, "markiert": -2}
BOOLS = ("MTe", "MOrg", "MPer", "MZus1", "MZus2", "MZus3", "UntThema")
TEXTS = ("MVerantwortlich", "MPruefer", "MFestlegen", "MDurchfuehren", "MGeprueft")


def rating_lines(node_id, r):
    out = ["[%d]" % node_id]
    if "gef" in r:
        lines = r["gef"].split("\n")
        out += ["GefBeschr%d=%s" % (i + 1, l) for i, l in enumerate(lines)]
        out.append("GefBeschrlines=%d" % len(lines))
    if "bild" in r:
        out += ["bilddatei=" + r["bild"], "orgbilddatei=" + r["bild"]]
    m = r.get("m", {})
    out += ["%s=%d" % (k, m.get(k, 0)) for k in BOOLS]
    out += ["%s=%s" % (k, m.get(k, "")) for k in TEXTS]
    out.append("MErledigt=%d" % m.get("MErledigt", 0))
    out.append("MWiedervorlage=%d" % (day_number(m["MWiedervorlage"]) if "MWiedervorlage" in m else 0))
    for prefix in ("MBeschr", "MAnmerkung"):
        if prefix in m:
            lines = m[prefix].split("\n")
            out += ["%s%d=%s" % (prefix, i + 1, l) for i, l in enumerate(lines)]
            out.append("%slines=%d" % (prefix, len(lines)))
    if "code" in r:
        code = CODES[r["code"]]
        out += ["zeile=-1", "spalte=%d" % code, "severity=%d" % code, "likelihood=-1"]
    else:
        out += ["zeile=%d" % r["z"], "spalte=%d" % r["s"], "severity=-1", "likelihood=-1"]
    return out


def draw(path, commands, size="800x600"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["convert", "-size", size, "xc:#d9d4c7"] + commands +
                   ["-quality", "85", "-strip", path], check=True)


def pictures(target):
    overview = [
        # wall, floor, window
        "-fill", "#b8b2a3", "-draw", "rectangle 0,380 800,600",
        "-fill", "#a7c7dc", "-draw", "rectangle 520,60 760,220",
        "-stroke", "#6b6b6b", "-strokewidth", "6", "-draw", "line 640,60 640,220",
        "-stroke", "none",
        # walkway marking
        "-fill", "#e5c100", "-draw", "polygon 0,500 800,470 800,485 0,515",
        # shelf
        "-fill", "#5a6f8a", "-draw", "rectangle 30,120 200,390",
        "-fill", "#d9d4c7", "-draw", "rectangle 42,135 188,210",
        "-fill", "#d9d4c7", "-draw", "rectangle 42,225 188,300",
        "-fill", "#c0392b", "-draw", "rectangle 55,175 95,210",
        "-fill", "#7f8c8d", "-draw", "rectangle 110,265 175,300",
        # workbench with vice
        "-fill", "#8b5a2b", "-draw", "rectangle 240,300 500,330",
        "-fill", "#4d4d4d", "-draw", "rectangle 255,330 270,420",
        "-fill", "#4d4d4d", "-draw", "rectangle 470,330 485,420",
        "-fill", "#2f4f6f", "-draw", "rectangle 300,270 350,300",
        "-fill", "#2f4f6f", "-draw", "rectangle 290,255 360,270",
        # drill press
        "-fill", "#2e7d32", "-draw", "rectangle 600,230 625,440",
        "-fill", "#2e7d32", "-draw", "rectangle 570,230 690,280",
        "-fill", "#9e9e9e", "-draw", "rectangle 640,280 650,330",
        "-fill", "#2e7d32", "-draw", "rectangle 575,440 700,455",
        "-fill", "#555555", "-draw", "rectangle 590,360 690,372",
        # caption
        "-fill", "#222222", "-pointsize", "26", "-draw", "text 24,50 'Beispiel: Werkstatt'",
        "-pointsize", "16", "-draw", "text 24,78 'Werkbank, Säulenbohrmaschine, Regal, Fahrweg'",
    ]
    drill = [
        "-fill", "#b8b2a3", "-draw", "rectangle 0,420 800,600",
        "-fill", "#2e7d32", "-draw", "rectangle 330,80 420,560",
        "-fill", "#2e7d32", "-draw", "rectangle 250,80 600,190",
        "-fill", "#9e9e9e", "-draw", "rectangle 470,190 500,290",
        "-fill", "#707070", "-draw", "polygon 455,290 515,290 500,330 470,330",
        "-stroke", "#c62828", "-strokewidth", "5", "-fill", "none", "-draw", "circle 485,290 485,370",
        "-stroke", "none",
        "-fill", "#555555", "-draw", "rectangle 380,380 640,400",
        "-fill", "#c62828", "-pointsize", "22", "-draw", "text 575,300 'frei zugänglich'",
        "-fill", "#222222", "-pointsize", "24", "-draw", "text 24,40 'Säulenbohrmaschine: Bohrfutter ohne Schutz'",
    ]
    for sub in ("Bilder", os.path.join("Bilder", "Org")):
        draw(os.path.join(target, sub, OVERVIEW), overview)
        draw(os.path.join(target, sub, DRILL), drill)


def build(target, nodes, tree, write_text):
    captions = {n.caption: n for n in nodes}
    unknown = set(RATINGS) - set(captions)
    if unknown:
        raise SystemExit("sample names unknown hazards: %s" % sorted(unknown))
    apinfo = ["[Arbeitssystem]", "APlatz=Beispiel: Werkstatt", "Betrieb=Musterwerk Nord",
              "BBereich=Technik", "ABereich=Instandhaltungswerkstatt", "Kostenstelle=4210",
              "Beschaffenheit=Mechanische Werkstatt mit Schweißplatz",
              "[Bild]", "OrgDatei=" + OVERVIEW, "Datei=" + OVERVIEW,
              "[Messwerte]", "LaermK=", "LaermM=86", "LichtK=", "LichtM=280", "TT=19", "LG=0,3", "RLF=45"]
    for section, text in APINFO_TEXTS.items():
        apinfo += line_list(section, text)
    write_text(os.path.join(target, "apinfo.dat"), apinfo)
    write_text(os.path.join(target, "Verantw.txt"),
               ["Herr Albers (Werkstattmeister)", "Frau Kühn (Leiterin Instandhaltung)",
                "Herr Yilmaz (Elektrofachkraft)"])
    write_text(os.path.join(target, "Pruefer.txt"),
               ["Frau Berger (Fachkraft für Arbeitssicherheit)", "Dr. Hansen (Betriebsarzt)",
                "Frau Kühn (Leiterin Instandhaltung)", "Herr Albers (Werkstattmeister)"])
    write_text(os.path.join(target, "Vorgaenge.txt"),
               ["Arbeitsabläufe in der Instandhaltungswerkstatt", "",
                "1. Störungsmeldung aus der Produktion annehmen und Einsatz planen.",
                "2. Anlage freischalten und gegen Wiedereinschalten sichern.",
                "3. Teile ausbauen, in der Werkstatt instand setzen oder neu anfertigen.",
                "4. Einbau, Funktionsprüfung, Freigabe an die Produktion."])
    write_text(os.path.join(target, KEY + ".tre"), tree)
    dat = ["[Kopfdaten]", "datum=14.09.2026", "beschreibung=Erstbeurteilung Werkstatt",
           "MZusatz1=Unterweisung", "MZusatz2=(unbelegt)", "MZusatz3=(unbelegt)", "Bewertung=0",
           "[Ansicht]", "ErlHoehe=200"]
    for caption, r in RATINGS.items():
        dat += rating_lines(captions[caption].id, r)
    write_text(os.path.join(target, KEY + ".dat"), dat)
    bew = []
    bew += line_list("BewMemoErgebnisse",
                     "Die Werkstatt ist insgesamt ordentlich ausgestattet. Handlungsbedarf besteht vor allem "
                     "bei Lärm, Schweißrauch und der Sicherung der Säulenbohrmaschine.")
    bew += line_list("BewMemoUnterweisungen",
                     "Betriebsanweisungen der Maschinen\nGehörschutz und Lärmbereich\nHautschutzplan\n"
                     "Verhalten im Brandfall, Fluchtwege")
    bew += line_list("BewMemoPSA", "Sicherheitsschuhe S3\nSchutzbrille\nGehörschutz\nSchweißerschutzausrüstung")
    write_text(os.path.join(target, KEY + ".bew"), bew)
    pictures(target)
    print("Beispiel: %d ratings" % len(RATINGS))
