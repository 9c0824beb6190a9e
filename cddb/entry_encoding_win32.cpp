//===- cddb/entry_encoding_win32.cpp - The converters of Windows ----------===//
//
// MultiByteToWideChar with MB_ERR_INVALID_CHARS for the strict reading
// (code pages 932, 20932 for EUC-JP, 1252), without it for the lenient one;
// WideCharToMultiByte with WC_NO_BEST_FIT_CHARS and the default-character
// flag for the way back. The charset detector is ICU's, as on Linux: the
// icu.dll Windows carries since Windows 10 version 1903, looked up at run
// time; where there is none (older systems, Wine) it has no opinion, and of
// two clean Japanese readings kana, then fewer half-width katakana, then
// Shift_JIS decide.
//
//===----------------------------------------------------------------------===//
#include <windows.h>

#include <cstdint>
#include <memory>

#include "cddb/entry_encoding_p.h"

namespace brisko::cddb {
namespace {

UINT CodePageOf(EntryEncoding encoding) {
  switch (encoding) {
  case EntryEncoding::Utf8: return CP_UTF8;
  case EntryEncoding::ShiftJis: return 932;
  case EntryEncoding::EucJp: return 20932;
  case EntryEncoding::Windows1252: return 1252;
  }
  return CP_UTF8;
}

std::optional<std::wstring> ToWide(std::string_view bytes, EntryEncoding encoding, DWORD flags) {
  if (bytes.empty()) return std::wstring{};
  const UINT codePage = CodePageOf(encoding);
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length) != length)
    return std::nullopt;
  return wide;
}

std::optional<std::string> FromWide(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return std::string{};
  const int size = static_cast<int>(wide.size());
  // Code page 20932 (like UTF-8) takes neither flag.
  const bool flagged = codePage == 932 || codePage == 1252;
  const DWORD flags = flagged ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = flagged ? &usedDefault : nullptr;
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), length, nullptr,
                          usedDefaultOut) != length ||
      usedDefault)
    return std::nullopt;
  return out;
}

} // namespace

std::optional<std::string> DecodeStrictly(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(bytes, encoding, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  return FromWide(*wide, CP_UTF8);
}

std::string DecodeLeniently(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(bytes, encoding, 0);
  if (!wide) return {};
  return FromWide(*wide, CP_UTF8).value_or(std::string{});
}

std::optional<std::string> EncodeStrictly(std::string_view utf8, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(utf8, EntryEncoding::Utf8, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  const std::optional<std::string> bytes = FromWide(*wide, CodePageOf(encoding));
  // 20932 has no flag to report a missing character: the text must come
  // back as it went.
  if (bytes && encoding == EntryEncoding::EucJp && DecodeStrictly(*bytes, encoding) != std::string(utf8))
    return std::nullopt;
  return bytes;
}

namespace {

// The few functions of ICU's C interface the detector needs, as icu.dll
// exports them (without a version suffix).
struct IcuDetector {
  using Open = void*(__cdecl*)(int*);
  using Close = void(__cdecl*)(void*);
  using SetText = void(__cdecl*)(void*, const char*, std::int32_t, int*);
  using DetectAll = const void**(__cdecl*)(void*, std::int32_t*, int*);
  using GetName = const char*(__cdecl*)(const void*, int*);
  using GetConfidence = std::int32_t(__cdecl*)(const void*, int*);
  Open open = nullptr;
  Close close = nullptr;
  SetText setText = nullptr;
  DetectAll detectAll = nullptr;
  GetName getName = nullptr;
  GetConfidence getConfidence = nullptr;

  bool Usable() const { return open && close && setText && detectAll && getName && getConfidence; }
};

template <typename F>
F Function(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded once and kept for the process, as the system keeps its own DLLs.
const IcuDetector& Detector() {
  static const IcuDetector detector = [] {
    IcuDetector found;
    const HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (icu == nullptr) return found;
    found.open = Function<IcuDetector::Open>(icu, "ucsdet_open");
    found.close = Function<IcuDetector::Close>(icu, "ucsdet_close");
    found.setText = Function<IcuDetector::SetText>(icu, "ucsdet_setText");
    found.detectAll = Function<IcuDetector::DetectAll>(icu, "ucsdet_detectAll");
    found.getName = Function<IcuDetector::GetName>(icu, "ucsdet_getName");
    found.getConfidence = Function<IcuDetector::GetConfidence>(icu, "ucsdet_getConfidence");
    return found;
  }();
  return detector;
}

} // namespace

int DetectorConfidence(std::string_view bytes, EntryEncoding encoding) {
  const IcuDetector& icu = Detector();
  if (!icu.Usable()) return 0;
  const char* wanted = encoding == EntryEncoding::ShiftJis ? "Shift_JIS"
                       : encoding == EntryEncoding::EucJp  ? "EUC-JP"
                                                           : nullptr;
  if (wanted == nullptr) return 0;
  int status = 0; // U_ZERO_ERROR; failures are above zero
  // Closed on every way out, a failed open's detector too.
  const std::unique_ptr<void, IcuDetector::Close> owned{icu.open(&status), icu.close};
  void* const detector = owned.get();
  if (detector == nullptr || status > 0) return 0;
  int confidence = 0;
  icu.setText(detector, bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
  std::int32_t count = 0;
  const void** matches = status > 0 ? nullptr : icu.detectAll(detector, &count, &status);
  for (std::int32_t i = 0; matches != nullptr && status <= 0 && i < count; ++i) {
    int matchStatus = 0;
    const char* name = icu.getName(matches[i], &matchStatus);
    if (matchStatus <= 0 && name != nullptr && std::string_view(name) == wanted) {
      confidence = icu.getConfidence(matches[i], &matchStatus);
      break;
    }
  }
  return confidence;
}

} // namespace brisko::cddb
