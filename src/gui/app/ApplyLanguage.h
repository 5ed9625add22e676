#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace velor {

class LanguageFile;
class TFMain;

// What a language key relabels.
enum class SprachZiel {
    Titel,   // the main window's long title
    Fenster, // caption of the window itself
    Label,   // text of a label (by objectName)
    Button,  // caption of a button
    Hint,    // hint of a button: tool tip before "|", status tip after it
    Menu,    // title of a menu
    Action,  // caption of a menu item
    Tab,     // caption of a tab page
    Gruppe,  // title of a group box
    Text,    // no control: read where it is used (messages, dialog titles, markers)
};

// One text of a language file: section, key, the control it relabels (objectName) and the
// built-in German text, which the control shows when the file lacks the key.
struct TSprachSchluessel {
    const char* section;
    const char* key;
    const char* control;
    SprachZiel ziel;
    const char* deutsch; // UTF-8
    QString defaultText() const { return QString::fromUtf8(deutsch); }
};

// The keys of the main window: [Main] longtitle, [Toolbar] heading, captions and hints of the
// tool panel, [MainMenu] the menu captions with their access keys.
const std::vector<TSprachSchluessel>& MainWindowLanguageKeys();

// A hint holds a short part before "|" and a long part after it; without "|" both are the
// whole text. The short part is the tool tip, the long part the status-bar text.
void SetHint(QWidget* widget, const QString& hint);

// Relabels the controls of a window from an open language file: every key of the table
// with a control; a missing key gives the built-in German text. Titel keys are skipped.
void RelabelFromLanguage(QWidget& window, const LanguageFile& file,
                         const std::vector<TSprachSchluessel>& keys);

// Relabels the main window from the language file prgpfad + language + ".lif" (found under
// any case). Without the file nothing changes; a key the file lacks gives the built-in
// German text, so a switch looks exactly as the next start in that language.
void ApplyLanguage(TFMain& main, const QString& language);

} // namespace velor
