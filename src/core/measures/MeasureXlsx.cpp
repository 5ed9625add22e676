/*
 * Writes a MeasureTable to an .xlsx workbook through libxlsxwriter when the build has it;
 * otherwise both functions only report that no workbook can be written. The workbook goes into a
 * temporary file beside the target, and the target is touched only by the final Fs::replaceFile.
 * Each cell is typed by the table's cellKind: date texts become day numbers shown as dd.mm.yyyy,
 * number texts become numeric cells, and anything else is written as a string.
 */
#include "measures/MeasureXlsx.h"

#include "app/LooseParsing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QTemporaryFile>

#ifdef VELOR_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace velor {

#ifdef VELOR_HAVE_XLSXWRITER

bool MeasureXlsxAvailable()
{
    return true;
}

bool WriteMeasuresXlsx(const QString& path, const MeasureTable& table, QString* errorText)
{
    const QString target = Fs::resolve(path);
    QTemporaryFile temp(
        Path::join(Path::directoryOf(target), QStringLiteral(".velor-xlsx-XXXXXX")));
    if (!temp.open()) {
        if (errorText)
            *errorText = temp.errorString();
        return false;
    }
    // The name is taken before closing so libxlsxwriter can write the file by its own path.
    // QTemporaryFile still deletes it on every early return below, because auto-removal stays on
    // until the workbook is closed.
    const QByteArray tempName = temp.fileName().toLocal8Bit();
    temp.close();

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book) {
        if (errorText)
            *errorText = QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Maßnahmen");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_bg_color(bold, 0xD9D9D9);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    format_set_align(date, LXW_ALIGN_CENTER);

    const auto columns = static_cast<lxw_col_t>(table.columns.size());
    for (lxw_col_t c = 0; c < columns; ++c) {
        const QByteArray caption = table.captions.value(static_cast<qsizetype>(c)).toUtf8();
        worksheet_write_string(sheet, 0, c, caption.constData(), bold);
        const int kind = table.cellKind(c);
        // Long-text columns get width 40, the "Pos." column (column number below 0) width 6, and
        // every other column width 16.
        const double width = kind == CellLongText ? 40 : table.columns[c] < 0 ? 6 : 16;
        worksheet_set_column(sheet, c, c, width, nullptr);
    }
    lxw_row_t row = 1;
    for (const QStringList& cells : table.rows) {
        for (lxw_col_t c = 0; c < columns && c < static_cast<lxw_col_t>(cells.size()); ++c) {
            const QString& text = cells[static_cast<qsizetype>(c)];
            // Empty texts and empty date masks leave the cell blank rather than writing an empty
            // string.
            if (text.isEmpty() || IsEmptyDateMask(text))
                continue;
            const int kind = table.cellKind(c);
            if (kind == CellDate) {
                // A date text whose day number is not above 0 is not returned here; it falls
                // through and is written as a string.
                if (const int day = DateTextToDayNumber(text.trimmed()); day > 0) {
                    worksheet_write_number(sheet, row, c, day, date);
                    continue;
                }
            }
            // A number text that does not parse as an int is written as a string, as it was shown.
            if (kind == CellNumber) {
                bool ok = false;
                const int n = text.toInt(&ok);
                if (ok) {
                    worksheet_write_number(sheet, row, c, n, nullptr);
                    continue;
                }
            }
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(sheet, row, c, utf8.constData(), nullptr);
        }
        ++row;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // `row` is one past the last data row, so the filter spans the header and every written row;
    // with no rows it covers the header alone.
    if (columns > 0)
        worksheet_autofilter(sheet, 0, 0, row - 1, columns - 1);
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (errorText)
            *errorText = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // From here on the temporary file must outlive this object so it can be moved over the target;
    // if the move fails it is deleted explicitly.
    temp.setAutoRemove(false);
    if (!Fs::replaceFile(temp.fileName(), target, errorText)) {
        Fs::remove(temp.fileName());
        return false;
    }
    return true;
}

#else

bool MeasureXlsxAvailable()
{
    return false;
}

// Builds without libxlsxwriter fail every call with a message and create no file.
bool WriteMeasuresXlsx(const QString&, const MeasureTable&, QString* errorText)
{
    if (errorText)
        *errorText =
            QStringLiteral("Diese Programmversion kann keine Excel-Arbeitsmappen schreiben.");
    return false;
}

#endif

} // namespace velor
