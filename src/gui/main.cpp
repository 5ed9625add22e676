#include "gui/common/ErrorGuard.h"
#include "gui/common/WidgetServices.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    velor::VelorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELOR"));
    QApplication::setApplicationDisplayName(QStringLiteral("VELOR"));
    velor::WidgetServices widgetServices;
    velor::installServices(&widgetServices);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VELOR"));
    window.show();
    return app.exec();
}
