/*
 * Replaces the program's user-facing services for tests: the constructor installs this object
 * through installServices and keeps the previous services, which the destructor reinstalls. Tests
 * queue the dialogs they expect in order with the expect methods. Each dialog call records its
 * request and consumes the front step through take, which checks the kind and, for message boxes,
 * a text part. Any step still queued at destruction is reported as a test failure. now answers a
 * fixed moment, random draws from a queue of values, and program or desktop launches are recorded
 * and answered with m_launchResult.
 */
#include "ScriptedServices.h"

#include <gtest/gtest.h>

namespace velor::test {
namespace {

// Gives the readable name of each kind for failure messages. The final return covers values
// outside the listed cases.
const char* kindName(ScriptedServices::Kind k)
{
    switch (k) {
    case ScriptedServices::Kind::Message: return "message box";
    case ScriptedServices::Kind::Input: return "input box";
    case ScriptedServices::Kind::OpenFile: return "open dialog";
    case ScriptedServices::Kind::OpenFiles: return "multi-open dialog";
    case ScriptedServices::Kind::SaveFile: return "save dialog";
    case ScriptedServices::Kind::Directory: return "directory dialog";
    case ScriptedServices::Kind::Color: return "colour dialog";
    case ScriptedServices::Kind::Font: return "font dialog";
    case ScriptedServices::Kind::PrinterSetup: return "printer set-up dialog";
    case ScriptedServices::Kind::PrintDialog: return "print dialog";
    }
    return "dialog";
}

} // namespace

ScriptedServices::ScriptedServices()
    : m_now(QDate(2026, 3, 14), QTime(10, 30, 0)), m_previous(installServices(this))
{
}

ScriptedServices::~ScriptedServices()
{
    // The previous services are reinstalled before the unconsumed steps are reported.
    installServices(m_previous);
    for (const Step& s : m_steps)
        ADD_FAILURE() << "scripted " << kindName(s.kind) << " was never shown"
                      << (s.match.isEmpty() ? "" : ": ") << s.match.toStdString();
}

ScriptedServices& ScriptedServices::expectMessage(const QString& textPart, int answer)
{
    // An empty textPart accepts any message text. The answer is returned as the message box
    // result.
    m_steps.push_back({Kind::Message, textPart, answer, {}, {}, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectInput(std::optional<QString> answer)
{
    // An empty optional is queued as is, and inputBox hands it back to the caller unchanged.
    m_steps.push_back({Kind::Input, {}, mrOk, std::move(answer), {}, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectOpenFile(const QString& answer)
{
    m_steps.push_back({Kind::OpenFile, {}, mrOk, answer, {}, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectOpenFile(const QString& answer, bool readOnly)
{
    // The readOnly value is written back through the request's readOnly pointer when that dialog
    // is shown.
    m_steps.push_back({Kind::OpenFile, {}, mrOk, answer, {}, {}, {}, std::nullopt, readOnly});
    return *this;
}

ScriptedServices& ScriptedServices::expectOpenFiles(const QStringList& answer)
{
    m_steps.push_back({Kind::OpenFiles, {}, mrOk, {}, answer, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectSaveFile(const QString& answer)
{
    m_steps.push_back({Kind::SaveFile, {}, mrOk, answer, {}, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectDirectory(const QString& answer)
{
    m_steps.push_back({Kind::Directory, {}, mrOk, answer, {}, {}, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectColor(std::optional<QColor> answer)
{
    m_steps.push_back({Kind::Color, {}, mrOk, {}, {}, answer, {}});
    return *this;
}

ScriptedServices& ScriptedServices::expectFont(std::optional<QFont> answer)
{
    m_steps.push_back({Kind::Font, {}, mrOk, {}, {}, {}, answer});
    return *this;
}

ScriptedServices& ScriptedServices::expectPrinterSetup(std::optional<PrinterSetup> answer)
{
    // The printer answer is set after construction because the braced initializer lists only the
    // leading fields.
    Step step{Kind::PrinterSetup, {}, mrOk, {}, {}, {}, {}};
    step.printer = std::move(answer);
    m_steps.push_back(step);
    return *this;
}

ScriptedServices& ScriptedServices::expectPrintDialog(std::optional<PrinterSetup> answer)
{
    Step step{Kind::PrintDialog, {}, mrOk, {}, {}, {}, {}};
    step.printer = std::move(answer);
    m_steps.push_back(step);
    return *this;
}

// Steps must be met strictly in queue order. When the kind does not match, the step stays at the
// front, so later calls still see it and the destructor reports it if it is never used. When only
// the message text does not match, the step is consumed. Either failure yields no step.
std::optional<ScriptedServices::Step> ScriptedServices::take(Kind kind, const QString& what)
{
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        return std::nullopt;
    }
    Step s = m_steps.front();
    if (s.kind != kind) {
        ADD_FAILURE() << "expected " << kindName(s.kind) << " but got " << kindName(kind) << ": "
                      << what.toStdString();
        return std::nullopt;
    }
    if (kind == Kind::Message && !s.match.isEmpty() && !what.contains(s.match)) {
        ADD_FAILURE() << "message box text \"" << what.toStdString() << "\" does not contain \""
                      << s.match.toStdString() << "\"";
        m_steps.pop_front();
        return std::nullopt;
    }
    m_steps.pop_front();
    return s;
}

int ScriptedServices::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                 const QString&)
{
    // Text, icon and buttons are recorded before take, so they are recorded even when no step
    // matches.
    m_messages.append(text);
    m_icons.push_back(icon);
    m_buttons.push_back(buttons);
    auto s = take(Kind::Message, text);
    if (!s)
        return buttons == MsgButtons::Ok ? mrOk : (buttons == MsgButtons::YesNo ? mrNo : mrCancel);
    return s->answer;
}

std::optional<QString> ScriptedServices::inputBox(const QString& caption, const QString& prompt,
                                                  const QString&)
{
    m_messages.append(prompt);
    auto s = take(Kind::Input, caption + QStringLiteral(": ") + prompt);
    return s ? s->text : std::nullopt;
}

QString ScriptedServices::openFileName(const FileDialogRequest& r)
{
    m_fileRequests.push_back(r);
    auto s = take(Kind::OpenFile, r.caption);
    // The read-only flag is written only when a step matched and the caller passed a place to
    // receive it.
    if (s && r.readOnly)
        *r.readOnly = s->readOnly;
    // An empty string is returned when no step matched or the step carries no text.
    return s && s->text ? *s->text : QString();
}

QStringList ScriptedServices::openFileNames(const FileDialogRequest& r)
{
    m_fileRequests.push_back(r);
    auto s = take(Kind::OpenFiles, r.caption);
    return s ? s->texts : QStringList();
}

QString ScriptedServices::saveFileName(const FileDialogRequest& r)
{
    m_fileRequests.push_back(r);
    auto s = take(Kind::SaveFile, r.caption);
    return s && s->text ? *s->text : QString();
}

QString ScriptedServices::directoryName(const FileDialogRequest& r)
{
    m_fileRequests.push_back(r);
    auto s = take(Kind::Directory, r.caption);
    return s && s->text ? *s->text : QString();
}

std::optional<QColor> ScriptedServices::colorDialog(const QColor&)
{
    auto s = take(Kind::Color, QString());
    return s ? s->color : std::nullopt;
}

std::optional<QFont> ScriptedServices::fontDialog(const QFont&)
{
    auto s = take(Kind::Font, QString());
    return s ? s->font : std::nullopt;
}

std::optional<PrinterSetup> ScriptedServices::printerSetupDialog(const PrinterSetup& initial)
{
    auto s = take(Kind::PrinterSetup, initial.printerName);
    return s ? s->printer : std::nullopt;
}

std::optional<PrinterSetup> ScriptedServices::printDialog(const PrinterSetup&,
                                                          const QString& documentName)
{
    auto s = take(Kind::PrintDialog, documentName);
    return s ? s->printer : std::nullopt;
}

QDateTime ScriptedServices::now() { return m_now; }

quint32 ScriptedServices::random(quint32 bound)
{
    // Returns 0 when the queue is empty or bound is zero, so the modulo below never divides by
    // zero. For example, a queued 17 with bound 5 gives 2.
    if (m_random.empty() || bound == 0)
        return 0;
    const quint32 v = m_random.front();
    m_random.pop_front();
    return v % bound;
}

bool ScriptedServices::startProgram(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)
{
    // Launches are only recorded; nothing is started, and every call answers the same
    // m_launchResult.
    m_launches.push_back({program, arguments, workingDirectory, QUrl()});
    return m_launchResult;
}

bool ScriptedServices::openWithDesktop(const QUrl& url)
{
    m_launches.push_back({QString(), {}, QString(), url});
    return m_launchResult;
}

QStringList ScriptedServices::launchTexts() const
{
    // A desktop open has an empty program and appears as "|" followed by the local path, or by the
    // URL if it is not a local file. A program launch appears as "program|args", with the
    // arguments joined by spaces. The working directory is not included in either form.
    QStringList out;
    for (const Launch& l : m_launches)
        out << (l.program.isEmpty()
                    ? QString(u'|' + (l.url.isLocalFile() ? l.url.toLocalFile() : l.url.toString()))
                    : QString(l.program + u'|' + l.arguments.join(u' ')));
    return out;
}

} // namespace velor::test
