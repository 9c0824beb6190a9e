//===- platform/afx/qt_translations_qt.cpp - Qt's own texts in Japanese ---===//
#include "platform/afx/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/system/messages_locale.h"

namespace brisko::afx {

CQtTranslations::CQtTranslations() {
  if (!platform::MessagesAreJapanese()) return;
  // qtbase alone: the widgets' texts. The other modules' files are for
  // modules Brisko does not use.
  if (!m_translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  m_installed = QCoreApplication::installTranslator(&m_translator);
}

CQtTranslations::~CQtTranslations() {
  if (m_installed) QCoreApplication::removeTranslator(&m_translator);
}

} // namespace brisko::afx
