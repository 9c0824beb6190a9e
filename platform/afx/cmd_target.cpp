//===- platform/afx/cmd_target.cpp - Message map lookup -------------------===//
#include "platform/afx/window_backend_p.h"

// Finds a message's handler by walking linked static tables, from the map GetMessageMap returns
// down to the empty root here, and keeps the application's count of nested wait cursors.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
  // The null base pointer ends the walk in OnWndMsg, as the entry's null pfn ends the scan of a
  // table.
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (entry->nMessage != message) continue;
      // A wParam of 0x00010002 matches only an entry with nCode 1 and nID 2.
      if (message == WM_COMMAND && (entry->nCode != HIWORD(wParam) || entry->nID != LOWORD(wParam)))
        continue;
      // The first match wins, hiding later entries and base maps; TRUE means handled, even when
      // the value is 0.
      const LRESULT value = entry->pfn(this, wParam, lParam);
      if (result != nullptr) *result = value;
      return TRUE;
    }
  }
  return FALSE;
}

// The count is the application's: the pointer changes at the first Begin
// and at the End that matches it, whichever object asks.
void CCmdTarget::BeginWaitCursor() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_nWaitCursorCount++ > 0) return;
  brisko::afx::ShowBusyPointer(true);
}

void CCmdTarget::EndWaitCursor() {
  CWinApp* app = AfxGetApp();
  // The zero test keeps an unmatched End from taking the count below zero; 2 to 1 returns here, 1
  // to 0 goes on.
  if (app == nullptr || app->m_nWaitCursorCount == 0 || --app->m_nWaitCursorCount > 0) return;
  brisko::afx::ShowBusyPointer(false);
}
