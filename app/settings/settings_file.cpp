//===- app/settings/settings_file.cpp - The user's settings file ------------------===//
//
// This file implements reading the settings file and the environment
// variables that stand over it. The file's keys come raw from the
// INI reader (app/settings/settings_store.h, app/settings/ini_file.h); what they mean is decided
// here.
//
// A key that takes one value refuses a list (an unquoted ",") rather than
// use half of it, and every key refuses an unquoted leading "@", which
// other readers of INI files take for a typed value.
//
// The file is looked at before it is opened (app/settings/regular_file.h): a reader
// would block for ever reading a FIFO, or read a device.
//
//===----------------------------------------------------------------------===//
#include "app/settings/settings_file.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "app/settings/address_syntax.h"
#include "app/settings/error_line.h"
#include "app/settings/proxy_environment.h"
#include "app/settings/regular_file.h"
#include "app/settings/server_list.h"
#include "app/settings/settings_store.h"
#include "app/settings/source_list.h"
#include "platform/system/code_page.h"

namespace {

constexpr DWORD kMaxMilliseconds = 3600000;
// Far beyond any settings file; a larger one is not what the user meant.
constexpr long long kMaxFileBytes = 1024 * 1024;

// A variable's value is in the locale's character set: decoded here, where
// it enters.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? brisko::platform::Utf8FromLocaleText(value) : "";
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
    if (!IsAsciiDigit(c)) return std::nullopt;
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

// A URL as the sources append their paths to it: no "/" at the end.
std::string WithoutTrailingSlash(std::string url) {
  while (url.ends_with('/')) url.pop_back();
  return url;
}

// Takes the source names of `text` into `sources`. Unknown names are left
// out; when none is known, `sources` stays as it is. An unknown name, or a
// text that names nothing, goes to `report` with the list then used.
void TakeSourceList(const std::string& text, std::vector<std::string>& sources,
                    const std::function<void(const std::string&, const std::string&)>& report) {
  std::vector<std::string> known;
  std::vector<std::string> unknown;
  ParseSourceList(text, known, unknown);
  if (!known.empty()) sources = known;
  if (!unknown.empty())
    report(SourceListText(unknown), SourceListText(sources));
  else if (known.empty())
    report(text, SourceListText(sources));
}

// One key of the file: its name ("cddb/timeout"), what a good value looks
// like, what is used when the value is refused, and what takes the value.
struct Key {
  const char* name;
  std::string expected;
  std::string fallback;
  std::function<bool(const std::string&)> take;
  // False for a value that must not be repeated (a password, a user name
  // that may hold one).
  bool shown = true;
  // Whether a comma-separated list is the key's form.
  bool list = false;
};

// The keys of one file, each read at most once, with the report of a
// refused one.
class KeyReader {
public:
  enum class Outcome { Absent, Found, Taken, Refused };

  KeyReader(const std::string& path, std::ostream& errors)
      : m_store(path), m_path(path), m_errors(errors) {}

  bool Readable() const { return m_store.Readable(); }

  // The text of `key` (Found); Absent when the key is missing or empty;
  // Refused, with its line, when its form is not the key's: a list for a
  // key of one value, or a typed value.
  Outcome Value(const Key& key, std::string& text) {
    const RawSetting value = m_store.Value(key.name, key.list);
    switch (value.form) {
    case RawSetting::Form::Absent:
      return Outcome::Absent;
    case RawSetting::Form::List:
      if (!key.list) {
        if (key.shown)
          Report(key, "one value, not the list \"", HideUserInfo(value.text),
                 "\" (a value holding a comma goes in double quotes)");
        else
          Report(key, "one value, not a list (a value holding a comma goes in double quotes)");
        return Outcome::Refused;
      }
      break;
    case RawSetting::Form::Typed:
      return Typed(key);
    case RawSetting::Form::Text:
      break;
    }
    text = value.text;
    return Outcome::Found;
  }

  // Reads `key` and hands its text to `take`; when `take` refuses it, one
  // line on the error stream.
  Outcome Read(const Key& key) {
    std::string text;
    const Outcome outcome = Value(key, text);
    if (outcome != Outcome::Found) return outcome;
    if (key.take(text)) return Outcome::Taken;
    if (key.shown)
      Report(key, key.expected + ", not \"", HideUserInfo(text), "\"");
    else
      Report(key, key.expected);
    return Outcome::Refused;
  }

  // "brisko: FILE: [section] key: expected WHAT" + `quoted` + `tail` +
  // "; using FALLBACK", one line.
  void Report(const Key& key, const std::string& what, const std::string& quoted = "",
              const std::string& tail = "") {
    Report(key.name, key.fallback, what, quoted, tail);
  }
  void Report(const std::string& name, const std::string& fallback, const std::string& what,
              const std::string& quoted, const std::string& tail) {
    const std::size_t slash = name.find('/');
    const std::string head = "brisko: " + m_path + ": [" + name.substr(0, slash) + "] " +
                             name.substr(slash + 1) + ": expected " + what;
    m_errors << FitErrorLine(head, quoted, tail + "; using " + fallback) << "\n";
  }

private:
  Outcome Typed(const Key& key) {
    Report(key, "plain text, not a typed value (one starting with \"@\")");
    return Outcome::Refused;
  }

  CSettingsStore m_store;
  const std::string& m_path;
  std::ostream& m_errors;
};

} // namespace

CSettingsFile::CSettingsFile(std::string path) : m_path(std::move(path)) {}

std::string CSettingsFile::DefaultPath() { return DefaultSettingsPath(); }

LookupConfig CSettingsFile::Read(std::ostream& errors) const {
  bool namesProxy = false;
  return Read(errors, namesProxy);
}

LookupConfig CSettingsFile::Read(std::ostream& errors, bool& namesProxy) const {
  namesProxy = false;
  LookupConfig config = DefaultLookupConfig();
  if (m_path.empty()) return config;
  const RegularFileCheck check = CheckRegularFile(m_path, kMaxFileBytes);
  if (check.result == RegularFileCheck::kMissing) return config;
  if (check.result == RegularFileCheck::kRefused) {
    errors << FitErrorLine("brisko: " + m_path + ": " + check.reason + "; using the defaults")
           << "\n";
    return config;
  }

  KeyReader keys(m_path, errors);
  if (!keys.Readable()) {
    errors << FitErrorLine("brisko: " + m_path +
                           ": cannot be read as an INI file; using the defaults")
           << "\n";
    return config;
  }

  keys.Read({.name = "cddb/servers",
             .expected = kServerListForm,
             .fallback = ServerListText(config.servers),
             .take = [&](const std::string& text) { return ParseServerList(text, config.servers); },
             .list = true});
  const auto milliseconds = [](DWORD& field) {
    return [&field](const std::string& text) {
      const std::optional<long> value = Number(text, kMaxMilliseconds);
      if (value) field = static_cast<DWORD>(*value);
      return value.has_value();
    };
  };
  const std::string msForm =
      "a whole number of milliseconds from 1 to " + std::to_string(kMaxMilliseconds);
  keys.Read({"cddb/timeout", msForm, std::to_string(config.cddb.timeout), milliseconds(config.cddb.timeout)});
  keys.Read({"cddb/connect_timeout", msForm, std::to_string(config.cddb.connectTimeout),
             milliseconds(config.cddb.connectTimeout)});

  // The user and host words are escaped when they are sent; any text will do.
  const auto anyText = [](std::string& field) {
    return [&field](const std::string& text) {
      field = text;
      return true;
    };
  };
  keys.Read({"hello/user", "", "the login name", anyText(config.cddb.helloUser)});
  keys.Read({"hello/host", "", "the host name", anyText(config.cddb.helloHost)});
  // The client name and version go out as they are set.
  const auto word = [](std::string& field) {
    return [&field](const std::string& text) {
      if (!IsPlainWord(text)) return false;
      field = text;
      return true;
    };
  };
  const char* wordForm = "one word of printable ASCII without + & % # ?";
  keys.Read({"hello/client", wordForm, config.cddb.clientName, word(config.cddb.clientName)});
  keys.Read({"hello/version", wordForm, config.cddb.clientVersion, word(config.cddb.clientVersion)});

  // A proxy the file names but gets wrong is not replaced by the
  // environment's: the line says what is used, and that is what is used.
  namesProxy = keys.Read({"proxy/host",
                          "a host name or address without a port (the port goes in [proxy] port)",
                          "no proxy",
                          [&](const std::string& text) {
                            config.cddb.proxyHost = HostOnly(text);
                            return !config.cddb.proxyHost.empty();
                          }}) != KeyReader::Outcome::Absent;
  keys.Read({"proxy/port", "a port number from 1 to 65535", std::to_string(config.cddb.proxyPort),
             [&](const std::string& text) {
               const std::optional<long> port = Number(text, 65535);
               if (port) config.cddb.proxyPort = static_cast<std::int32_t>(*port);
               return port.has_value();
             }});
  // Basic authentication ends the user name at its first ":".
  keys.Read({.name = "proxy/user",
             .expected = "a user name without \":\"",
             .fallback = "no credentials",
             .take =
                 [&](const std::string& text) {
                   if (text.find(':') != std::string::npos) return false;
                   config.cddb.proxyUser = text;
                   return true;
                 },
             .shown = false});
  keys.Read({.name = "proxy/password",
             .expected = "",
             .fallback = "no password",
             .take = anyText(config.cddb.proxyPassword),
             .shown = false});
  if (!config.cddb.proxyPassword.empty() && OthersMayRead(m_path))
    errors << FitErrorLine("brisko: " + m_path +
                           ": warning: [proxy] password is in a file other users may read; "
                           "make it private with: chmod 600 " +
                           m_path)
           << "\n";

  const Key sources{.name = "lookup/sources",
                    .expected = kSourceListForm,
                    .fallback = "",
                    .take = nullptr,
                    .list = true};
  if (std::string text; keys.Value(sources, text) == KeyReader::Outcome::Found)
    TakeSourceList(text, config.sources, [&](const std::string& unknown, const std::string& used) {
      keys.Report(sources.name, used, std::string(kSourceListForm) + ", not \"", unknown, "\"");
    });

  keys.Read({"musicbrainz/url", "an http or https URL with a host", config.musicBrainz.url,
             [&](const std::string& text) {
               if (!IsWebUrl(text)) return false;
               config.musicBrainz.url = WithoutTrailingSlash(text);
               return true;
             }});
  keys.Read({"musicbrainz/ca_file", "", "the system's certificate authorities",
             anyText(config.musicBrainz.caFile)});

  const auto flag = [](bool& field) {
    return [&field](const std::string& text) {
      if (text != "true" && text != "false") return false;
      field = text == "true";
      return true;
    };
  };
  keys.Read({"cache/enabled", "true or false", config.cacheEnabled ? "true" : "false",
             flag(config.cacheEnabled)});
  keys.Read({"cache/read_cddb_dir", "true or false", config.cacheReadCddbDir ? "true" : "false",
             flag(config.cacheReadCddbDir)});
  keys.Read({"cache/read_cddbslave_dir", "true or false", config.cacheReadCddbslaveDir ? "true" : "false",
             flag(config.cacheReadCddbslaveDir)});
  keys.Read({"cache/cddb_dir", "", "~/.cddb", anyText(config.cacheCddbDir)});
  keys.Read({"cache/cddbslave_dir", "", "~/.cddbslave", anyText(config.cacheCddbslaveDir)});
  return config;
}

LookupConfig LoadLookupConfig(std::ostream& errors) {
  bool fileNamesProxy = false;
  LookupConfig config = CSettingsFile(CSettingsFile::DefaultPath()).Read(errors, fileNamesProxy);
  // "brisko: NAME: expected WHAT, not "VALUE"; using FALLBACK"
  const auto report = [&](const char* name, const std::string& what, const std::string& value,
                          const std::string& fallback) {
    errors << FitErrorLine("brisko: " + std::string(name) + ": expected " + what + ", not \"",
                           HideUserInfo(value), "\"; using " + fallback)
           << "\n";
  };

  const std::string servers = Environment("BRISKO_SERVERS");
  if (!servers.empty() && !ParseServerList(servers, config.servers))
    report("BRISKO_SERVERS", kServerListForm, servers, ServerListText(config.servers));

  const std::string sources = Environment("BRISKO_SOURCES");
  if (!sources.empty())
    TakeSourceList(sources, config.sources, [&](const std::string& refused, const std::string& used) {
      report("BRISKO_SOURCES", kSourceListForm, refused, used);
    });

  const std::string musicBrainz = Environment("BRISKO_MUSICBRAINZ");
  if (musicBrainz.empty()) {
    // the file's, or the default
  } else if (IsWebUrl(musicBrainz)) {
    config.musicBrainz.url = WithoutTrailingSlash(musicBrainz);
  } else {
    report("BRISKO_MUSICBRAINZ", "an http or https URL with a host", musicBrainz,
           config.musicBrainz.url);
  }

  if (fileNamesProxy) {
    // The file's proxy carries every source, HTTPS through CONNECT.
    config.proxyNamed = true;
    config.httpsProxy = {config.cddb.proxyHost, config.cddb.proxyPort, config.cddb.proxyUser, config.cddb.proxyPassword};
  } else {
    // The proxy of one scheme's variables, or all_proxy's; none (and a
    // line, without the value: it may hold a password) for a malformed one.
    const auto proxyOf = [&](const char* lower, const char* upper) {
      auto [name, url] = EitherVariable(lower, upper);
      if (url.empty()) std::tie(name, url) = EitherVariable("all_proxy", "ALL_PROXY");
      ProxyAddress proxy;
      if (url.empty()) return proxy;
      config.proxyNamed = true;
      if (!ParseProxyUrl(url, proxy)) {
        errors << FitErrorLine("brisko: " + name + ": expected " + kProxyUrlForm + "; going direct")
               << "\n";
        return ProxyAddress{};
      }
      if (proxy.user.find(':') != std::string::npos) {
        // Basic authentication would end the name at its first ":".
        errors << FitErrorLine("brisko: " + name +
                               ": expected a user name without \":\" (%3A); going direct")
               << "\n";
        return ProxyAddress{};
      }
      return proxy;
    };
    const ProxyAddress http = proxyOf("http_proxy", "HTTP_PROXY");
    config.cddb.proxyHost = http.host;
    config.cddb.proxyPort = http.port;
    config.cddb.proxyUser = http.user;
    config.cddb.proxyPassword = http.password;
    const bool sameVariable = Environment("https_proxy").empty() &&
                              Environment("HTTPS_PROXY").empty() &&
                              Environment("http_proxy").empty() && Environment("HTTP_PROXY").empty();
    // all_proxy alone serves both: its line is said once.
    if (sameVariable)
      config.httpsProxy = http;
    else
      config.httpsProxy = proxyOf("https_proxy", "HTTPS_PROXY");
  }
  config.noProxy = ParseNoProxy(EitherVariable("no_proxy", "NO_PROXY").second);
  return config;
}
