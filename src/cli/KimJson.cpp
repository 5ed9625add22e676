/*
 * Reads one assessment data file through ReadHUTdaten and writes it as one JSON object. The key
 * order is fixed: inputs, texts, points, sums, complete, scores, ranges, classification, remarks.
 * menWomen writes each pair of values for men and women as a nested object.
 */
#include "cli/KimJson.h"

#include "cli/JsonWriter.h"
#include "special/LasiFile.h"

namespace velor::cli {
namespace {

// When present is false, both fields are written as null. The keys are never dropped, so the
// object keeps the same shape.
void menWomen(JsonWriter& j, const char* name, int m, int f, bool present)
{
    j.key(name);
    j.beginObject();
    j.key("maenner");
    if (present)
        j.value(m);
    else
        j.null();
    j.key("frauen");
    if (present)
        j.value(f);
    else
        j.null();
    j.endObject();
}

} // namespace

void writeKimJson(JsonWriter& j, const QString& datFile)
{
    // The file is read on every call. The writer must be where a value may go: at top level, in an
    // array, or after a key.
    const THutDaten d = ReadHUTdaten(datFile);
    const TLasiEingabe& in = d.eingabe;
    const TLasiErgebnis& r = d.ergebnis;
    j.beginObject();
    j.key("inputs");
    j.beginObject();
    j.field("zw1", in.zw1);
    j.field("zw2", in.zw2);
    j.field("zw3", in.zw3);
    j.field("last", in.last);
    j.field("aufschlag", in.aufschlag);
    j.field("haltung", in.haltung);
    j.field("ausf", in.ausf);
    j.endObject();
    j.key("texts");
    j.beginObject();
    j.field("zw1", d.zeitText[0]);
    j.field("zw2", d.zeitText[1]);
    j.field("zw3", d.zeitText[2]);
    j.field("last", d.lastText);
    j.field("ausf", d.ausfText);
    j.endObject();
    j.key("points");
    j.beginObject();
    j.field("zeit", r.zeit);
    j.field("lastMaenner", r.lastM);
    j.field("lastFrauen", r.lastF);
    j.field("haltung", r.haltung);
    j.field("ausf", r.ausf);
    j.endObject();
    // Sums are always written as numbers. Scores and ranges become null while vollstaendig is
    // false.
    menWomen(j, "sums", r.summeM, r.summeF, true);
    j.field("complete", r.vollstaendig);
    menWomen(j, "scores", r.punktwertM, r.punktwertF, r.vollstaendig);
    menWomen(j, "ranges", r.bereichM, r.bereichF, r.vollstaendig);
    j.key("classification");
    j.beginObject();
    j.field("maenner", d.bereichTextM);
    j.field("frauen", d.bereichTextF);
    j.endObject();
    j.field("remarks", d.bemerkungen);
    j.endObject();
}

} // namespace velor::cli
