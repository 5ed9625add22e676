/*
 * Frames each editing dialog: a margin-free outer layout holding the content layout above a status
 * bar whose first panel is the change marker. Every way of closing goes through done(): closeEvent
 * is ignored and forwarded, okClicked sets okpressed first. done asks closeQuery unless okpressed
 * is set, then finish runs saveData only with okpressed and closeData whenever the close goes on.
 */
#include "gui/common/EditDialog.h"

#include "gui/common/DirtyMarker.h"
#include "gui/common/ErrorGuard.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velor {

EditDialog::EditDialog(QWidget* parent) : QDialog(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(m_content, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(true);
    outer->addWidget(m_statusBar);
    m_marker = new DirtyMarker(m_statusBar);
}

void EditDialog::markChanged() { m_marker->markChanged(); }

void EditDialog::okClicked()
{
    okpressed = true;
    done(Accepted);
}

QString EditDialog::saveQuestion() const { return QStringLiteral("Wollen Sie die Änderungen speichern ?"); }

bool EditDialog::hasChanges() const { return m_marker->isDirty(); }

bool EditDialog::closeQuery()
{
    if (m_refused || okpressed || !hasChanges())
        return true;
    const int answer = services().messageBox(saveQuestion(), MsgIcon::Confirmation, MsgButtons::YesNoCancel);
    if (answer == mrYes) {
        okpressed = true;
        return true;
    }
    return answer == mrNo;
}

void EditDialog::commitWorkingCopies(std::initializer_list<WorkingCopy*> copies)
{
    QString failedFile;
    switch (WorkingCopy::commitAll(copies, &failedFile)) {
    case WorkingCopy::CommitResult::Committed:
        return;
    case WorkingCopy::CommitResult::Declined:
        keepOpen();
        return;
    case WorkingCopy::CommitResult::Failed:
        throw WriteError(failedFile);
    }
}

void EditDialog::refuseToOpen()
{
    m_refused = true;
    okpressed = false;
    // Queued so the dialog finishes opening before it closes; m_refused makes closeQuery skip the
    // question and finish skip saving.
    QMetaObject::invokeMethod(this, [this] { done(Rejected); }, Qt::QueuedConnection);
}

bool EditDialog::finish()
{
    m_keepOpen = false;
    if (m_refused)
        okpressed = false;
    // A save that failed inside runGuarded or called keepOpen ends the close here; okpressed is
    // reset so a later close asks the question again.
    if (okpressed && (!runGuarded([this] { saveData(); }) || m_keepOpen)) {
        okpressed = false;
        m_keepOpen = false;
        return false;
    }
    runGuarded([this] { closeData(); });
    return true;
}

void EditDialog::done(int result)
{
    // Ignores calls that arrive while the base done is running.
    if (m_closing)
        return;
    if (!okpressed && !closeQuery())
        return;
    if (!finish())
        return;
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
}

void EditDialog::closeEvent(QCloseEvent* event)
{
    // done() decides; the window itself closes through it.
    event->ignore();
    done(Rejected);
}

} // namespace velor
