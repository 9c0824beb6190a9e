//===- platform/afx/resources_qt.cpp - Resources, fonts, text edge -------===//
#include <QFontDatabase>
#include <QFontMetrics>

#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/window_p.h"

namespace brisko::afx {

// The program's texts are UTF-8 at this edge, on both systems.
QString QStringFromUtf8(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string Utf8FromQString(const QString& text) { return text.toStdString(); }

QString FontFamilyForFace(const QString& typeFace) {
  // The Japanese system faces of the original platform; IPAPGothic (regular)
  // has the same proportional metrics as the first and serves for both.
  static const char16_t* const japaneseFaces[] = {u"ＭＳ Ｐゴシック", u"MS UI Gothic"};
  for (const char16_t* face : japaneseFaces) {
    if (typeFace != QString::fromUtf16(face)) continue;
    // Found by its own names, then named as Qt's font database lists it
    // under this locale ("IPA Pゴシック" under ja_JP), so that Qt picks
    // exactly that face and not a fallback.
    const QStringList listed = QFontDatabase::families();
    for (const QString& name : FamilyNamesOfFace(QStringLiteral("IPAPGothic"), QStringLiteral("Regular")))
      if (listed.contains(name)) return name;
    return QStringLiteral("sans-serif");
  }
  Report("dialog font face, used as named", 0);
  return typeFace;
}

QFont FontForTemplate(const char8_t* typeFace, WORD pointSize, WORD weight) {
  const QString face = QString::fromUtf8(reinterpret_cast<const char*>(typeFace));
  QFont font(FontFamilyForFace(face));
  font.setStyleHint(QFont::SansSerif);
  // Points on the original platform's 96 dpi screen: 9 pt is 12 pixels.
  font.setPixelSize(MulDiv(pointSize, 96, 72));
  font.setWeight(weight == 0 ? QFont::Normal : static_cast<QFont::Weight>(weight));
  return font;
}

const QImage& Icon::DoubleSize() const {
  std::call_once(m_doubleSizeDecoded, [this] {
    if (m_doubleSizeXpm != nullptr) m_doubleSize = QImage(m_doubleSizeXpm);
  });
  return m_doubleSize;
}

AfxBaseUnits BaseUnitsOfFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return AfxBaseUnitsFromFont(width, metrics.height());
}

} // namespace brisko::afx

const AfxDialogTemplate* AfxFindDialogTemplate(UINT id) {
  for (const AfxDialogTemplate& dialog : AfxGetResourceModule().dialogs)
    if (dialog.id == id) return &dialog;
  return nullptr;
}

BOOL LoadString(UINT id, std::string& text) {
  text.clear();
  for (const AfxStringResource& entry : AfxGetResourceModule().strings) {
    if (entry.id != id) continue;
    text = reinterpret_cast<const char*>(entry.text);
    return TRUE;
  }
  return FALSE;
}

HICON LoadIcon(UINT id) {
  // Loaded icons are shared and live as long as the program, like the
  // original's resource icons; the images need no QGuiApplication.
  static std::mutex mutex;
  static std::map<UINT, std::unique_ptr<brisko::afx::Icon>> icons;
  const std::lock_guard lock(mutex);
  if (auto found = icons.find(id); found != icons.end()) return found->second.get();
  for (const AfxIconResource& entry : AfxGetResourceModule().icons) {
    if (entry.id != id) continue;
    QImage image(entry.xpm);
    if (image.isNull()) return nullptr;
    auto icon = std::make_unique<brisko::afx::Icon>(std::move(image), entry.xpmDouble);
    return icons.emplace(id, std::move(icon)).first->second.get();
  }
  return nullptr;
}

int GetSystemMetrics(int index) {
  switch (index) {
  case SM_CXICON:
  case SM_CYICON: return 32;
  default: brisko::afx::Report("system metric", static_cast<unsigned>(index)); return 0;
  }
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (dc == nullptr || icon == nullptr) return FALSE;
  dc->painter.drawImage(x, y, icon->Image());
  return TRUE;
}
