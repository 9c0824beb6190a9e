//===- platform/afx/announcement_qt.cpp - Texts a screen reader speaks ---===//
#include "platform/afx/announcement_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

namespace brisko::afx {
namespace {

// The widget whose showing is the announcement.
class NotificationWidget final : public QWidget {
public:
  explicit NotificationWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("brisko_announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // An explicit hide keeps Qt from showing this child along with its parent, so opening the
    // dialog announces nothing.
    hide();
  }
};

QAccessibleInterface* NotificationInterface(const QString& className, QObject* object) {
  Q_UNUSED(className);
  auto* widget = dynamic_cast<NotificationWidget*>(object);
  // Qt asks its factories about every kind of object; null for any other class leaves that object
  // to the remaining factories.
  return widget != nullptr ? new QAccessibleWidget(widget, QAccessible::Notification) : nullptr;
}

void InstallNotificationInterface() {
  // The factory list is shared by the whole process, while each Announcer constructor comes
  // through here.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(NotificationInterface); });
}

} // namespace

Announcer::Announcer(QWidget* dialog) : m_dialog(dialog), m_notification(new NotificationWidget(dialog)) {
  InstallNotificationInterface();
}

void Announcer::Say(const QString& text) {
  if (text.isEmpty() || !m_dialog->isVisible()) return;
  // The widget stays shown after the previous text, and show() on a visible widget does nothing;
  // the name changes in between, so the new showing already carries it.
  m_notification->hide();
  m_notification->setAccessibleName(text);
  m_notification->show();
}

} // namespace brisko::afx
