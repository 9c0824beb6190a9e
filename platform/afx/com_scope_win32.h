//===- platform/afx/com_scope_win32.h - COM on a thread, and its objects owned -*- C++ -*-===//
//
// The apartment a thread joins for a scope, and the owners of what COM
// hands out (an interface's reference, a BSTR), so that every way out
// releases them. Header-only: the dialogs' announcements and the test
// probe both use it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <string_view>

#include <windows.h>
#include <ole2.h>

namespace brisko::afx {

struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComReleaser>;

struct BstrFreer {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrFreer>;

inline UniqueBstr MakeBstr(std::wstring_view text) {
  return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// COM on this thread for a scope: the apartment it has, or a single-threaded one.
class ComScope {
public:
  ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // Whether COM can be used on the thread: joined here, or already in
  // another apartment.
  bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
  HRESULT m_result;
};

} // namespace brisko::afx
