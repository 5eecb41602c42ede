/*
 * Sets the dialogs' language from the environment and adds Qt's own Japanese texts when that
 * language is Japanese.
 */
#include "shell/dialog/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "shell/message_language.h"

namespace shell {

namespace {

constexpr const char* kQtJapaneseTexts = "qtbase_ja";

}  // namespace

bool InstallQtJapaneseTexts(QCoreApplication& application) {
  // installTranslator takes no ownership; as a child of the application the translator lives as
  // long as its texts are needed.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QString::fromLatin1(kQtJapaneseTexts), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

void UseLanguageOfEnvironment(QCoreApplication& application) {
  // Must precede the check below, which reads the language set here.
  SetDialogLanguage(LanguageFromEnvironment());
  if (DialogLanguage() == MessageLanguage::kJapanese) InstallQtJapaneseTexts(application);
}

}  // namespace shell
