/*
 * Checks that documentText, documentPlainText and plainTextFormat map only line and paragraph
 * breaks and leave non-breaking spaces as they are. documentText uses "\n", documentPlainText uses
 * "\r\n", and save writes Windows-1252 bytes. A file that is loaded and saved unchanged must come
 * back with the same bytes.
 */
#include "text/DocumentFormat.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace velor;

TEST(DocumentFormatTest, NonBreakingSpacesSurviveOnlyLineBreaksAreMapped)
{
    const QString nbsp(QChar::Nbsp);
    QTextDocument doc;
    doc.setPlainText("85" + nbsp + "dB(A)\nz." + nbsp + "B.");
    // A soft line break (Shift+Enter) inside the second paragraph.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    // QChar::LineSeparator is the soft line break; each form of the text below shows it as an
    // ordinary line break.
    c.insertText(QString(QChar::LineSeparator) + "Ende");

    EXPECT_EQ(documentText(doc), "85" + nbsp + "dB(A)\nz." + nbsp + "B.\nEnde");
    EXPECT_EQ(documentPlainText(doc), "85" + nbsp + "dB(A)\r\nz." + nbsp + "B.\r\nEnde");
    // The non-breaking space is saved as the single byte 0xA0, and both kinds of break are saved
    // as CRLF.
    EXPECT_EQ(plainTextFormat().save(doc), QByteArray("85\xA0"
                                                      "dB(A)\r\nz.\xA0"
                                                      "B.\r\nEnde"));

    // Loading and saving an untouched file gives the same bytes.
    const QByteArray file("Ma\xDF\xA0"
                          "1\r\n\r\nzwei");
    QTextDocument loaded;
    plainTextFormat().load(loaded, file);
    EXPECT_EQ(plainTextFormat().save(loaded), file);
}
