//===- platform/afx/controls_qt.cpp - Dialog controls over Qt widgets -----===//
//
// Button, Edit, Static and ComboBox, as far as Brisko's templates use them:
// push buttons (one default), a drop-down combo box with an editable field,
// static text and icon, and the multi-line edit box that does not wrap.
//
//===----------------------------------------------------------------------===//
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyleOptionComplex>
#include <QVariant>

#include <algorithm>
#include <cstring>

#include "platform/afx/window_p.h"

namespace brisko::afx {
namespace {

constexpr const char* kWindowProperty = "brisko.afx.window";
constexpr DWORD kCommonStyles = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;

void CheckStyle(const char* what, DWORD style, DWORD known) {
  if ((style & ~known) != 0) Report(what, style & ~known);
}

QString TemplateText(const AfxDialogItem& item) {
  return item.text != nullptr ? QString::fromUtf8(reinterpret_cast<const char*>(item.text)) : QString();
}

// A push button that shows its focus apart from the default-button ring:
// some styles (Fusion) draw both alike, so a focused default button looked
// as it does while the focus is elsewhere. The style's own focus frame on
// top of whatever the style drew.
class PushButton final : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    focus.backgroundColor = palette().color(QPalette::Button);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
};

class ButtonWindow final : public Window {
public:
  ButtonWindow(QPushButton* button, const AfxDialogItem& item, DialogWindow* parent)
      : Window(button, item.id, item.style, parent), m_button(button) {}
  void SetText(const std::string& utf8) override { m_button->setText(QStringFromUtf8(utf8)); }
  std::string Text() const override { return Utf8FromQString(m_button->text()); }

private:
  QPushButton* m_button;
};

class StaticWindow final : public Window {
public:
  StaticWindow(QLabel* label, const AfxDialogItem& item, DialogWindow* parent)
      : Window(label, item.id, item.style, parent), m_label(label) {}
  // A text the program puts into a static (the disc ID) is news.
  void SetText(const std::string& utf8) override {
    const QString text = QStringFromUtf8(utf8);
    if (text == m_label->text()) return;
    m_label->setText(text);
    Parent()->Announce(text);
  }
  std::string Text() const override { return Utf8FromQString(m_label->text()); }

private:
  QLabel* m_label;
};

// The multi-line edit box. Its text crosses as the original's: lines end in "\r\n".
class EditWindow final : public Window {
public:
  EditWindow(QPlainTextEdit* edit, const AfxDialogItem& item, DialogWindow* parent)
      : Window(edit, item.id, item.style, parent), m_edit(edit) {}
  void SetText(const std::string& utf8) override {
    QString text = QStringFromUtf8(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The program writes into the box its answers (the result, the
    // failure, the progress): each new one is spoken. What the user types
    // never comes this way.
    if (text == m_edit->toPlainText()) return;
    m_edit->setPlainText(text);
    Parent()->Announce(text);
  }
  std::string Text() const override {
    QString text = m_edit->toPlainText();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return Utf8FromQString(text);
  }

private:
  QPlainTextEdit* m_edit;
};

class ComboBoxWindow final : public Window {
public:
  ComboBoxWindow(QComboBox* combo, const AfxDialogItem& item, DialogWindow* parent)
      : Window(combo, item.id, item.style, parent), m_combo(combo) {}

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
    case CB_ADDSTRING: return AddString(QStringFromUtf8(reinterpret_cast<const char*>(lParam)));
    case CB_SETCURSEL: {
      // A programmatic selection sends no CBN_SELCHANGE: QComboBox signals
      // user choices through activated(), which this does not emit.
      const auto index = static_cast<int>(static_cast<LRESULT>(wParam));
      const bool valid = index >= 0 && index < m_combo->count();
      m_combo->setCurrentIndex(valid ? index : -1);
      if (!valid) m_combo->setEditText(QString());
      return valid ? index : CB_ERR;
    }
    case CB_GETCURSEL: return m_combo->currentIndex() >= 0 ? m_combo->currentIndex() : CB_ERR;
    default: return Window::DefWindowProc(message, wParam, lParam);
    }
  }
  void SetText(const std::string& utf8) override { m_combo->setEditText(QStringFromUtf8(utf8)); }
  std::string Text() const override { return Utf8FromQString(m_combo->currentText()); }

private:
  LRESULT AddString(const QString& text) {
    int index = m_combo->count();
    if ((Style() & CBS_SORT) != 0) {
      // Sorted lists insert before the first entry that compares greater, ignoring case.
      index = 0;
      while (index < m_combo->count() && QString::compare(m_combo->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    }
    const int selected = m_combo->currentIndex();
    const QString editText = m_combo->currentText();
    m_combo->insertItem(index, text);
    // QComboBox selects the first entry put into an empty list; the
    // original leaves the list without a selection until one is made.
    if (selected < 0) {
      m_combo->setCurrentIndex(-1);
      m_combo->setEditText(editText);
    }
    return index;
  }

  QComboBox* m_combo;
};

// A drop-down list as narrow as a template makes it keeps room for its
// value under styles with wide arrow buttons (Adwaita's is twice the
// scroll bar's): the arrow is at most a scroll bar wide, as the original
// draws it, and the field takes the rest.
class NarrowComboStyle final : public QProxyStyle {
public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) return rect;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    const int widest = pixelMetric(PM_ScrollBarExtent, option, widget);
    const int shift = arrow.width() - widest;
    if (shift <= 0) return rect;
    if (part == SC_ComboBoxArrow) return rect.adjusted(shift, 0, 0, 0);
    return rect.adjusted(0, 0, shift, 0);
  }
};

QRect PixelRect(const AfxDialogItem& item, AfxBaseUnits units) {
  const RECT r = MapDialogRect(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, units);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::unique_ptr<Window> MakeButton(const AfxDialogItem& item, DialogWindow& dialog, QWidget* parent) {
  CheckStyle("button style", item.style, kCommonStyles | BS_DEFPUSHBUTTON);
  auto* button = new PushButton(TemplateText(item), parent);
  // Enter is the dialog's business (see DialogWindow::HandleDialogKey).
  button->setAutoDefault(false);
  button->setDefault((item.style & 0xF) == BS_DEFPUSHBUTTON);
  button->setGeometry(PixelRect(item, dialog.BaseUnits()));
  auto window = std::make_unique<ButtonWindow>(button, item, &dialog);
  HWND hwnd = window.get();
  const int id = item.id;
  QObject::connect(button, &QPushButton::clicked, [&dialog, id, hwnd] { dialog.Notify(id, BN_CLICKED, hwnd); });
  return window;
}

std::unique_ptr<Window> MakeComboBox(const AfxDialogItem& item, DialogWindow& dialog, QWidget* parent) {
  CheckStyle("combo box style", item.style, kCommonStyles | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL);
  if ((item.style & 0x3) != CBS_DROPDOWN) Report("combo box type other than CBS_DROPDOWN", item.style & 0x3);
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The program never reads what is typed into the field, and typing picks
  // no entry: no completion, and no selecting of an entry that matches the
  // text when the field loses the focus or Enter is pressed (QComboBox does
  // that on its line edit's editingFinished).
  combo->setCompleter(nullptr);
  QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
  // The template's height includes the dropped-down list; the field itself
  // is as high as the font makes it, and the rest holds list entries.
  auto* style = new NarrowComboStyle;
  style->setParent(combo);
  combo->setStyle(style);
  const QRect full = PixelRect(item, dialog.BaseUnits());
  // No higher than a push button of the template's (14 units), so that
  // a style with large frames does not reach the control below.
  const int tallest = MapDialogRect(RECT{0, 0, 0, 14}, dialog.BaseUnits()).bottom;
  const int fieldHeight = std::min(combo->sizeHint().height(), tallest);
  combo->setGeometry(full.x(), full.y(), full.width(), fieldHeight);
  const int itemHeight = combo->fontMetrics().height() + 2;
  combo->setMaxVisibleItems(std::max(1, (full.height() - fieldHeight) / itemHeight));
  auto window = std::make_unique<ComboBoxWindow>(combo, item, &dialog);
  HWND hwnd = window.get();
  const int id = item.id;
  QObject::connect(combo, &QComboBox::activated, [&dialog, id, hwnd](int) { dialog.Notify(id, CBN_SELCHANGE, hwnd); });
  return window;
}

std::unique_ptr<Window> MakeStatic(const AfxDialogItem& item, DialogWindow& dialog, QWidget* parent) {
  CheckStyle("static style", item.style, kCommonStyles | SS_ICON);
  auto* label = new QLabel(parent);
  const QRect place = PixelRect(item, dialog.BaseUnits());
  if ((item.style & 0x1F) == SS_ICON) {
    // An icon static takes the icon's own size, whatever the template says.
    HICON icon = LoadIcon(item.titleResource);
    if (icon != nullptr) {
      // On a screen of twice the density (or more) the drawing made for it,
      // not the small one stretched.
      QPixmap pixmap = QPixmap::fromImage(icon->Image());
      if (label->devicePixelRatioF() > 1.0 && !icon->DoubleSize().isNull()) {
        pixmap = QPixmap::fromImage(icon->DoubleSize());
        pixmap.setDevicePixelRatio(static_cast<qreal>(icon->DoubleSize().width()) / icon->Image().width());
      }
      label->setPixmap(pixmap);
    }
    const QSize size = icon != nullptr ? icon->Image().size() : QSize(32, 32);
    label->setGeometry(place.x(), place.y(), size.width(), size.height());
  } else {
    if ((item.style & 0x1F) != SS_LEFT) Report("static type", item.style & 0x1F);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(TemplateText(item));
    label->setGeometry(place);
  }
  return std::make_unique<StaticWindow>(label, item, &dialog);
}

std::unique_ptr<Window> MakeEdit(const AfxDialogItem& item, DialogWindow& dialog, QWidget* parent) {
  CheckStyle("edit style", item.style,
             kCommonStyles | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER);
  if ((item.style & ES_MULTILINE) == 0) Report("single-line edit (not supported)", item.style);
  auto* edit = new QPlainTextEdit(parent);
  // ES_AUTOHSCROLL: lines run on to the right instead of wrapping.
  edit->setLineWrapMode((item.style & ES_AUTOHSCROLL) != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  edit->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if ((item.style & WS_BORDER) == 0) edit->setFrameShape(QFrame::NoFrame);
  // Tab moves between the dialog's controls, as in the original's edit box.
  edit->setTabChangesFocus(true);
  edit->setGeometry(PixelRect(item, dialog.BaseUnits()));
  return std::make_unique<EditWindow>(edit, item, &dialog);
}

} // namespace

std::unique_ptr<Window> MakeControl(const AfxDialogItem& item, DialogWindow& dialog) {
  QWidget* parent = dialog.Widget();
  std::unique_ptr<Window> window;
  if (std::strcmp(item.windowClass, WC_BUTTON) == 0)
    window = MakeButton(item, dialog, parent);
  else if (std::strcmp(item.windowClass, WC_COMBOBOX) == 0)
    window = MakeComboBox(item, dialog, parent);
  else if (std::strcmp(item.windowClass, WC_STATIC) == 0)
    window = MakeStatic(item, dialog, parent);
  else if (std::strcmp(item.windowClass, WC_EDIT) == 0)
    window = MakeEdit(item, dialog, parent);
  else if (std::strcmp(item.windowClass, WC_LISTBOX) == 0)
    window = MakeListBox(item, dialog);
  else {
    Report("window class (shown as static text)", 0);
    window = MakeStatic(item, dialog, parent);
  }
  QWidget* widget = window->Widget();
  AssociateWidget(widget, window.get());
  if ((item.style & WS_TABSTOP) != 0)
    widget->setFocusPolicy(Qt::StrongFocus);
  else if (qobject_cast<QLabel*>(widget) == nullptr)
    widget->setFocusPolicy(Qt::ClickFocus);
  if ((item.style & WS_DISABLED) != 0) widget->setEnabled(false);
  return window;
}

void AssociateWidget(QWidget* widget, Window* window) {
  widget->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

Window* WindowFromWidget(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant value = widget->property(kWindowProperty);
    if (value.isValid()) return reinterpret_cast<Window*>(value.value<quintptr>());
    if (widget->isWindow()) break;
  }
  return nullptr;
}

// The entry goes to the control as it is: the controls here read UTF-8.
int AddEntry(HWND control, UINT message, const char* utf8) {
  return static_cast<int>(::SendMessage(control, message, 0, reinterpret_cast<LPARAM>(utf8)));
}

} // namespace brisko::afx
