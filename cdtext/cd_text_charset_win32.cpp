//===- cdtext/cd_text_charset_win32.cpp - MS-JIS to UTF-8 -----------------===//
//
// MS-JIS is the system's code page 932 (Microsoft's Shift_JIS, with the
// NEC and IBM extensions; its 0x5C is the backslash): each character, one
// byte or a lead byte and the next, goes through MultiByteToWideChar and
// the result through WideCharToMultiByte to UTF-8. A character the code
// page refuses becomes U+FFFD and the scan goes on at its next byte, so a
// broken byte costs one character, never the whole string.
//
//===----------------------------------------------------------------------===//
#include "platform/system/windows_types.h"

#include "cdtext/cd_text_charset_p.h"

namespace brisko::cdtext {
namespace {

constexpr UINT kCodePage932 = 932;

// One character of `length` bytes as UTF-16; false when it is none of 932.
bool Widened(const char* bytes, int length, std::wstring& wide) {
  wchar_t units[2];
  const int count = ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes, length, units, 2);
  if (count <= 0) return false;
  wide.append(units, static_cast<std::size_t>(count));
  return true;
}

} // namespace

std::optional<std::string> Utf8FromMsJis(const std::string& bytes) {
  if (!::IsValidCodePage(kCodePage932)) return std::nullopt;
  std::string out;
  std::wstring wide;
  // UTF-16 so far into `out`.
  const auto flush = [&] {
    if (wide.empty()) return;
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data() + at, size,
                          nullptr, nullptr);
    wide.clear();
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const bool lead = IsMsJisLeadByte(static_cast<std::uint8_t>(bytes[i]));
    if (lead && i + 1 < bytes.size() && Widened(bytes.data() + i, 2, wide)) {
      i += 2;
    } else if (!lead && Widened(bytes.data() + i, 1, wide)) {
      i += 1;
    } else {
      // No character here, or a lead byte with nothing after it.
      flush();
      out += kReplacement;
      i += 1;
    }
  }
  flush();
  return out;
}

} // namespace brisko::cdtext
