//===- app/settings_file.cpp - The user's settings file ------------------===//
//
// This file implements reading the settings file through QSettings (INI)
// and the environment variables that stand over it. QSettings takes ";" as
// the start of a comment and an unquoted "," as a list separator, so a list
// of servers arrives as a string list; a value holding either goes in
// double quotes.
//
//===----------------------------------------------------------------------===//
#include "app/settings_file.h"

#include <QSettings>
#include <QStringList>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "app/proxy_environment.h"
#include "app/server_list.h"

namespace {

constexpr DWORD kMaxMilliseconds = 3600000;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The first of the two spellings that is set and not empty.
std::pair<std::string, std::string> EitherVariable(const char* lower, const char* upper) {
  std::string value = Environment(lower);
  if (!value.empty()) return {lower, value};
  return {upper, Environment(upper)};
}

// 1 to `max` in decimal digits, blanks around them allowed.
std::optional<long> Number(const std::string& text, long max) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::string digits = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (digits.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > max) return std::nullopt;
  return value;
}

// A word of the hello parameter that goes out as it is set: printable ASCII
// with none of the characters that end a word or the parameter.
bool IsPlainWord(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (std::string_view("+&%#?").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// The keys of one file, each read at most once, with the report of a
// malformed one.
class KeyReader {
public:
  KeyReader(const std::string& path, std::ostream& errors)
      : m_settings(QString::fromStdString(path), QSettings::IniFormat), m_path(path),
        m_errors(errors) {}

  QSettings::Status Status() const { return m_settings.status(); }

  // The value of `key` ("cddb/timeout"); nothing when it is absent or empty.
  std::optional<std::string> Text(const char* key) const {
    const QVariant value = m_settings.value(QString::fromLatin1(key));
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
  }

  // Reads `key`, hands its text to `take`; when `take` refuses it, one line
  // on the error stream. `shown` is false for a value that must not be
  // repeated (a password).
  void Read(const char* key, const char* expected, const std::string& fallback,
            const std::function<bool(const std::string&)>& take, bool shown = true) {
    const std::optional<std::string> text = Text(key);
    if (!text || take(*text)) return;
    const std::string name = key;
    const std::size_t slash = name.find('/');
    m_errors << "brisko: " << m_path << ": [" << name.substr(0, slash) << "] "
             << name.substr(slash + 1) << ": expected " << expected;
    if (shown) m_errors << ", not \"" << *text << "\"";
    m_errors << "; using " << fallback << "\n";
  }

private:
  QSettings m_settings;
  const std::string& m_path;
  std::ostream& m_errors;
};

bool OthersMayRead(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

} // namespace

CSettingsFile::CSettingsFile(std::string path) : m_path(std::move(path)) {}

std::string CSettingsFile::DefaultPath() {
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and to be ignored.
  if (xdg.starts_with('/')) return xdg + "/brisko/brisko.conf";
  return Environment("HOME") + "/.config/brisko/brisko.conf";
}

LookupConfig CSettingsFile::Read(std::ostream& errors) const {
  LookupConfig config = DefaultLookupConfig();
  struct stat info {};
  if (::stat(m_path.c_str(), &info) != 0) return config; // no file: the defaults

  KeyReader keys(m_path, errors);
  if (keys.Status() != QSettings::NoError) {
    errors << "brisko: " << m_path << ": cannot be read as an INI file; using the defaults\n";
    return config;
  }

  keys.Read("cddb/servers", kServerListForm, ServerListText(config.servers),
            [&](const std::string& text) { return ParseServerList(text, config.servers); });
  const auto milliseconds = [](DWORD& field) {
    return [&field](const std::string& text) {
      const std::optional<long> value = Number(text, kMaxMilliseconds);
      if (value) field = static_cast<DWORD>(*value);
      return value.has_value();
    };
  };
  const std::string msForm =
      "a whole number of milliseconds from 1 to " + std::to_string(kMaxMilliseconds);
  keys.Read("cddb/timeout", msForm.c_str(), std::to_string(config.timeout),
            milliseconds(config.timeout));
  keys.Read("cddb/connect_timeout", msForm.c_str(), std::to_string(config.connectTimeout),
            milliseconds(config.connectTimeout));

  // The user and host words are escaped when they are sent; any text will do.
  const auto anyText = [](std::string& field) {
    return [&field](const std::string& text) {
      field = text;
      return true;
    };
  };
  keys.Read("hello/user", "", "", anyText(config.helloUser));
  keys.Read("hello/host", "", "", anyText(config.helloHost));
  // The client name and version go out as they are set.
  const auto word = [](std::string& field) {
    return [&field](const std::string& text) {
      if (!IsPlainWord(text)) return false;
      field = text;
      return true;
    };
  };
  const char* wordForm = "one word of printable ASCII without + & % # ?";
  keys.Read("hello/client", wordForm, config.clientName, word(config.clientName));
  keys.Read("hello/version", wordForm, config.clientVersion, word(config.clientVersion));

  keys.Read("proxy/host", "a host name or address without blanks", "no proxy",
            [&](const std::string& text) {
              for (char c : text)
                if (static_cast<unsigned char>(c) <= 0x20 || c == '/' || c == '@') return false;
              config.proxyHost = text;
              return true;
            });
  keys.Read("proxy/port", "a port number from 1 to 65535", std::to_string(config.proxyPort),
            [&](const std::string& text) {
              const std::optional<long> port = Number(text, 65535);
              if (port) config.proxyPort = static_cast<std::int32_t>(*port);
              return port.has_value();
            });
  keys.Read("proxy/user", "", "", anyText(config.proxyUser));
  keys.Read("proxy/password", "", "", anyText(config.proxyPassword), false);
  if (!config.proxyPassword.empty() && OthersMayRead(m_path))
    errors << "brisko: " << m_path
           << ": warning: [proxy] password is in a file other users may read; "
              "make it private with: chmod 600 "
           << m_path << "\n";
  return config;
}

LookupConfig LoadLookupConfig(std::ostream& errors) {
  LookupConfig config = CSettingsFile(CSettingsFile::DefaultPath()).Read(errors);

  const std::string servers = Environment("BRISKO_SERVERS");
  if (!servers.empty() && !ParseServerList(servers, config.servers))
    errors << "brisko: BRISKO_SERVERS: expected " << kServerListForm << ", not \"" << servers
           << "\"; using " << ServerListText(config.servers) << "\n";

  if (config.proxyHost.empty()) {
    const auto [name, url] = EitherVariable("http_proxy", "HTTP_PROXY");
    ProxyAddress proxy;
    if (url.empty()) {
      // no proxy in the environment either: direct
    } else if (ParseProxyUrl(url, proxy)) {
      config.proxyHost = proxy.host;
      config.proxyPort = proxy.port;
      config.proxyUser = proxy.user;
      config.proxyPassword = proxy.password;
    } else {
      // The value is not repeated: it may hold a password.
      errors << "brisko: " << name << ": expected " << kProxyUrlForm << "; going direct\n";
    }
  }
  config.noProxy = ParseNoProxy(EitherVariable("no_proxy", "NO_PROXY").second);
  return config;
}
