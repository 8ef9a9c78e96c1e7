#pragma once

class QCoreApplication;

// Loads Qt's own texts (the dialogs' buttons, the colour dialog) in the system's language;
// Zinobra's own texts are German whatever the language.
void install_qt_translations(QCoreApplication *application);
