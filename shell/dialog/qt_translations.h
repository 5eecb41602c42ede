// Qt's own texts in Japanese: the file-open dialog, the buttons of message
// boxes and the other standard dialogs speak the dialogs' language too.
#pragma once

#include <QCoreApplication>

namespace shell {

// Loads Qt's Japanese translation of its base module (qtbase_ja.qm, from
// Qt's translations folder) into the application; false when it is not
// installed, and Qt's dialogs then keep their English texts.
bool InstallQtJapaneseTexts(QCoreApplication& application);

// At a dialog program's start: the dialogs' language from the environment
// (LanguageFromEnvironment), and Qt's own texts in Japanese when it is
// Japanese.
void UseLanguageOfEnvironment(QCoreApplication& application);

}  // namespace shell
