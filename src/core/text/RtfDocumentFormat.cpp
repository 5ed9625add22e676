/*
 * Adapts the RTF reader and writer to DocumentFormat: load parses RTF only when the bytes begin
 * with the RTF signature and otherwise defers to the plain-text format; one static instance serves
 * all callers.
 */
#include "text/RtfDocumentFormat.h"

#include "text/DocumentFormat.h"
#include "text/RtfReader.h"
#include "text/RtfWriter.h"

namespace velor {
namespace {

class RtfFormat final : public DocumentFormat {
public:
    bool isRich() const override { return true; }
    void load(QTextDocument& document, const QByteArray& bytes) const override
    {
        if (looksLikeRtf(bytes))
            readRtf(document, bytes);
        else
            plainTextFormat().load(document, bytes);
    }
    QByteArray save(const QTextDocument& document) const override { return writeRtf(document); }
};

} // namespace

const DocumentFormat& rtfDocumentFormat()
{
    static const RtfFormat format;
    return format;
}

} // namespace velor
