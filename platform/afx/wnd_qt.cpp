//===- platform/afx/wnd_qt.cpp - Windows, menus, painting, data exchange --===//
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPalette>

#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/afx/window_p.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using brisko::afx::Utf8FromQString;
using brisko::afx::QStringFromUtf8;
using brisko::afx::Report;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return 0;
  if (hwnd->m_handler != nullptr) return hwnd->m_handler->WindowProc(message, wParam, lParam);
  return hwnd->DefWindowProc(message, wParam, lParam);
}

namespace {

// The messages posted and not yet delivered, oldest first. Any thread adds
// to it; the user-interface thread takes from it. The standard mutex makes
// the hand-over one that ThreadSanitizer sees (Qt's event queue is built
// without it), so a real race between a poster and a window is reported.
class PostedMessages {
public:
  struct Message {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  // Queues `message` and asks the user-interface thread to deliver; false
  // when there is no application to deliver on.
  bool Post(const Message& message) {
    std::lock_guard lock{m_mutex};
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (!m_target) {
      m_target = std::make_unique<DeliveryTarget>();
      m_target->moveToThread(app->thread());
    }
    m_queue.push_back(message);
    // The request is a bare event, made and read inside Qt: nothing of it
    // is written on this thread and read on the other outside the mutex (a
    // functor's copy would be, in code ThreadSanitizer sees). One request
    // delivers all that is queued, so a request that a closing application
    // dropped leaves no message behind a later one.
    QCoreApplication::postEvent(m_target.get(), new QEvent(QEvent::User));
    return true;
  }

  // On the user-interface thread: sends every queued message to its window.
  void DeliverAll() {
    for (;;) {
      Message next{};
      {
        std::lock_guard lock{m_mutex};
        if (m_queue.empty()) return;
        next = m_queue.front();
        m_queue.pop_front();
      }
      // The handle is only compared, never followed, until it is known to
      // name a window that still exists; handles are never reused.
      if (brisko::afx::IsLiveWindow(next.hwnd)) ::SendMessage(next.hwnd, next.message, next.wParam, next.lParam);
    }
  }

private:
  // Lives on the user-interface thread and takes the delivery requests.
  class DeliveryTarget final : public QObject {
  protected:
    // Only the requests are custom events here; the event is not read.
    void customEvent(QEvent*) override;
  };

  std::mutex m_mutex;
  std::deque<Message> m_queue;
  std::unique_ptr<DeliveryTarget> m_target;
};

PostedMessages& ThePostedMessages() {
  static PostedMessages messages;
  return messages;
}

void PostedMessages::DeliveryTarget::customEvent(QEvent*) { ThePostedMessages().DeliverAll(); }

} // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return FALSE;
  return ThePostedMessages().Post({hwnd, message, wParam, lParam}) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (hwnd == nullptr) return FALSE;
  QWidget* widget = hwnd->Widget();
  const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
  // Qt would hand the focus to the next control (pressing Enter there could
  // close the dialog); the original leaves it with no control. The window's
  // focus widget is asked, as it is set also while the window is inactive.
  QWidget* focus = widget->window()->focusWidget();
  if (!enable && focus != nullptr && (focus == widget || widget->isAncestorOf(focus))) focus->clearFocus();
  widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return hwnd != nullptr && hwnd->Widget()->isEnabled() ? TRUE : FALSE; }

short GetKeyState(int virtualKey) {
  // The modifiers of the last input event the application took.
  const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
  const bool down = (virtualKey == VK_SHIFT && modifiers.testFlag(Qt::ShiftModifier)) ||
                    (virtualKey == VK_CONTROL && modifiers.testFlag(Qt::ControlModifier));
  return down ? static_cast<short>(0x8000) : 0;
}

HWND GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  // Without an active window (as on the offscreen platform) the focus is
  // the one the modal dialog would give its next key to.
  if (focus == nullptr)
    if (QWidget* modal = QApplication::activeModalWidget()) focus = modal->focusWidget();
  return brisko::afx::WindowFromWidget(focus);
}

HWND SetFocus(HWND hwnd) {
  HWND previous = GetFocus();
  if (hwnd != nullptr) hwnd->Widget()->setFocus(Qt::OtherFocusReason);
  return previous;
}

namespace brisko::afx {
namespace {

// The windows made and not yet destroyed; touched on the user-interface thread only.
std::unordered_set<const Window*>& LiveWindows() {
  static std::unordered_set<const Window*> windows;
  return windows;
}

} // namespace

namespace {

// The storage of every window that has gone, kept (and reachable, for a
// leak checker at exit too: the list is never destroyed) for the life of
// the program; made and given back on the user-interface thread.
std::vector<void*>& RetiredWindowStorage() {
  static auto* storage = new std::vector<void*>;
  return *storage;
}

} // namespace

void* Window::operator new(std::size_t size) { return ::operator new(size); }

void Window::operator delete(void* storage, std::size_t size) noexcept {
  try {
    RetiredWindowStorage().push_back(storage);
  } catch (const std::bad_alloc&) {
    // Not kept, so never reused either: the storage is lost.
  }
#if defined(__SANITIZE_ADDRESS__)
  // A use of a window that has gone is still caught.
  ASAN_POISON_MEMORY_REGION(storage, size);
#else
  (void)size;
#endif
}

Window::Window(QWidget* widget, int id, DWORD style, DialogWindow* parent)
    : m_widget(widget), m_id(id), m_style(style), m_parent(parent) {
  LiveWindows().insert(this);
}

Window::~Window() { LiveWindows().erase(this); }

bool IsLiveWindow(const Window* window) { return LiveWindows().count(window) != 0; }

LRESULT Window::DefWindowProc(UINT message, WPARAM, LPARAM) {
  switch (message) {
  case WM_PAINT: return 0; // Qt has painted the widget already.
  case WM_COMMAND: return 0;
  default: Report("window message", message); return 0;
  }
}

} // namespace brisko::afx

// --- CWnd ---------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd != nullptr && m_hWnd->m_handler == this) m_hWnd->m_handler = nullptr;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr && hwnd->m_handler == this) hwnd->m_handler = nullptr;
  m_hWnd = nullptr;
  m_systemMenu.reset();
  return hwnd;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? m_hWnd->DefWindowProc(message, wParam, lParam) : 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

HWND CWnd::GetDlgItem(int id) const {
  auto* dialog = dynamic_cast<brisko::afx::DialogWindow*>(m_hWnd);
  return dialog != nullptr ? dialog->Control(id) : nullptr;
}

void CWnd::SetWindowText(const char* text) {
  if (m_hWnd != nullptr) m_hWnd->SetText(text != nullptr ? text : "");
}

void CWnd::GetWindowText(std::string& text) const {
  text = m_hWnd != nullptr ? m_hWnd->Text() : std::string();
}

void CWnd::SetDlgItemText(int id, const char* text) {
  if (HWND item = GetDlgItem(id)) item->SetText(text != nullptr ? text : "");
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (revert) Report("GetSystemMenu(TRUE)", 1);
  if (m_hWnd == nullptr || m_hWnd->SystemMenu() == nullptr) return nullptr;
  if (!m_systemMenu) m_systemMenu = std::make_unique<CMenu>(m_hWnd);
  return m_systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->Widget()->isMinimized() ? TRUE : FALSE; }

void CWnd::GetClientRect(RECT* rect) const {
  if (rect == nullptr) return;
  *rect = RECT{};
  if (m_hWnd == nullptr) return;
  const QRect r = m_hWnd->Widget()->rect();
  *rect = RECT{0, 0, r.width(), r.height()};
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

// --- CMenu --------------------------------------------------------------

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  QMenu* menu = m_owner != nullptr ? m_owner->SystemMenu() : nullptr;
  if (menu == nullptr) return FALSE;
  if (flags == MF_SEPARATOR) {
    menu->addSeparator();
    return TRUE;
  }
  if (flags != MF_STRING) {
    Report("menu flags", flags);
    return FALSE;
  }
  QAction* action = menu->addAction(QStringFromUtf8(text != nullptr ? text : ""));
  action->setData(id);
  HWND owner = m_owner;
  QObject::connect(action, &QAction::triggered, [owner, id] { ::SendMessage(owner, WM_SYSCOMMAND, id, 0); });
  return TRUE;
}

int CMenu::GetMenuItemCount() const {
  QMenu* menu = m_owner != nullptr ? m_owner->SystemMenu() : nullptr;
  return menu != nullptr ? static_cast<int>(menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  QMenu* menu = m_owner != nullptr ? m_owner->SystemMenu() : nullptr;
  if (menu == nullptr || position < 0 || position >= menu->actions().size()) return static_cast<UINT>(-1);
  QAction* action = menu->actions().at(position);
  return action->isSeparator() ? 0 : action->data().toUInt();
}

int CMenu::GetMenuString(UINT position, std::string& text, UINT flags) const {
  text.clear();
  QMenu* menu = m_owner != nullptr ? m_owner->SystemMenu() : nullptr;
  if (flags != MF_BYPOSITION) Report("GetMenuString flags", flags);
  if (menu == nullptr || position >= static_cast<UINT>(menu->actions().size())) return 0;
  text = Utf8FromQString(menu->actions().at(static_cast<int>(position))->text());
  return static_cast<int>(text.size());
}

// --- CPaintDC -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hDC(wnd != nullptr && wnd->m_hWnd != nullptr ? new brisko::afx::DeviceContext(wnd->m_hWnd->Widget())
                                                    : nullptr) {}

CPaintDC::~CPaintDC() { delete m_hDC; }

// --- Dialog data exchange ---------------------------------------------------

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;
  HWND hwnd = dx->m_pDlgWnd->GetDlgItem(id);
  if (hwnd == nullptr) {
    Report("DDX_Control for a missing control", static_cast<unsigned>(id));
    return;
  }
  control.m_hWnd = hwnd;
  if (auto* dialog = hwnd->Parent()) dialog->RememberAttached(&control);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND hwnd = dx->m_pDlgWnd->GetDlgItem(id);
  if (hwnd == nullptr) {
    Report("DDX_Text for a missing control", static_cast<unsigned>(id));
    return;
  }
  if (dx->m_bSaveAndValidate)
    value = hwnd->Text();
  else
    hwnd->SetText(value);
}
