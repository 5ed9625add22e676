#include "gui/app/TFInfo.h"
#include "gui/app/TFMain.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/WidgetServices.h"
#include "text/DocumentFormat.h"
#include "text/RtfDocumentFormat.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    velor::VelorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELOR"));
    QApplication::setApplicationDisplayName(QStringLiteral("VELOR"));
    // The desktop matches the windows to the menu entry velor.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("velor"));
    QIcon icon;
    for (const int side : {16, 32, 48, 256})
        icon.addPixmap(QPixmap::fromImage(velor::programIcon(side)));
    QApplication::setWindowIcon(icon);
    velor::WidgetServices widgetServices;
    velor::installServices(&widgetServices);
    velor::installRichTextFormat(&velor::rtfDocumentFormat());

    // The interface is German whatever the system's language, Qt's own dialogs (file and
    // print dialogs, context menus) included, when Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    // The info window is created once and only shown and hidden afterwards.
    velor::TFInfo info;
    auto* mainWindow = new velor::TFMain(QCoreApplication::applicationFilePath(),
                                         QCoreApplication::arguments().mid(1), &info);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    info.show();
    const int result = app.exec();
    velor::installServices(nullptr);
    return result;
}
