//===- platform/afx/window_p.h - Windows of the stand-in over Qt --*- C++ -*-===//
//
// Private to the dialog stand-in and its tests. A handle (HWND) points to a
// Window: the Qt widget of one dialog or control, the template facts it was
// made from (id, style) and its default message procedure. The dialog's
// Window owns its controls' Windows and the Qt dialog with its widgets.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/announcement_qt.h"
#include "platform/afx/dialog_units.h"
#include "platform/afx/window_backend_p.h"

class QMenu;

namespace brisko::afx {

// Text of the program (UTF-8) to and from Qt's.
QString QStringFromUtf8(const std::string& utf8);
std::string Utf8FromQString(const QString& text);

// The Qt font that stands for a template font: the Japanese system faces
// become IPAPGothic where it is installed (metric-compatible), else the
// sans-serif default with Qt's glyph fallback. Sized in pixels as the
// original platform sizes points on a 96 dpi screen.
QFont FontForTemplate(const char8_t* typeFace, WORD pointSize, WORD weight);
// The family that `typeFace` maps to, as Qt's font database names it under
// the locale in force.
QString FontFamilyForFace(const QString& typeFace);
// Every family name (one per language) of the installed face that has
// `family` among its names and the style `style`; empty when none is installed.
QStringList FamilyNamesOfFace(const QString& family, const QString& style);
AfxBaseUnits BaseUnitsOfFont(const QFont& font);

class Icon {
public:
  // The drawing at the resource's own size, decoded when the icon is loaded,
  // and the one for screens of twice the density (null where the resource
  // has none), decoded when first asked for: only the About box on such a
  // screen draws it, and decoding it costs more than the rest of the icon.
  Icon(QImage image, const char* const* doubleSizeXpm) : m_image(std::move(image)), m_doubleSizeXpm(doubleSizeXpm) {}
  const QImage& Image() const { return m_image; }
  const QImage& DoubleSize() const;

private:
  QImage m_image;
  const char* const* m_doubleSizeXpm;
  mutable std::once_flag m_doubleSizeDecoded;
  mutable QImage m_doubleSize;
};

struct DeviceContext {
  explicit DeviceContext(QWidget* target) : widget(target), painter(target) {}
  QWidget* widget;
  QPainter painter;
};

class DialogWindow;

class Window {
public:
  Window(QWidget* widget, int id, DWORD style, DialogWindow* parent);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A window's storage is never given back, so that no later window has
  // its address: a handle (the address) names one window for the life of
  // the program, and a message posted to a window that has gone cannot
  // reach another. A dialog costs a few hundred bytes each time it opens.
  static void* operator new(std::size_t size);
  static void operator delete(void* storage, std::size_t size) noexcept;

  QWidget* Widget() const { return m_widget; }
  int Id() const { return m_id; }
  DWORD Style() const { return m_style; }
  DialogWindow* Parent() const { return m_parent; }

  // The window class's own procedure, reached when no message map handles a message.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string Text() const = 0;
  virtual QMenu* SystemMenu() { return nullptr; }

  // The CWnd whose message map sees this window's messages first (subclassing).
  CWnd* m_handler = nullptr;

private:
  QWidget* m_widget;
  int m_id;
  DWORD m_style;
  DialogWindow* m_parent;
};

class DialogWidget;

class DialogWindow final : public Window {
public:
  // Makes the dialog and its controls from `dialogTemplate`; `owner` (may be
  // nullptr) becomes the Qt parent, so the dialog stays above it and has no
  // taskbar entry of its own.
  static std::unique_ptr<DialogWindow> Create(const AfxDialogTemplate& dialogTemplate, HWND owner);
  ~DialogWindow() override;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetText(const std::string& utf8) override;
  std::string Text() const override;
  QMenu* SystemMenu() override { return m_systemMenu; }

  const AfxDialogTemplate& Template() const { return m_template; }
  AfxBaseUnits BaseUnits() const { return m_baseUnits; }
  // The controls in template order.
  const std::vector<std::unique_ptr<Window>>& Controls() const { return m_controls; }
  Window* Control(int id) const;
  QDialog* Dialog() const;

  // Gives the focus to the first control with WS_TABSTOP, as after an OnInitDialog that returns TRUE.
  void FocusFirstTabStop();
  int RunModal();
  void End(int result);
  void ShowSystemMenu(const QPoint& globalPos);
  // The keyboard of a dialog (IsDialogMessage): Enter, Escape, F1, and the
  // system menu's keys Alt+Space, Shift+F10 and Menu.
  bool HandleDialogKey(QKeyEvent* event);
  // The default-button ring on the focused push button, else on the template's default one.
  void MoveDefaultRing(QWidget* focused);
  // WM_COMMAND from control `id` with notification `code`, to this dialog.
  void Notify(int id, WORD code, HWND control);
  // Has the screen reader speak `text` (a result, a new disc ID) wherever the focus is.
  void Announce(const QString& text) { m_announcer->Say(text); }
  // Announces the dialog's prompt, the caption that opens its template, once it shows.
  void AnnouncePrompt();
  // CWnds that DDX_Control attached to controls; detached when the dialog goes.
  void RememberAttached(CWnd* wnd) { m_attached.push_back(wnd); }

private:
  DialogWindow(const AfxDialogTemplate& dialogTemplate, std::unique_ptr<DialogWidget> widget);
  void MakeControls();
  void LinkCaptions();
  void MakeSystemMenu();

  const AfxDialogTemplate& m_template;
  std::unique_ptr<DialogWidget> m_dialog;
  AfxBaseUnits m_baseUnits{};
  std::vector<std::unique_ptr<Window>> m_controls;
  std::unique_ptr<Announcer> m_announcer;
  std::vector<CWnd*> m_attached;
  QMenu* m_systemMenu = nullptr; // owned by the dialog widget
  QImage m_bigIcon;
  QImage m_smallIcon;
  HICON m_bigIconHandle = nullptr;
  HICON m_smallIconHandle = nullptr;
};

// Whether `window` is a Window that has been made and not yet destroyed.
// User-interface thread only.
bool IsLiveWindow(const Window* window);

// Makes the control of `item` as a child of `dialog`, placed in pixels.
std::unique_ptr<Window> MakeControl(const AfxDialogItem& item, DialogWindow& dialog);
// The list box of `item` (list_box_qt.cpp).
std::unique_ptr<Window> MakeListBox(const AfxDialogItem& item, DialogWindow& dialog);

// The Window behind a Qt widget of the stand-in, or behind the nearest
// parent that has one within the same top-level window (nullptr for none).
Window* WindowFromWidget(const QWidget* widget);
void AssociateWidget(QWidget* widget, Window* window);

} // namespace brisko::afx
