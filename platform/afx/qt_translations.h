//===- platform/afx/qt_translations.h - Qt's own texts in Japanese -*- C++ -*-===//
//
// The texts Qt itself puts into the window (the standard context menu of
// an edit box: 元に戻す, コピー, すべてを選択, ...) in the language of the
// window, Japanese, when messages are read in Japanese
// (platform/system/messages_locale.h): Qt's translation qtbase_ja.qm
// from Qt's translations folder (QLibraryInfo::TranslationsPath; Debian's
// package qt6-translations-l10n), installed into the application for as
// long as the object lives. Under any other locale, or without the file,
// Qt's texts stay English.
//
// Made once the QApplication exists (AfxWinMain does it), destroyed before it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QTranslator>

namespace brisko::afx {

class CQtTranslations {
public:
  CQtTranslations();
  ~CQtTranslations();
  CQtTranslations(const CQtTranslations&) = delete;
  CQtTranslations& operator=(const CQtTranslations&) = delete;

  // Whether Qt's texts are translated now.
  bool Installed() const { return m_installed; }

private:
  QTranslator m_translator;
  bool m_installed = false;
};

} // namespace brisko::afx
