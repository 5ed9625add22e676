#pragma once

#include "report/PageSetup.h"

#include <QString>
#include <array>

namespace velor::report {

// Picture cells of a protocol format, in the order the format remembers their originals.
enum PictureCell : int {
    CellKL = 0,
    CellKM,
    CellKR,
    CellFL,
    CellFM,
    CellFR,
    CellQS,
    kPictureCells
};

// A protocol print format as a ".dfv" file holds it: the format fields of TPage (what the
// protocol dialog shows) plus what only the file and the dialog know. The print elements,
// the PDF paths and the hazardous-substance columns of `page` are no part of a file: a load
// leaves them as they are, a save ignores them.
struct ProtocolFormat {
    TPage page;
    // "Ausdruck des Wertebereiches": page.gmmin / gmmax are the range shown in the dialog;
    // the protocol gets 999 / 999 when this is off (FillPageSetupFromFormat).
    bool gmbereich = true;
    // Original paths of the picture cells KL KM KR FL FM FR QS (where the next picture
    // dialog starts).
    std::array<QString, kPictureCells> orgbild;
};

// The picture copy name of a cell, and the cell's slot in TPage.
QString& PictureCellName(TPage& page, PictureCell cell);
const QString& PictureCellName(const TPage& page, PictureCell cell);
// True when a picture cell shows a linked copy: a name of 5 or more characters that does
// not contain "(Kein Bild " (any case).
bool IsPictureLinked(const QString& name);

// Reads every key of the format file into `format` (a missing file or key gives its
// default); values are clamped to the ranges the dialog offers. Print elements, PDF paths
// and substance columns of format.page keep their values.
void LoadProtocolFormat(const QString& path, ProtocolFormat& format);
ProtocolFormat LoadProtocolFormat(const QString& path);

// Writes every key in one rewrite of the file. A missing file is first created holding the
// single line "[Margin]"; when that fails nothing is written and the error number
// (errno) is returned. Picture keys are written only while their cell is linked and removed
// otherwise. Returns 0 on success; a refused write raises WriteError.
int SaveProtocolFormat(const QString& path, const ProtocolFormat& format);

// The message for a format file that could not be created.
QString FormatCreateFailedMessage(int errorNumber);
inline const QString kLastFormatMissing =
    QStringLiteral("Das zuletzt verwendete Druckformat kann nicht gefunden werden.\r\n\r\n"
                   "Es werden Standardeinstellungen verwendet.");

// True when a ".dfv" file in `dfvpfad` other than `exceptFormat` names the picture copy in
// one of its picture keys (names compared without regard to case): such a copy must stay
// when a cell of the current format drops it.
bool PictureCopyUsedElsewhere(const QString& dfvpfad, const QString& copyName,
                              const QString& exceptFormat);

// True when the format file lies directly in `dfvpfad` (folders compared without regard to
// case); formats are loaded and saved only there.
bool IsInFormatFolder(const QString& path, const QString& dfvpfad);
// The message that refuses a format file outside `dfvpfad`.
QString FormatOutsideFolderMessage(const QString& dfvpfad);

// The format the protocol starts with: the last used path (`letztedfv`) when it has 4 or
// more characters, else dfvpfad + "Default.dfv". `lastMissing` tells whether a remembered
// last format does not exist.
QString StartFormatPath(const QString& letztedfv, const QString& dfvpfad,
                        bool* lastMissing = nullptr);

// Page size index of a portrait page (0 A3, 1 A4, 2 A5); A4 for any other size.
int PageFormatIndex(int widthMm, int heightMm);
// dpi of a resolution index of the PDF settings, and the index of a dpi value.
int PdfResolutionDpi(int index);
int PdfResolutionIndex(int dpi);

// Fills the protocol's PageSetup from a format: every format field; the title page's
// header (footer) switch off while the header (footer) is off; gmmin / gmmax 999 while the
// range is off. Print elements, PDF paths, printer and the substance columns of `target`
// stay.
void FillPageSetupFromFormat(TPage& target, const ProtocolFormat& format);

// The print choices the protocol starts with: as kept in `page` for the program run (all
// chosen at first, TPage's defaults); the substance table unchosen when no substance has
// entries; the RTF document as the format says, unchosen when its path has fewer than 4
// characters.
void StartProtocolChoices(TPage& page, bool substancesHaveEntries);

} // namespace velor::report
