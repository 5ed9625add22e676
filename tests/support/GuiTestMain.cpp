// Test entry for widget tests: one QApplication on the offscreen platform.
#include "text/DocumentFormat.h"
#include "text/RtfDocumentFormat.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program installs its rich-text format at start; so do the widget tests.
    velor::installRichTextFormat(&velor::rtfDocumentFormat());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
