//===- platform/afx/font_face_fontconfig.cpp - Installed faces by name ----===//
//
// A face has several family names, one per language its name table carries
// ("IPAPGothic" and "IPA Pゴシック"), and Qt's font database lists it under
// the one that fits the locale. Fontconfig matches a family against all of a
// face's names, whatever the locale, so it finds the face by what it is.
//
//===----------------------------------------------------------------------===//
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/afx/window_p.h"

namespace brisko::afx {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

} // namespace

QStringList FamilyNamesOfFace(const QString& family, const QString& style) {
  QStringList names;
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (pattern == nullptr || objects == nullptr) return names;
  const QByteArray familyUtf8 = family.toUtf8();
  const QByteArray styleUtf8 = style.toUtf8();
  if (!FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData())) ||
      !FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(styleUtf8.constData())))
    return names;
  // Listing, unlike matching, never substitutes another face for a missing one.
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  if (fonts == nullptr || fonts->nfont == 0) return names;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(fonts->fonts[0], FC_FAMILY, i, &name) == FcResultMatch; ++i)
    names << QString::fromUtf8(reinterpret_cast<const char*>(name));
  return names;
}

} // namespace brisko::afx
