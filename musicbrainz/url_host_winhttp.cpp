//===- musicbrainz/url_host_winhttp.cpp - The host of an address, by WinHTTP -===//
#include "musicbrainz/url_host.h"

#include <windows.h>

#include <winhttp.h>

#include "musicbrainz/wide_text_win32_p.h"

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
