//===- cddb/entry_encoding_icu.cpp - The converters of ICU ----------------===//
//
// Decoding stops at the first sequence ICU cannot map (the STOP callback)
// for the strict reading, and writes U+FFFD in its place for the lenient one.
// Shift_JIS is "windows-31j" (code page 932: ASCII in 0x00-0x7F, the NEC and
// IBM extensions), EUC-JP is "EUC-JP", Windows-1252 is "windows-1252",
// whose five undefined bytes map to the C1 controls of the same number, as
// on Windows. The detector is ICU's (ucsdet).
//
//===----------------------------------------------------------------------===//
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>
#include <unicode/ustring.h>

#include <memory>

#include "cddb/entry_encoding_p.h"

namespace brisko::cddb {
namespace {

const char* IcuName(EntryEncoding encoding) {
  switch (encoding) {
  case EntryEncoding::Utf8: return "UTF-8";
  case EntryEncoding::ShiftJis: return "windows-31j";
  case EntryEncoding::EucJp: return "EUC-JP";
  case EntryEncoding::Windows1252: return "windows-1252";
  }
  return "UTF-8";
}

// The names ucsdet gives the encodings it finds.
const char* DetectorName(EntryEncoding encoding) {
  switch (encoding) {
  case EntryEncoding::ShiftJis: return "Shift_JIS";
  case EntryEncoding::EucJp: return "EUC-JP";
  case EntryEncoding::Utf8: return "UTF-8";
  case EntryEncoding::Windows1252: return "windows-1252";
  }
  return "";
}

struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

struct DetectorClose {
  void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

// U+FFFD for each sequence that does not decode; ICU's own substitute for
// code pages is U+001A, a control.
void ReplaceWithFffd(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return; // a reset, close or clone: nothing to write
  static const UChar kReplacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

Converter Open(EntryEncoding encoding, bool strict) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter{ucnv_open(IcuName(encoding), &status)};
  if (U_FAILURE(status)) return nullptr;
  if (strict) {
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
  } else {
    ucnv_setToUCallBack(converter.get(), ReplaceWithFffd, nullptr, nullptr, nullptr, &status);
  }
  return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

std::optional<std::u16string> ToUtf16(std::string_view bytes, EntryEncoding encoding, bool strict) {
  const Converter converter = Open(encoding, strict);
  if (converter == nullptr) return std::nullopt;
  // Every byte gives at most two UTF-16 units (a substitution, a pair).
  std::u16string out(bytes.size() * 2 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()),
                                       static_cast<int32_t>(out.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string> ToUtf8(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(nullptr, 0, &length, reinterpret_cast<const UChar*>(text.data()),
              static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, &length, reinterpret_cast<const UChar*>(text.data()),
              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

} // namespace

std::optional<std::string> DecodeStrictly(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::u16string> text = ToUtf16(bytes, encoding, true);
  if (!text) return std::nullopt;
  return ToUtf8(*text);
}

std::string DecodeLeniently(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::u16string> text = ToUtf16(bytes, encoding, false);
  if (!text) return {};
  return ToUtf8(*text).value_or(std::string{});
}

std::optional<std::string> EncodeStrictly(std::string_view utf8, EntryEncoding encoding) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), length, &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  const Converter converter = Open(encoding, true);
  if (converter == nullptr) return std::nullopt;
  std::string out(text.size() * 4 + 1, '\0');
  status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                      &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(written));
  return out;
}

int DetectorConfidence(std::string_view bytes, EntryEncoding encoding) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCharsetDetector, DetectorClose> detector{ucsdet_open(&status)};
  if (U_FAILURE(status)) return 0;
  ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
  if (U_FAILURE(status)) return 0;
  const std::string_view wanted = DetectorName(encoding);
  for (int32_t i = 0; i < count; ++i) {
    UErrorCode matchStatus = U_ZERO_ERROR;
    const char* name = ucsdet_getName(matches[i], &matchStatus);
    if (U_SUCCESS(matchStatus) && name != nullptr && wanted == name)
      return ucsdet_getConfidence(matches[i], &matchStatus);
  }
  return 0;
}

} // namespace brisko::cddb
