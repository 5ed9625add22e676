#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velor {

// Runs the protocol of an assessment of the open work system with the settings in
// PageSetup: the progress window, then the portrait and the landscape job (printer or PDF
// files). `nodes` not empty: only the hazard table of these nodes.
void RunProtocol(QWidget* parent, const QString& bewertungsid, bool pdf, const QStringList& nodes);

} // namespace velor
