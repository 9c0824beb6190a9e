//===- platform/afx/wnd.cpp - What a window does on both platforms --------===//
#include "platform/afx/afxwin.h"

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  // Commands that the window does not handle go on to the application
  // object, where the standard help command has its handler.
  if (message == WM_COMMAND) {
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->OnWndMsg(message, wParam, lParam, &result))
      return result;
  }
  return DefWindowProc(message, wParam, lParam);
}
