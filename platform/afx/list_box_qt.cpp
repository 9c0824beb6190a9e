//===- platform/afx/list_box_qt.cpp - The list box over QListWidget -------===//
//
// This file implements the ListBox window class as far as Brisko's templates
// use it: a single-selection, unsorted list of text entries (LB_ADDSTRING,
// LB_SETCURSEL, LB_GETCURSEL, LB_GETCOUNT) that notifies its dialog with
// LBS_NOTIFY (LBN_SELCHANGE, LBN_DBLCLK). Up, Down, Home, End and the page
// keys move the selection as on the original; Enter and Escape stay the
// dialog's (see DialogWindow::HandleDialogKey), so that Enter in the list
// presses the default button.
//
//===----------------------------------------------------------------------===//
#include <QAccessible>
#include <QListWidget>
#include <QTimer>

#include "platform/afx/window_p.h"

namespace brisko::afx {
namespace {

constexpr DWORD kKnownStyles =
    WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

// A single-selection list box keeps its selection under the mouse: Qt's
// single selection would take it away on Ctrl+click, leaving OK with nothing
// to take.
class ListWidget final : public QListWidget {
public:
  using QListWidget::QListWidget;

protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
  }

  // Qt tells a screen reader of the focus on the current entry from here,
  // and then, once the focus-in has been delivered, of the focus on the list
  // itself: Orca stays on the list ("List with 2 items") and does not say
  // which entry Enter would take. Told once more after that, the entry is
  // where the screen reader rests.
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
      if (!QAccessible::isActive() || !hasFocus() || currentRow() < 0) return;
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(currentRow());
      QAccessible::updateAccessibility(&focus);
    });
  }
};

class ListBoxWindow final : public Window {
public:
  ListBoxWindow(QListWidget* list, const AfxDialogItem& item, DialogWindow* parent)
      : Window(list, item.id, item.style, parent), m_list(list) {}

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
    case LB_ADDSTRING: {
      const QuietScope quiet(*this);
      m_list->addItem(QStringFromUtf8(reinterpret_cast<const char*>(lParam)));
      return m_list->count() - 1;
    }
    case LB_SETCURSEL: {
      const QuietScope quiet(*this);
      const auto index = static_cast<int>(static_cast<LRESULT>(wParam));
      if (index < 0 || index >= m_list->count()) {
        m_list->clearSelection();
        return LB_ERR;
      }
      m_list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      m_list->scrollToItem(m_list->item(index));
      return index;
    }
    case LB_GETCURSEL: {
      const QModelIndexList rows = m_list->selectionModel()->selectedRows();
      return rows.isEmpty() ? LB_ERR : rows.front().row();
    }
    case LB_GETCOUNT: return m_list->count();
    default: return Window::DefWindowProc(message, wParam, lParam);
    }
  }
  // A list box's own text is its window title, which no one sees.
  void SetText(const std::string& utf8) override { m_text = utf8; }
  std::string Text() const override { return m_text; }

  // Whether a selection change comes from the program (no notification).
  bool Quiet() const { return m_quiet; }

private:
  class QuietScope {
  public:
    explicit QuietScope(ListBoxWindow& window) : m_window(window), m_was(window.m_quiet) { m_window.m_quiet = true; }
    ~QuietScope() { m_window.m_quiet = m_was; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

  private:
    ListBoxWindow& m_window;
    bool m_was;
  };

  QListWidget* m_list;
  std::string m_text;
  bool m_quiet = false;
};

} // namespace

std::unique_ptr<Window> MakeListBox(const AfxDialogItem& item, DialogWindow& dialog) {
  if ((item.style & ~kKnownStyles) != 0) Report("list box style", item.style & ~kKnownStyles);
  // Without LBS_NOINTEGRALHEIGHT the original shortens the box to whole
  // entries; here it keeps the template's height.
  if ((item.style & LBS_NOINTEGRALHEIGHT) == 0) Report("list box without LBS_NOINTEGRALHEIGHT", item.style);
  auto* list = new ListWidget(dialog.Widget());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setTextElideMode(Qt::ElideNone);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if ((item.style & WS_BORDER) == 0) list->setFrameShape(QFrame::NoFrame);
  const RECT r = MapDialogRect(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, dialog.BaseUnits());
  list->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);

  auto window = std::make_unique<ListBoxWindow>(list, item, &dialog);
  ListBoxWindow* hwnd = window.get();
  const int id = item.id;
  if ((item.style & LBS_NOTIFY) != 0) {
    // The selection, not the current row: Qt moves the current row without
    // selecting when the list takes the focus.
    QObject::connect(list, &QListWidget::itemSelectionChanged, [&dialog, id, hwnd] {
      if (!hwnd->Quiet()) dialog.Notify(id, LBN_SELCHANGE, hwnd);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [&dialog, id, hwnd](QListWidgetItem*) { dialog.Notify(id, LBN_DBLCLK, hwnd); });
  }
  return window;
}

} // namespace brisko::afx

