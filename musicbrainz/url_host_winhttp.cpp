//===- musicbrainz/url_host_winhttp.cpp - The host of an address, by WinHTTP -===//
#include "musicbrainz/url_host.h"

#include <windows.h>

#include <winhttp.h>

#include <string>

#include "platform/system/wide_text.h"

using brisko::platform::Utf8FromWide;
using brisko::platform::WideFromUtf8;

// Reads the host, and the port where it matters, out of a URL with WinHttpCrackUrl, which works on
// UTF-16, so text is widened first and the host turned back to UTF-8. UrlHostAndPort relies on
// UrlHost to reject bad input, then cracks the same text again for the port.
bool UrlHost(const std::string& text, std::string& host) {
  const std::wstring wide = WideFromUtf8(text);
  if (wide.empty()) return false;
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1); // point into `wide`
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) || parts.lpszHostName == nullptr ||
      parts.dwHostNameLength == 0)
    return false;
  host = Utf8FromWide(std::wstring_view{parts.lpszHostName, parts.dwHostNameLength});
  return true;
}

bool UrlHostAndPort(const std::string& text, std::string& where) {
  std::string host;
  if (!UrlHost(text, host)) return false;
  const std::wstring wide = WideFromUtf8(text);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  // WinHttpCrackUrl fills in the scheme's port where the URL names none.
  if (WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
    const INTERNET_PORT schemePort =
        parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    // With https, 8443 differs from 443 and is appended, while an explicit ":443" is left out.
    if (parts.nPort != schemePort) host += ":" + std::to_string(parts.nPort);
  }
  where = host;
  return true;
}
