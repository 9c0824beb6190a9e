//===- app/settings/settings_store_qt.cpp - The settings file through QSettings ----===//
#include "app/settings/settings_store.h"

#include <QSettings>
#include <QStringList>

#include <cstdlib>

struct CSettingsStore::Impl {
  explicit Impl(const std::string& path)
      : settings(QString::fromStdString(path), QSettings::IniFormat) {}
  QSettings settings;
};

CSettingsStore::CSettingsStore(const std::string& path) : m_impl(std::make_unique<Impl>(path)) {}

CSettingsStore::~CSettingsStore() = default;

bool CSettingsStore::Readable() const {
  return m_impl->settings.status() == QSettings::NoError;
}

RawSetting CSettingsStore::Value(const std::string& name) const {
  const QString key = QString::fromStdString(name);
  if (!m_impl->settings.contains(key)) return {};
  const QVariant value = m_impl->settings.value(key);
  if (value.typeId() == QMetaType::QStringList) {
    const QString joined = value.toStringList().join(QStringLiteral(", "));
    return {RawSetting::Form::List, joined.toStdString()};
  }
  // Anything else is typed: a byte array, a rectangle, nothing at all.
  if (value.typeId() != QMetaType::QString) return {RawSetting::Form::Typed, ""};
  const QString text = value.toString();
  // A text that starts with "@" was changed by the reading ("@@x" gives
  // "@x"), or left as it was for want of such a type: no telling which the
  // user meant.
  if (text.startsWith(u'@')) return {RawSetting::Form::Typed, ""};
  if (text.isEmpty()) return {};
  return {RawSetting::Form::Text, text.toStdString()};
}

std::string DefaultSettingsPath() {
  // Relative directories are invalid there and to be ignored; without
  // either there is no settings file (not one below "/" or the current
  // directory).
  const auto environment = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  const std::string xdg = environment("XDG_CONFIG_HOME");
  if (xdg.starts_with('/')) return xdg + "/brisko/brisko.conf";
  const std::string home = environment("HOME");
  if (home.starts_with('/')) return home + "/.config/brisko/brisko.conf";
  return "";
}
