//===- platform/afx/wnd_qt.cpp - Windows, system menus, painting over Qt --===//
//
// A handle is the Window of a Qt widget; messages are sent by a call and
// posted through a queue of the layer's own. The calls CWnd, CMenu and
// DDX_* rest on (window_backend_p.h) ask the Window and its widget; the
// system menu is the dialog's own QMenu.
//
//===----------------------------------------------------------------------===//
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

BOOL IsChild(HWND parent, HWND hwnd) {
  if (parent == nullptr || hwnd == nullptr || parent == hwnd) return FALSE;
  return parent->Widget()->isAncestorOf(hwnd->Widget());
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

// --- What CWnd, CMenu and DDX_* rest on ---------------------------------------

void AttachControl(CWnd& wnd, HWND hwnd) {
  if (hwnd == nullptr) return;
  wnd.m_hWnd = hwnd;
  // The dialog detaches its controls' wrappers when it goes.
  if (DialogWindow* dialog = hwnd->Parent()) dialog->RememberAttached(&wnd);
}

void UnlinkWnd(HWND hwnd, const CWnd& wnd) {
  if (hwnd != nullptr && hwnd->m_handler == &wnd) hwnd->m_handler = nullptr;
}

LRESULT DefaultProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return hwnd != nullptr ? hwnd->DefWindowProc(message, wParam, lParam) : 0;
}

HWND DialogItem(HWND dialog, int id) {
  auto* window = dynamic_cast<DialogWindow*>(dialog);
  return window != nullptr ? window->Control(id) : nullptr;
}

std::string TextOfWindow(HWND hwnd) { return hwnd != nullptr ? hwnd->Text() : std::string(); }

void SetTextOfWindow(HWND hwnd, std::string_view utf8) {
  if (hwnd != nullptr) hwnd->SetText(std::string(utf8));
}

bool HasSystemMenu(HWND hwnd, BOOL revert) {
  if (revert) Report("GetSystemMenu(TRUE)", 1);
  return hwnd != nullptr && hwnd->SystemMenu() != nullptr;
}

bool IsMinimized(HWND hwnd) { return hwnd != nullptr && hwnd->Widget()->isMinimized(); }

RECT ClientRectOf(HWND hwnd) {
  if (hwnd == nullptr) return RECT{};
  const QRect r = hwnd->Widget()->rect();
  return RECT{0, 0, r.width(), r.height()};
}

// --- The system menu: the dialog's own QMenu ----------------------------------

namespace {

QMenu* SystemMenuOf(HWND owner) { return owner != nullptr ? owner->SystemMenu() : nullptr; }

} // namespace

BOOL AppendSystemMenuItem(HWND owner, UINT flags, UINT id, const char* utf8) {
  QMenu* menu = SystemMenuOf(owner);
  if (menu == nullptr) return FALSE;
  if (flags == MF_SEPARATOR) {
    menu->addSeparator();
    return TRUE;
  }
  if (flags != MF_STRING) {
    Report("menu flags", flags);
    return FALSE;
  }
  QAction* action = menu->addAction(QStringFromUtf8(utf8 != nullptr ? utf8 : ""));
  action->setData(id);
  QObject::connect(action, &QAction::triggered, [owner, id] { ::SendMessage(owner, WM_SYSCOMMAND, id, 0); });
  return TRUE;
}

int SystemMenuItemCount(HWND owner) {
  QMenu* menu = SystemMenuOf(owner);
  return menu != nullptr ? static_cast<int>(menu->actions().size()) : -1;
}

UINT SystemMenuItemId(HWND owner, int position) {
  QMenu* menu = SystemMenuOf(owner);
  if (menu == nullptr || position < 0 || position >= menu->actions().size()) return static_cast<UINT>(-1);
  QAction* action = menu->actions().at(position);
  return action->isSeparator() ? 0 : action->data().toUInt();
}

std::string SystemMenuItemText(HWND owner, UINT position, UINT flags) {
  QMenu* menu = SystemMenuOf(owner);
  if (flags != MF_BYPOSITION) Report("GetMenuString flags", flags);
  if (menu == nullptr || position >= static_cast<UINT>(menu->actions().size())) return {};
  return Utf8FromQString(menu->actions().at(static_cast<int>(position))->text());
}

} // namespace brisko::afx

// --- CPaintDC -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hDC(wnd != nullptr && wnd->m_hWnd != nullptr ? new brisko::afx::DeviceContext(wnd->m_hWnd->Widget())
                                                    : nullptr) {}

CPaintDC::~CPaintDC() { delete m_hDC; }
