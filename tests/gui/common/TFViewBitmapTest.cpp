/*
 * Tests the picture preview window TFViewBitmap. It loads the file named in bitmapdatei when shown
 * and reports that path in the first status bar label. The image goes into a PicturePanel whose
 * shown rectangle follows FitPictureRect after each resize. A missing file, a broken file or an
 * empty name leaves the panel without an image.
 */
#include "gui/common/TFViewBitmap.h"

#include "ScriptedServices.h"
#include "TempDir.h"
#include "gui/common/PicturePanel.h"
#include "picture/Jpeg.h"
#include "picture/PictureFit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace velor;
using velor::test::ScriptedServices;
using velor::test::TempDir;

TEST(TFViewBitmap, ShowsAndRefitsWithoutReloading)
{
    ScriptedServices script;
    TempDir t;
    QImage img(400, 300, QImage::Format_RGB888);
    img.fill(Qt::darkCyan);
    // The file is saved under an upper-case name and opened under a lower-case one; the image must
    // still load at 400 by 300.
    ASSERT_TRUE(SaveBitmapAsJpeg(img, t.path(), QStringLiteral("BILD.JPG"), 80));

    TFViewBitmap view;
    view.bitmapdatei = t.file(QStringLiteral("bild.jpg"));
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("VELOR - Bildvorschau"));
    const auto labels = view.StatusBar1->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Bildatei: ") + t.file(QStringLiteral("bild.jpg")));
    ASSERT_EQ(view.PanelBild->image().size(), QSize(400, 300));
    // An unchanged cache key across resizes shows that the file is not read again; only the fit
    // rectangle is recomputed.
    const qint64 key = view.PanelBild->image().cacheKey();

    for (const QSize& size : {QSize(300, 500), QSize(900, 400)}) {
        view.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(view.PanelBild->shownRect(), FitPictureRect(QSize(400, 300), view.PanelBild->size()));
        EXPECT_EQ(view.PanelBild->image().cacheKey(), key);
    }
    view.BtnSchliessen->click();
    EXPECT_FALSE(view.isVisible());
}

TEST(TFViewBitmap, MissingOrBrokenFilesLeaveThePanelEmpty)
{
    ScriptedServices script;
    TempDir t;
    t.write(QStringLiteral("kaputt.jpg"), "kein Bild");
    // The empty QString covers a window shown with no file name set at all.
    for (const QString& name : {QStringLiteral("fehlt.jpg"), QStringLiteral("kaputt.jpg"), QString()}) {
        TFViewBitmap view;
        view.bitmapdatei = name.isEmpty() ? QString() : t.file(name);
        view.show();
        EXPECT_TRUE(view.PanelBild->image().isNull());
        EXPECT_TRUE(view.PanelBild->shownRect().isEmpty());
        view.close();
    }
}
