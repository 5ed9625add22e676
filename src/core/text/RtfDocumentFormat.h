#pragma once

namespace velor {

class DocumentFormat;

// The rich-text format of the file editor: RTF through our own reader and writer. A file
// that does not begin with "{\rtf" is read as plain text. Installed at program start with
// installRichTextFormat(&rtfDocumentFormat()).
const DocumentFormat& rtfDocumentFormat();

} // namespace velor
