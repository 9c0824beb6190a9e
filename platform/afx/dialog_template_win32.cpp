//===- platform/afx/dialog_template_win32.cpp - A dialog resource read back -===//
#include "platform/afx/dialog_template_win32.h"

#include <cstring>

namespace brisko::afx {

namespace {

// Reads the words of a resource without stepping past its end.
class TemplateReader {
public:
  // The reader keeps the pointer and copies nothing, so the resource bytes must outlive it.
  TemplateReader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}

  bool Ok() const { return m_ok; }

  // Takes the next value and moves past it. A read that would cross the end returns zero, leaves
  // the offset where it was and clears m_ok for good, so callers can read a run of fields and
  // check Ok() once.
  template <typename T>
  T Read() {
    T value{};
    if (m_offset + sizeof(T) > m_size) {
      m_ok = false;
      return value;
    }
    // Fields may sit at offsets unsuited to their type, so the bytes are copied, not read through
    // a cast pointer.
    std::memcpy(&value, m_data + m_offset, sizeof(T));
    m_offset += sizeof(T);
    return value;
  }

  // A name or an ordinal (sz_Or_Ord): an empty one, 0xFFFF and a number,
  // or a string ended by a zero.
  void SkipNameOrOrdinal() {
    const WORD first = Read<WORD>();
    if (first == 0xFFFF) {
      Read<WORD>();
    } else if (first != 0) {
      SkipString();
    }
  }

  std::wstring ReadString() {
    std::wstring text;
    // A failed read also ends the loop, so a string without its zero stops at the end of the
    // resource.
    for (WORD c = Read<WORD>(); m_ok && c != 0; c = Read<WORD>()) text += static_cast<wchar_t>(c);
    return text;
  }

  void SkipString() { ReadString(); }

  void Skip(DWORD bytes) {
    // The offset may land past the end here; m_ok is then already false and stays so.
    if (m_offset + bytes > m_size) m_ok = false;
    m_offset += bytes;
  }

  // Each control starts on a 32-bit boundary of the resource.
  void AlignToDword() { m_offset = (m_offset + 3) & ~static_cast<DWORD>(3); }

private:
  const BYTE* m_data;
  DWORD m_size;
  DWORD m_offset = 0;
  bool m_ok = true;
};

} // namespace

// Fills a local template and moves it into `out` only at the end, so `out` is untouched when the
// result is false.
bool ReadDialogTemplate(HMODULE module, UINT id, DialogTemplate& out) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* data = static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (data == nullptr) return false;
  TemplateReader reader(data, SizeofResource(module, found));
  DialogTemplate dialog;
  const WORD version = reader.Read<WORD>();
  const WORD signature = reader.Read<WORD>();
  // A resource too short for these words fails here too, since the missing ones read as zero.
  if (version != 1 || signature != 0xFFFF) return false; // not DIALOGEX
  reader.Read<DWORD>();                                   // help id
  dialog.exStyle = reader.Read<DWORD>();
  dialog.style = reader.Read<DWORD>();
  const WORD count = reader.Read<WORD>();
  reader.Read<short>(); // x
  reader.Read<short>(); // y
  const short width = reader.Read<short>();
  const short height = reader.Read<short>();
  dialog.units = RECT{0, 0, width, height};
  reader.SkipNameOrOrdinal(); // menu
  reader.SkipNameOrOrdinal(); // window class
  reader.SkipString();        // caption
  // The font fields are in the resource only with this style; without it the reads below would
  // take control data for a font.
  if ((dialog.style & DS_SETFONT) == 0) return false;
  dialog.pointSize = reader.Read<WORD>();
  dialog.weight = reader.Read<WORD>();
  dialog.italic = reader.Read<BYTE>();
  dialog.charSet = reader.Read<BYTE>();
  dialog.typeFace = reader.ReadString();
  // An item cut short may still be pushed, but the check after the loop then drops the whole
  // template.
  for (WORD i = 0; i < count && reader.Ok(); ++i) {
    // The offset counts from the start of the resource: 45 becomes 48, and 48 stays.
    reader.AlignToDword();
    reader.Read<DWORD>(); // help id
    reader.Read<DWORD>(); // extended style
    DialogTemplateItem item{};
    item.style = reader.Read<DWORD>();
    item.x = reader.Read<short>();
    item.y = reader.Read<short>();
    item.cx = reader.Read<short>();
    item.cy = reader.Read<short>();
    reader.Read<DWORD>();       // id
    reader.SkipNameOrOrdinal(); // class
    reader.SkipNameOrOrdinal(); // title
    // The count of creation data bytes is read first, so the skip starts just after it.
    reader.Skip(reader.Read<WORD>());
    dialog.items.push_back(item);
  }
  if (!reader.Ok()) return false;
  out = std::move(dialog);
  return true;
}

UniqueFont CreateDialogFont(const DialogTemplate& dialog, UINT dpi) {
  LOGFONTW font{};
  // Negative asks for character height, not cell height: 9 points at 96 DPI give -12, at 144 DPI
  // -18.
  font.lfHeight = -MulDiv(dialog.pointSize, static_cast<int>(dpi), 72);
  font.lfWeight = dialog.weight;
  font.lfItalic = dialog.italic;
  font.lfCharSet = dialog.charSet;
  font.lfQuality = PROOF_QUALITY;
  // At most 31 characters are copied into the zeroed structure, so the name stays terminated.
  wcsncpy(font.lfFaceName, dialog.typeFace.c_str(), LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectW(&font));
}

AfxBaseUnits BaseUnitsOfFont(HFONT font) {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return {0, 0};
  const HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  SIZE letters{};
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const bool measured = GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kLetters, 52, &letters);
  // The old font goes back before the DC is released, so the caller's font is no longer selected
  // and can be deleted.
  SelectObject(dc, before);
  ReleaseDC(nullptr, dc);
  return measured ? AfxBaseUnitsFromFont(letters.cx, metrics.tmHeight) : AfxBaseUnits{0, 0};
}

} // namespace brisko::afx
