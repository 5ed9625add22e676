#include "report/profile/ProfilePrint.h"

#include "report/ReportCanvas.h"

namespace velor::report {

TProfilPrintInput ProfilePrintInputFrom(const TProfil& profil, const TProfilDruck& druck,
                                        const QString& apinfoPath, const QString& logoDir)
{
    Q_UNUSED(apinfoPath);
    TProfilPrintInput in;
    in.druck = druck;
    in.faktoren = profil.FaktorenListe;
    in.bewertungen = profil.Bewertungsliste;
    in.maxwerte = profil.MaxListe;
    in.gkText = profil.gkText;
    in.header = profil.header;
    in.method = profil.method;
    in.logoDir = logoDir;
    FillDistributionChart(in.chart, profil.method, profil.BewVerteilung);
    return in;
}

int ProfileRowFontSize(double room, int rows)
{
    Q_UNUSED(room);
    Q_UNUSED(rows);
    return 10;
}

QString ProfilePrintRefusal(const TProfilPrintInput& in)
{
    Q_UNUSED(in);
    return QString();
}

TProfilPrintLayout PrintProfilePage(ReportCanvas& canvas, const TProfilPrintInput& in)
{
    Q_UNUSED(canvas);
    Q_UNUSED(in);
    return {};
}

} // namespace velor::report
