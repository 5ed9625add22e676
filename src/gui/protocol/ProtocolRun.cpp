#include "gui/protocol/ProtocolRun.h"

namespace velor {

void RunProtocol(QWidget* parent, const QString& bewertungsid, bool pdf, const QStringList& nodes)
{
    // The protocol job window (TFDruckeRaveProtokoll) is started here once it exists.
    Q_UNUSED(parent);
    Q_UNUSED(bewertungsid);
    Q_UNUSED(pdf);
    Q_UNUSED(nodes);
}

} // namespace velor
