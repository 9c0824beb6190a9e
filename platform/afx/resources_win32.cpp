//===- platform/afx/resources_win32.cpp - The executable's own resources --===//
//
// On Windows the resources are compiled into the executable (the resource
// script written from the program's table at build time), and read back with
// the system's calls: strings as UTF-16, given to the program as UTF-8;
// icons as the shared icons LoadIcon gives; the version record's fixed
// part for the version text.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>

#include "platform/afx/resources.h"
#include "platform/system/wide_text.h"

BOOL LoadString(UINT id, std::string& text) {
  text.clear();
  // With no room given, LoadStringW hands out the read-only resource text
  // itself and its length; no length limit and no truncation.
  const wchar_t* resourceText = nullptr;
  const int length =
      LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&resourceText), 0);
  if (length <= 0 || resourceText == nullptr) return FALSE;
  // The program's strings are UTF-8: the resource's UTF-16 as it is.
  text = brisko::platform::Utf8FromWide(std::wstring_view(resourceText, static_cast<std::size_t>(length)));
  return TRUE;
}

HICON LoadIcon(UINT id) { return ::LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

std::string AfxProductVersionText() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO),
                              MAKEINTRESOURCEW(16) /* RT_VERSION */);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* data = static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr) return {};
  // The fixed part (VS_FIXEDFILEINFO) follows the record's header and key
  // on a 32-bit boundary; its signature finds it without version.dll.
  for (DWORD offset = 0; offset + sizeof(VS_FIXEDFILEINFO) <= size; offset += 4) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, data + offset, sizeof(info));
    if (info.dwSignature != VS_FFI_SIGNATURE) continue;
    return std::to_string(HIWORD(info.dwProductVersionMS)) + "." + std::to_string(LOWORD(info.dwProductVersionMS)) +
           "." + std::to_string(HIWORD(info.dwProductVersionLS)) + "." +
           std::to_string(LOWORD(info.dwProductVersionLS));
  }
  return {};
}
