//===- platform/afx/dialog_qt.cpp - Modal dialogs over QDialog -----------===//
//
// A QDialog stands for the dialog window. Qt's own dialog keyboard (Enter
// for the default button, Escape to reject) is replaced by the original's
// (IsDialogMessage): the keys become WM_COMMAND messages to the dialog's
// message map, so that a map entry for IDOK decides what Enter does.
//
//===----------------------------------------------------------------------===//
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "platform/afx/window_p.h"

namespace brisko::afx {

class DialogWidget final : public QDialog {
public:
  DialogWidget(QWidget* parent) : QDialog(parent) {}
  DialogWindow* m_window = nullptr;

  // Every way Qt would reject the dialog goes through the message map.
  void reject() override {
    if (m_window != nullptr) m_window->Notify(IDCANCEL, BN_CLICKED, m_window->Control(IDCANCEL));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys pressed while a control's pop-up (the drop-down list) is open
    // belong to the pop-up. Qt closes the list on Escape and Enter before
    // it delivers the key press, and delivers that to the list's view: seen
    // here, it would also cancel the dialog or press its default button.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && m_window != nullptr && widget != nullptr && widget->window() == this)
      m_window->MoveDefaultRing(widget);
    if (event->type() == QEvent::KeyPress && m_window != nullptr && (widget == nullptr || widget->window() == this) &&
        m_window->HandleDialogKey(static_cast<QKeyEvent*>(event)))
      return true;
    return QDialog::eventFilter(watched, event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (m_window != nullptr && m_window->HandleDialogKey(event)) return;
    QDialog::keyPressEvent(event);
  }

  // The close button of the title bar is the system menu's close command.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (m_window != nullptr) ::SendMessage(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    // The dialog's background: no control, or a static one.
    QWidget* child = childAt(event->pos());
    if (child == nullptr || qobject_cast<QLabel*>(child) != nullptr) {
      if (m_window != nullptr) m_window->ShowSystemMenu(event->globalPos());
      return;
    }
    QDialog::contextMenuEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (m_window != nullptr && !event->spontaneous()) m_window->AnnouncePrompt();
  }

  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (m_window != nullptr) ::SendMessage(m_window, WM_PAINT, 0, 0);
  }
};

namespace {

constexpr DWORD kDialogStyles = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

} // namespace

DialogWindow::DialogWindow(const AfxDialogTemplate& dialogTemplate, std::unique_ptr<DialogWidget> widget)
    : Window(widget.get(), 0, dialogTemplate.style, nullptr), m_template(dialogTemplate),
      m_dialog(std::move(widget)) {
  m_dialog->m_window = this;
}

std::unique_ptr<DialogWindow> DialogWindow::Create(const AfxDialogTemplate& dialogTemplate, HWND owner) {
  if ((dialogTemplate.style & ~kDialogStyles) != 0) Report("dialog style", dialogTemplate.style & ~kDialogStyles);
  if ((dialogTemplate.exStyle & ~WS_EX_APPWINDOW) != 0)
    Report("dialog extended style", dialogTemplate.exStyle & ~WS_EX_APPWINDOW);

  QWidget* parent = owner != nullptr ? owner->Widget() : nullptr;
  // Owned from the start, so that it goes also when making the window fails.
  auto dialogWidget = std::make_unique<DialogWidget>(parent);
  DialogWidget* widget = dialogWidget.get();
  std::unique_ptr<DialogWindow> window(new DialogWindow(dialogTemplate, std::move(dialogWidget)));

  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((dialogTemplate.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  widget->setWindowFlags(flags);
  widget->setWindowTitle(QString::fromUtf8(reinterpret_cast<const char*>(dialogTemplate.caption)));
  widget->setFont(FontForTemplate(dialogTemplate.typeFace, dialogTemplate.pointSize, dialogTemplate.weight));
  window->m_baseUnits = BaseUnitsOfFont(widget->font());
  // The template's size is that of the client area, and the frame is fixed.
  const RECT size = MapDialogRect(RECT{0, 0, dialogTemplate.cx, dialogTemplate.cy}, window->m_baseUnits);
  widget->setFixedSize(size.right, size.bottom);
  widget->installEventFilter(widget);
  AssociateWidget(widget, window.get());

  window->m_announcer = std::make_unique<Announcer>(widget);
  window->MakeControls();
  window->LinkCaptions();
  if ((dialogTemplate.style & WS_SYSMENU) != 0) window->MakeSystemMenu();
  return window;
}

DialogWindow::~DialogWindow() {
  for (CWnd* attached : m_attached)
    if (attached->m_hWnd != nullptr && attached->m_hWnd->Parent() == this) attached->Detach();
  if (m_handler != nullptr) m_handler->Detach();
  m_dialog->m_window = nullptr;
  m_controls.clear(); // before the widgets they point to
}

void DialogWindow::MakeControls() {
  QWidget* previousTabStop = nullptr;
  for (const AfxDialogItem& item : m_template.items) {
    std::unique_ptr<Window> control = MakeControl(item, *this);
    QWidget* widget = control->Widget();
    widget->installEventFilter(m_dialog.get());
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(m_dialog.get());
    if ((item.style & WS_TABSTOP) != 0) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    m_controls.push_back(std::move(control));
  }
}

namespace {

bool IsCaption(const Window& control) {
  return qobject_cast<QLabel*>(control.Widget()) != nullptr && control.Id() == IDC_STATIC &&
         (control.Style() & 0x1F) == SS_LEFT;
}

} // namespace

void DialogWindow::LinkCaptions() {
  // A caption names the control after it in the template, as screen
  // readers take a static on Windows: the label's buddy gives the
  // "labelled by" relation, and the control's name where it has no text of
  // its own. A button has its own caption; a static showing a value (the
  // disc ID) keeps the value as its name, labelled by the caption.
  for (std::size_t i = 0; i + 1 < m_controls.size(); ++i) {
    if (!IsCaption(*m_controls[i])) continue;
    const Window& next = *m_controls[i + 1];
    QWidget* target = next.Widget();
    if (IsCaption(next) || qobject_cast<QPushButton*>(target) != nullptr) continue;
    auto* caption = static_cast<QLabel*>(m_controls[i]->Widget());
    caption->setBuddy(target);
    if (qobject_cast<QLabel*>(target) == nullptr) target->setAccessibleName(caption->text());
  }
}

void DialogWindow::AnnouncePrompt() {
  // The chooser opens with its question: the caption first in the template.
  if (m_controls.empty() || !IsCaption(*m_controls.front())) return;
  const QString prompt = static_cast<QLabel*>(m_controls.front()->Widget())->text();
  // After the show, so that the dialog is visible when it speaks.
  QTimer::singleShot(0, m_dialog.get(), [this, prompt] { Announce(prompt); });
}

void DialogWindow::MoveDefaultRing(QWidget* focused) {
  // Enter presses a focused push button, and the template's default
  // button anywhere else: the ring shows which, on one button only.
  Window* focus = WindowFromWidget(focused);
  const bool onButton = focus != nullptr && qobject_cast<QPushButton*>(focus->Widget()) != nullptr;
  for (const auto& control : m_controls) {
    auto* button = qobject_cast<QPushButton*>(control->Widget());
    if (button == nullptr) continue;
    const bool templateDefault = (control->Style() & 0xF) == BS_DEFPUSHBUTTON;
    button->setDefault(onButton ? control.get() == focus : templateDefault);
  }
}

void DialogWindow::MakeSystemMenu() {
  // The window menu of a fixed-size dialog on the original: move and close.
  m_systemMenu = new QMenu(m_dialog.get());
  const struct {
    const char16_t* text;
    UINT command;
  } items[] = {{u"移動(&M)", SC_MOVE}, {u"閉じる(&C)\tAlt+F4", SC_CLOSE}};
  for (const auto& item : items) {
    QAction* action = m_systemMenu->addAction(QString::fromUtf16(item.text));
    action->setData(item.command);
    const UINT command = item.command;
    QObject::connect(action, &QAction::triggered, [this, command] { ::SendMessage(this, WM_SYSCOMMAND, command, 0); });
  }
}

Window* DialogWindow::Control(int id) const {
  for (const auto& control : m_controls)
    if (control->Id() == id) return control.get();
  return nullptr;
}

QDialog* DialogWindow::Dialog() const { return m_dialog.get(); }

void DialogWindow::FocusFirstTabStop() {
  for (const auto& control : m_controls) {
    if ((control->Style() & WS_TABSTOP) == 0) continue;
    control->Widget()->setFocus(Qt::OtherFocusReason);
    return;
  }
}

int DialogWindow::RunModal() { return m_dialog->exec(); }

void DialogWindow::End(int result) { m_dialog->done(result); }

void DialogWindow::ShowSystemMenu(const QPoint& globalPos) {
  if (m_systemMenu != nullptr) m_systemMenu->popup(globalPos);
}

void DialogWindow::Notify(int id, WORD code, HWND control) {
  ::SendMessage(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

bool DialogWindow::HandleDialogKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  // Alt+Space opens the system menu where no window manager takes that key
  // for its own window menu; Shift+F10 and the Menu key open it everywhere,
  // in place of the focused control's own context menu.
  if ((key == Qt::Key_Space && modifiers == Qt::AltModifier) ||
      (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) || (key == Qt::Key_Menu && modifiers == Qt::NoModifier)) {
    ShowSystemMenu(m_dialog->mapToGlobal(QPoint(0, 0)));
    // Opened by keyboard, the menu starts on its first item, which the
    // screen reader speaks and Enter takes.
    if (m_systemMenu != nullptr && !m_systemMenu->actions().isEmpty())
      m_systemMenu->setActiveAction(m_systemMenu->actions().front());
    return true;
  }
  // Enter with Shift is still Enter, as the dialog manager takes it; the
  // handler asks GetKeyState whether Shift went with it.
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (modifiers != Qt::NoModifier && !(enter && modifiers == Qt::ShiftModifier)) return false;
  Window* focus = WindowFromWidget(m_dialog->focusWidget());
  switch (key) {
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    // A multi-line edit box that wants Enter keeps it as a line break.
    if (focus != nullptr && qobject_cast<QPlainTextEdit*>(focus->Widget()) != nullptr &&
        (focus->Style() & ES_WANTRETURN) != 0)
      return false;
    // A focused push button is pressed; anywhere else the default button is.
    if (focus != nullptr && qobject_cast<QPushButton*>(focus->Widget()) != nullptr) {
      Notify(focus->Id(), BN_CLICKED, focus);
      return true;
    }
    for (const auto& control : m_controls) {
      auto* button = qobject_cast<QPushButton*>(control->Widget());
      if (button != nullptr && (control->Style() & 0xF) == BS_DEFPUSHBUTTON) {
        // A disabled default button takes no Enter, as on the original.
        if (button->isEnabled()) Notify(control->Id(), BN_CLICKED, control.get());
        return true;
      }
    }
    Notify(IDOK, BN_CLICKED, nullptr);
    return true;
  }
  case Qt::Key_Escape: Notify(IDCANCEL, BN_CLICKED, Control(IDCANCEL)); return true;
  case Qt::Key_F1: Notify(ID_HELP, 0, nullptr); return true;
  default: return false;
  }
}

LRESULT DialogWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_INITDIALOG: return TRUE;
  case WM_COMMAND: return 0;
  case WM_PAINT: return 0;
  case WM_QUERYDRAGICON: return 0;
  case WM_CLOSE: Notify(IDCANCEL, BN_CLICKED, Control(IDCANCEL)); return 0;
  case WM_SYSCOMMAND:
    switch (wParam & 0xFFF0) {
    case SC_MOVE:
      if (QWindow* handle = m_dialog->windowHandle()) handle->startSystemMove();
      return 0;
    case SC_CLOSE: ::SendMessage(this, WM_CLOSE, 0, 0); return 0;
    default:
      // Commands the program appended and does not handle are dropped, as
      // on the original; unknown system commands are worth a line.
      if ((wParam & 0xFFF0) >= 0xF000) Report("system command", wParam);
      return 0;
    }
  case WM_ICONERASEBKGND: {
    auto* dc = reinterpret_cast<HDC>(wParam);
    if (dc != nullptr) dc->painter.fillRect(m_dialog->rect(), m_dialog->palette().window());
    return 1;
  }
  case WM_SETICON: {
    auto icon = reinterpret_cast<HICON>(lParam);
    HICON previous = wParam == ICON_BIG ? m_bigIconHandle : m_smallIconHandle;
    if (wParam == ICON_BIG)
      m_bigIconHandle = icon;
    else if (wParam == ICON_SMALL)
      m_smallIconHandle = icon;
    else
      Report("WM_SETICON type", wParam);
    QIcon windowIcon;
    for (HICON each : {m_bigIconHandle, m_smallIconHandle})
      if (each != nullptr) windowIcon.addPixmap(QPixmap::fromImage(each->Image()));
    m_dialog->setWindowIcon(windowIcon);
    return reinterpret_cast<LRESULT>(previous);
  }
  default: return Window::DefWindowProc(message, wParam, lParam);
  }
}

void DialogWindow::SetText(const std::string& utf8) { m_dialog->setWindowTitle(QStringFromUtf8(utf8)); }

std::string DialogWindow::Text() const { return Utf8FromQString(m_dialog->windowTitle()); }

// --- The modal run of a CDialog ------------------------------------------------

HWND ActiveWindowOfProgram() { return WindowFromWidget(QApplication::activeModalWidget()); }

INT_PTR RunModalDialog(CDialog& dialog, UINT templateId, HWND owner) {
  const AfxDialogTemplate* dialogTemplate = AfxFindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) {
    Report("dialog template", templateId);
    return -1;
  }
  std::unique_ptr<DialogWindow> window = DialogWindow::Create(*dialogTemplate, owner);
  dialog.m_hWnd = window.get();
  window->m_handler = &dialog;
  if (dialog.OnInitDialog()) window->FocusFirstTabStop();
  const int result = window->RunModal();
  window.reset(); // detaches the dialog and its controls
  return result;
}

void EndModalDialog(HWND hwnd, int result) {
  if (auto* window = dynamic_cast<DialogWindow*>(hwnd)) window->End(result);
}

} // namespace brisko::afx
