/*
 * Keeps a dialog's changed state in the text of a status-bar label inserted as the first panel:
 * any text means dirty, so an empty changed text would leave isDirty false.
 */
#include "gui/common/DirtyMarker.h"

#include <QLabel>
#include <QStatusBar>

namespace velor {

DirtyMarker::DirtyMarker(QStatusBar* statusBar, const QString& changedText)
    : QObject(statusBar), m_panel(new QLabel(statusBar)), m_changedText(changedText)
{
    m_panel->setObjectName(QStringLiteral("DirtyMarker"));
    m_panel->setMinimumWidth(120);
    statusBar->insertWidget(0, m_panel);
}

bool DirtyMarker::isDirty() const { return !m_panel->text().isEmpty(); }
QString DirtyMarker::text() const { return m_panel->text(); }
void DirtyMarker::markChanged() { m_panel->setText(m_changedText); }
void DirtyMarker::clear() { m_panel->clear(); }

void DirtyMarker::setChangedText(const QString& text)
{
    m_changedText = text;
    // Only a shown marker is relabelled; a clear one stays empty.
    if (isDirty())
        m_panel->setText(text);
}

} // namespace velor
