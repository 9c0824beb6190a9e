//===- tests/app/settings_file_test.cpp - The user's settings file --------===//
//
// The settings file in a temporary XDG_CONFIG_HOME, read as the program
// reads it at start: a table of good values and of malformed ones (each
// malformed value costs one line on the error stream and keeps its
// default), BRISKO_SERVERS over the file, the proxy of the environment
// under the file's, and the warning for a password that others can read.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/settings/address_syntax.h"
#include "app/settings/error_line.h"
#include "app/settings/settings_file.h"
#include "cddb/entry_encoding.h"
#include "platform/system/code_page.h"
#include "app/settings/server_list.h"
#include "tests/lookup/lookup_environment.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::ScopedLookupEnvironment;

// Every field of a configuration, one per line, for comparisons that name
// the field that differs.
std::string Describe(const LookupConfig& config) {
  std::ostringstream out;
  out << "servers=";
  for (const CCddbServer& server : config.servers)
    out << server.m_host << "|" << server.m_port << "|" << server.m_scriptPath << " ";
  out << "\ntimeout=" << config.cddb.timeout << "\nconnect_timeout=" << config.cddb.connectTimeout
      << "\nclient=" << config.cddb.clientName << "\nversion=" << config.cddb.clientVersion
      << "\nuser=" << config.cddb.helloUser << "\nhost=" << config.cddb.helloHost
      << "\nproxy=" << config.cddb.proxyHost << "|" << config.cddb.proxyPort << "|" << config.cddb.proxyUser
      << "|" << config.cddb.proxyPassword << "\nno_proxy=";
  for (const std::string& entry : config.noProxy) out << entry << " ";
  out << "\nsources=";
  for (const std::string& source : config.sources) out << source << " ";
  out << "\nmusicbrainz=" << config.musicBrainz.url << "|" << config.musicBrainz.caFile;
  return out.str() + "\n";
}

CCddbServer Server(const std::string& host, int port, const std::string& path = "/~cddb/cddb.cgi") {
  CCddbServer server(TRUE);
  server.m_host = host;
  server.m_port = port;
  server.m_scriptPath = path;
  return server;
}

class SettingsFileTest : public testing::Test {
protected:
  void SetUp() override {
    // A short path: the lines about the file name it, and a line is cut at
    // 200 characters. One process runs its tests one after another.
    m_dir = fs::temp_directory_path() / ("brisko-sf." + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_environment.Set("XDG_CONFIG_HOME", m_dir.string());
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes the settings file with `text` (private to its owner).
  void WriteFile(const std::string& text, mode_t mode = 0600) {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::trunc) << text;
    ::chmod(File().c_str(), mode);
    // Every version gets a time stamp of its own, so that the test that the
    // file is never written can tell.
    static int versions = 0;
    fs::last_write_time(File(), fs::file_time_type::clock::now() - std::chrono::hours(++versions));
  }
  fs::path File() const { return m_dir / "brisko" / "brisko.conf"; }

  // Loads as the program does; the lines written to the error stream in `errors`.
  LookupConfig Load(std::string& errors) {
    std::ostringstream stream;
    const LookupConfig config = LoadLookupConfig(stream);
    errors = stream.str();
    return config;
  }

  fs::path m_dir;
  // Starts clean; SetUp points XDG_CONFIG_HOME at m_dir.
  ScopedLookupEnvironment m_environment{ScopedLookupEnvironment::EmptyConfigHome()};
};

TEST_F(SettingsFileTest, TheFileLivesInTheConfigurationDirectory) {
  m_environment.Set("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(CSettingsFile::DefaultPath(), "/cfg/brisko/brisko.conf");
  m_environment.Set("HOME", "/home/someone");
  for (const char* unusable : {"", "relative/dir"}) {
    m_environment.Set("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(CSettingsFile::DefaultPath(), "/home/someone/.config/brisko/brisko.conf");
  }
  m_environment.Set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(CSettingsFile::DefaultPath(), "/home/someone/.config/brisko/brisko.conf");
  // Neither: no file at all, not one below "/" or the working directory.
  for (const std::optional<std::string>& home :
       std::initializer_list<std::optional<std::string>>{std::nullopt, "", "relative"}) {
    m_environment.Set("HOME", home);
    EXPECT_EQ(CSettingsFile::DefaultPath(), "");
  }
  std::ostringstream errors;
  EXPECT_EQ(Describe(LoadLookupConfig(errors)), Describe(DefaultLookupConfig()));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(SettingsFileTest, NoFileMeansTheDefaultsAndIsNotCreated) {
  m_environment.Set("XDG_CONFIG_HOME", (m_dir / "missing").string());
  std::string errors;
  EXPECT_EQ(Describe(Load(errors)), Describe(DefaultLookupConfig()));
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(SettingsFileTest, ValuesOfTheFileAreTakenAndMalformedOnesReported) {
  struct TestCase {
    const char* name;
    std::string file;
    std::function<void(LookupConfig&)> expected; // applied to the defaults
    std::string errors; // "%F" stands for the file's path
  };
  const TestCase cases[] = {
      {"the sample file",
       "[cddb]\nservers=www.gnudb.org, gnudb.gnudb.org\ntimeout=2000\nconnect_timeout=5000\n"
       "[hello]\nuser=\nhost=\nclient=Tavrel\nversion=1.15\n"
       "[proxy]\nhost=\nport=80\nuser=\npassword=\n",
       [](LookupConfig&) {}, ""},
      {"everything set, with comments",
       "# mine\n[cddb]\n; ordered\nservers=127.0.0.1:8880, [::1]:8881/cgi/cddb, cddb.example.org\n"
       "timeout=1500\nconnect_timeout = 250\n[hello]\nuser=ann\nhost=box 1\n"
       "client=MyRipper\nversion=2.0b\n[proxy]\nhost=proxy.lan\nport=3128\nuser=ann\n"
       "password=s3cret\n",
       [](LookupConfig& c) {
         c.servers = {Server("127.0.0.1", 8880), Server("::1", 8881, "/cgi/cddb"),
                      Server("cddb.example.org", 80)};
         c.cddb.timeout = 1500;
         c.cddb.connectTimeout = 250;
         c.cddb.helloUser = "ann";
         c.cddb.helloHost = "box 1";
         c.cddb.clientName = "MyRipper";
         c.cddb.clientVersion = "2.0b";
         c.cddb.proxyHost = "proxy.lan";
         c.cddb.proxyPort = 3128;
         c.cddb.proxyUser = "ann";
         c.cddb.proxyPassword = "s3cret";
       },
       ""},
      {"one server, a password in quotes",
       "[cddb]\nservers=localhost:8880\n[proxy]\nhost=p\npassword=\"a;b,c\"\n",
       [](LookupConfig& c) {
         c.servers = {Server("localhost", 8880)};
         c.cddb.proxyHost = "p";
         c.cddb.proxyPassword = "a;b,c";
       },
       ""},
      {"servers not in the form",
       "[cddb]\nservers=good.example.org, bad host\n", [](LookupConfig&) {},
       "brisko: %F: [cddb] servers: expected a comma-separated list of host[:port][/path], not "
       "\"good.example.org, bad host\"; using www.gnudb.org, gnudb.gnudb.org\n"},
      {"a port out of range", "[cddb]\nservers=a:65536\n", [](LookupConfig&) {},
       "brisko: %F: [cddb] servers: expected a comma-separated list of host[:port][/path], not "
       "\"a:65536\"; using www.gnudb.org, gnudb.gnudb.org\n"},
      {"time-outs not numbers, zero, too large",
       "[cddb]\ntimeout=2s\nconnect_timeout=0\n", [](LookupConfig&) {},
       "brisko: %F: [cddb] timeout: expected a whole number of milliseconds from 1 to 3600000, "
       "not \"2s\"; using 2000\n"
       "brisko: %F: [cddb] connect_timeout: expected a whole number of milliseconds from 1 to "
       "3600000, not \"0\"; using 5000\n"},
      {"a time-out beyond an hour", "[cddb]\ntimeout=3600001\n", [](LookupConfig&) {},
       "brisko: %F: [cddb] timeout: expected a whole number of milliseconds from 1 to 3600000, "
       "not \"3600001\"; using 2000\n"},
      {"a client name that would break the request, a good version",
       "[hello]\nclient=My Ripper\nversion=3\n",
       [](LookupConfig& c) { c.cddb.clientVersion = "3"; },
       "brisko: %F: [hello] client: expected one word of printable ASCII without + & % # ?, not "
       "\"My Ripper\"; using Tavrel\n"},
      {"a proxy port and host out of form", "[proxy]\nhost=a b\nport=http\n",
       [](LookupConfig&) {},
       "brisko: %F: [proxy] host: expected a host name or address without a port (the port goes "
       "in [proxy] port), not \"a b\"; using no proxy\n"
       "brisko: %F: [proxy] port: expected a port number from 1 to 65535, not \"http\"; "
       "using 80\n"},
      {"unknown keys and lines are left alone", "[cddb]\ncolour=blue\nnonsense\n[other]\nx=1\n",
       [](LookupConfig&) {}, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    const auto before = fs::last_write_time(File());
    LookupConfig expected = DefaultLookupConfig();
    c.expected(expected);
    std::string errors;
    EXPECT_EQ(Describe(Load(errors)), Describe(expected));
    std::string wanted = c.errors;
    for (std::size_t at; (at = wanted.find("%F")) != std::string::npos;)
      wanted.replace(at, 2, File().string());
    EXPECT_EQ(errors, wanted);
    // Read, never written.
    EXPECT_EQ(fs::last_write_time(File()), before);
  }
}

TEST_F(SettingsFileTest, ServersFromTheEnvironmentStandOverTheFile) {
  WriteFile("[cddb]\nservers=from.file.example\ntimeout=900\n");
  struct TestCase {
    const char* variable;
    std::vector<CCddbServer> servers;
    std::string errors;
  };
  const TestCase cases[] = {
      {"127.0.0.1:8880,127.0.0.1:8881",
       {Server("127.0.0.1", 8880), Server("127.0.0.1", 8881)}, ""},
      {"[::1]/other.cgi", {Server("::1", 80, "/other.cgi")}, ""},
      {"", {Server("from.file.example", 80)}, ""},
      {"127.0.0.1:x",
       {Server("from.file.example", 80)},
       "brisko: BRISKO_SERVERS: expected a comma-separated list of host[:port][/path], not "
       "\"127.0.0.1:x\"; using from.file.example\n"},
      {" , ",
       {Server("from.file.example", 80)},
       "brisko: BRISKO_SERVERS: expected a comma-separated list of host[:port][/path], not "
       "\" , \"; using from.file.example\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.variable);
    m_environment.Set("BRISKO_SERVERS", c.variable);
    LookupConfig expected = DefaultLookupConfig();
    expected.servers = c.servers;
    expected.cddb.timeout = 900;
    std::string errors;
    EXPECT_EQ(Describe(Load(errors)), Describe(expected));
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(SettingsFileTest, TheEnvironmentsProxyServesWhenTheFileNamesNone) {
  struct TestCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, const char*>> variables;
    std::string proxy; // host|port|user|password
    std::string noProxy;
    std::string errors;
  };
  const TestCase cases[] = {
      {"none anywhere", "", {}, "|80||", "", ""},
      {"http_proxy", "", {{"http_proxy", "http://proxy.lan:3128/"}}, "proxy.lan|3128||", "", ""},
      {"HTTP_PROXY, credentials percent-decoded", "",
       {{"HTTP_PROXY", "http://us%65r:p%40ss%3Aw@10.0.0.1"}}, "10.0.0.1|80|user|p@ss:w", "", ""},
      {"the lower-case spelling first", "",
       {{"http_proxy", "http://lower:1"}, {"HTTP_PROXY", "http://upper:2"}}, "lower|1||", "", ""},
      {"the file's proxy first", "[proxy]\nhost=file.proxy\nport=8080\n",
       {{"http_proxy", "http://env.proxy:3128"}}, "file.proxy|8080||", "", ""},
      {"no_proxy read", "",
       {{"http_proxy", "http://p:1"}, {"no_proxy", "localhost, .Example.org,,[::1]"}}, "p|1||",
       "localhost example.org ::1 ", ""},
      {"NO_PROXY read", "", {{"NO_PROXY", "*"}}, "|80||", "* ", ""},
      {"another scheme", "", {{"http_proxy", "socks5://p:1080"}}, "|80||", "",
       "brisko: http_proxy: expected http://[user[:password]@]host[:port][/]; going direct\n"},
      {"a broken escape, password not repeated", "",
       {{"HTTP_PROXY", "http://u:secret%zz@p:1"}}, "|80||", "",
       "brisko: HTTP_PROXY: expected http://[user[:password]@]host[:port][/]; going direct\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    ScopedLookupEnvironment variables(m_dir);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    std::string errors;
    const LookupConfig config = Load(errors);
    EXPECT_EQ(config.cddb.proxyHost + "|" + std::to_string(config.cddb.proxyPort) + "|" +
                  config.cddb.proxyUser + "|" + config.cddb.proxyPassword,
              c.proxy);
    std::string noProxy;
    for (const std::string& entry : config.noProxy) noProxy += entry + " ";
    EXPECT_EQ(noProxy, c.noProxy);
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(SettingsFileTest, EachSchemeHasItsProxyAndTheFilesServesBoth) {
  // CDDB asks over http://, MusicBrainz over https://: each scheme's
  // variable, all_proxy for either, and the file's proxy over all of them.
  struct TestCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, const char*>> variables;
    std::string http;  // host|port|user|password
    std::string https; // host|port|user|password
    bool named;
    std::string errors;
  };
  const TestCase cases[] = {
      {"none anywhere", "", {}, "|80||", "|80||", false, ""},
      {"https_proxy alone", "", {{"https_proxy", "http://s:3129"}}, "|80||", "s|3129||", true, ""},
      {"HTTPS_PROXY", "", {{"HTTPS_PROXY", "http://S:1"}}, "|80||", "S|1||", true, ""},
      {"each its own", "", {{"http_proxy", "http://h:1"}, {"https_proxy", "http://s:2"}},
       "h|1||", "s|2||", true, ""},
      {"all_proxy for both", "", {{"all_proxy", "http://a:3"}}, "a|3||", "a|3||", true, ""},
      {"ALL_PROXY beneath a scheme's", "", {{"ALL_PROXY", "http://a:3"}, {"http_proxy", "http://h:1"}},
       "h|1||", "a|3||", true, ""},
      {"a malformed all_proxy is said once", "", {{"all_proxy", "ftp://a"}}, "|80||", "|80||", true,
       "brisko: all_proxy: expected http://[user[:password]@]host[:port][/]; going direct\n"},
      {"the file's for both, with credentials",
       "[proxy]\nhost=f\nport=8080\nuser=alice\npassword=\"@s;cr,t\"\n",
       {{"https_proxy", "http://s:2"}}, "f|8080|alice|@s;cr,t", "f|8080|alice|@s;cr,t", true, ""},
      {"the file's wrong one sends both direct", "[proxy]\nhost=f:1\n",
       {{"https_proxy", "http://s:2"}}, "|80||", "|80||", true,
       "brisko: %F: [proxy] host: expected a host name or address without a port (the port goes "
       "in [proxy] port), not \"f:1\"; using no proxy\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    ScopedLookupEnvironment variables(m_dir);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    std::string errors;
    const LookupConfig config = Load(errors);
    EXPECT_EQ(config.cddb.proxyHost + "|" + std::to_string(config.cddb.proxyPort) + "|" +
                  config.cddb.proxyUser + "|" + config.cddb.proxyPassword,
              c.http);
    const ProxyAddress& https = config.httpsProxy;
    EXPECT_EQ(https.host + "|" + std::to_string(https.port) + "|" + https.user + "|" +
                  https.password,
              c.https);
    EXPECT_EQ(config.proxyNamed, c.named);
    std::string wanted = c.errors;
    for (std::size_t at; (at = wanted.find("%F")) != std::string::npos;)
      wanted.replace(at, 2, File().string());
    EXPECT_EQ(errors, wanted);
  }
}

TEST_F(SettingsFileTest, APasswordOthersCanReadIsWarnedAboutAndStillUsed) {
  const std::string warning = "brisko: " + File().string() +
                              ": warning: [proxy] password is in a file other users may read; "
                              "make it private with: chmod 600 " +
                              File().string() + "\n";
  struct TestCase {
    mode_t mode;
    const char* password;
    std::string errors;
  };
  const TestCase cases[] = {
      {0600, "pw", ""}, {0640, "pw", warning}, {0604, "pw", warning}, {0644, "", ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteFile(std::string("[proxy]\nhost=p\nuser=u\npassword=") + c.password + "\n", c.mode);
    std::string errors;
    EXPECT_EQ(Load(errors).cddb.proxyPassword, c.password);
    EXPECT_EQ(errors, c.errors);
  }
}

// Replaces "%F" in `text` by `path`.
std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find("%F")) != std::string::npos;) text.replace(at, 2, path);
  return text;
}

TEST_F(SettingsFileTest, OnlyARegularFileIsReadAndAnyOtherGetsOneLine) {
  // Each case makes the settings path something else; the program then
  // starts with the defaults and one line naming the file and the reason.
  // A FIFO would block a reader for ever: the load returning at all, though
  // nothing ever writes to it, is the check.
  struct TestCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason; // empty: no line (no file, or a good one)
  };
  const std::string sized(1024 * 1024 + 1, ';');
  const TestCase cases[] = {
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "not a regular file (a FIFO)"},
      {"a directory", [](const fs::path& file) { fs::create_directory(file); },
       brisko::platform::SystemErrorText(EISDIR)},
      {"a link to a character device",
       [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
       "not a regular file (a character device)"},
      {"a socket",
       [](const fs::path& file) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(file.string().size(), sizeof(address.sun_path));
         std::strcpy(address.sun_path, file.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
         ::close(fd);
       },
       "not a regular file (a socket)"},
      {"a link loop",
       [](const fs::path& file) {
         fs::create_symlink(file.parent_path() / "other", file);
         fs::create_symlink(file, file.parent_path() / "other");
       },
       brisko::platform::SystemErrorText(ELOOP)},
      {"a folder that is a file",
       [](const fs::path& file) {
         fs::remove(file.parent_path());
         std::ofstream(file.parent_path()) << "[cddb]\ntimeout=5\n";
       },
       brisko::platform::SystemErrorText(ENOTDIR)},
      {"one byte over 1 MiB",
       [&](const fs::path& file) { std::ofstream(file) << sized; },
       "larger than 1 MiB (1048577 bytes)"},
      {"a dangling link: no file",
       [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone", file); }, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_dir / "brisko");
    fs::create_directories(File().parent_path());
    c.make(File());
    std::string errors;
    EXPECT_EQ(Describe(Load(errors)), Describe(DefaultLookupConfig()));
    EXPECT_EQ(errors,
              c.reason.empty() ? "" : "brisko: " + File().string() + ": " + c.reason +
                                          "; using the defaults\n");
  }

  // A link to a regular file, and a file of exactly 1 MiB, are read.
  fs::remove_all(m_dir / "brisko");
  fs::create_directories(File().parent_path());
  std::string megabyte = "[cddb]\ntimeout=7\n";
  megabyte.resize(1024 * 1024, ';');
  std::ofstream(m_dir / "real.conf") << megabyte;
  ::chmod((m_dir / "real.conf").c_str(), 0600);
  fs::create_symlink(m_dir / "real.conf", File());
  std::string errors;
  EXPECT_EQ(Load(errors).cddb.timeout, 7u);
  EXPECT_EQ(errors, "");
}

TEST_F(SettingsFileTest, AFolderThatCannotBeSearchedGetsOneLine) {
  // The folder of the file refuses its user: the file may well be there,
  // and the defaults must not be taken silently. Root passes every
  // permission check, so as root the load runs in a child that has become
  // "nobody" (the folders above stay searchable for all).
  WriteFile("[cddb]\ntimeout=5\n");
  ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(File().parent_path().c_str(), 0), 0);
  std::string errors;
  if (::geteuid() != 0) {
    EXPECT_EQ(Load(errors).cddb.timeout, 2000u);
  } else {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(out[0]);
      constexpr uid_t kNobody = 65534;
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      std::ostringstream stream;
      const LookupConfig config = LoadLookupConfig(stream);
      const std::string text = stream.str();
      if (::write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        ::_exit(3);
      ::_exit(config.cddb.timeout == 2000 ? 0 : 1);
    }
    ::close(out[1]);
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ::chmod(File().parent_path().c_str(), 0700);
  EXPECT_EQ(errors, "brisko: " + File().string() + ": " + brisko::platform::SystemErrorText(EACCES) +
                        "; using the defaults\n");
}

TEST_F(SettingsFileTest, AKeyOfOneValueRefusesAListOrATypedValue) {
  // An unquoted comma makes a list, and an unquoted leading "@" what other
  // INI readers take for a typed value. Such a value gets one line and the
  // key's default; a password is never repeated.
  struct TestCase {
    const char* file;
    std::string errors;
  };
  const std::string list = " (a value holding a comma goes in double quotes)";
  const std::string typed = "plain text, not a typed value (one starting with \"@\")";
  const TestCase cases[] = {
      {"[proxy]\nhost=p\nuser=u\npassword=a,b\n",
       "brisko: %F: [proxy] password: expected one value, not a list" + list +
           "; using no password\n"},
      {"[proxy]\nhost=p\nuser=u\npassword=@@x\n",
       "brisko: %F: [proxy] password: expected " + typed + "; using no password\n"},
      {"[proxy]\nhost=p\nuser=u\npassword=@ByteArray(x)\n",
       "brisko: %F: [proxy] password: expected " + typed + "; using no password\n"},
      {"[proxy]\nhost=p\nuser=a,b\n",
       "brisko: %F: [proxy] user: expected one value, not a list" + list +
           "; using no credentials\n"},
      {"[proxy]\nhost=p, q\n",
       "brisko: %F: [proxy] host: expected one value, not the list \"p, q\"" + list +
           "; using no proxy\n"},
      {"[cddb]\ntimeout=1,2\n",
       "brisko: %F: [cddb] timeout: expected one value, not the list \"1, 2\"" + list +
           "; using 2000\n"},
      {"[hello]\nclient=@Rect(1 2 3 4)\nversion=@Invalid()\nuser=@me\n",
       "brisko: %F: [hello] user: expected " + typed + "; using the login name\n"
       "brisko: %F: [hello] client: expected " + typed + "; using Tavrel\n"
       "brisko: %F: [hello] version: expected " + typed + "; using 1.15\n"},
      {"[musicbrainz]\nca_file=@Variant(x)\n",
       "brisko: %F: [musicbrainz] ca_file: expected " + typed +
           "; using the system's certificate authorities\n"},
      {"[cddb]\nservers=a, @b\n",
       "brisko: %F: [cddb] servers: expected " + typed + "; using www.gnudb.org, gnudb.gnudb.org\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file);
    std::string errors;
    const LookupConfig config = Load(errors);
    EXPECT_EQ(errors, WithPath(c.errors, File().string()));
    EXPECT_EQ(config.cddb.proxyPassword, "");
    EXPECT_EQ(config.cddb.clientName, "Tavrel");
    EXPECT_EQ(config.cddb.timeout, 2000u);
  }
  // Quoted, a comma and a leading "@" are part of the value.
  const char* const quoted[][2] = {{"\"a,b\"", "a,b"}, {"\"@@x\"", "@@x"}, {"\"@s;cr,t\"", "@s;cr,t"}};
  for (const auto& [text, password] : quoted) {
    SCOPED_TRACE(text);
    WriteFile(std::string("[proxy]\nhost=p\nuser=u\npassword=") + text + "\n");
    std::string errors;
    EXPECT_EQ(Load(errors).cddb.proxyPassword, password);
    EXPECT_EQ(errors, "");
  }
}

TEST_F(SettingsFileTest, TheReadmesSampleReadsAsTheDefaults) {
  // The sample of the README's Settings section, every key at its default,
  // as LF and as CRLF with a byte order mark (as Windows editors save it).
  std::ifstream readme(BRISKO_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme.is_open());
  std::string sample;
  bool inSample = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "    [cddb]") inSample = true;
    if (inSample && !line.empty() && !line.starts_with("    ")) break;
    if (inSample) sample += (line.empty() ? "" : line.substr(4)) + "\n";
  }
  ASSERT_NE(sample.find("[musicbrainz]"), std::string::npos) << sample;
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : sample) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& file : {sample, crlf}) {
    WriteFile(file);
    std::string errors;
    EXPECT_EQ(Describe(Load(errors)), Describe(DefaultLookupConfig()));
    EXPECT_EQ(errors, "");
  }
}

// Sets LC_CTYPE of the calling thread for its life, as the program runs
// under a Japanese locale.
class ScopedThreadLocale {
public:
  explicit ScopedThreadLocale(const char* name)
      : m_locale(::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))),
        m_previous(m_locale != nullptr ? ::uselocale(m_locale) : nullptr) {}
  ~ScopedThreadLocale() {
    if (m_locale == nullptr) return;
    ::uselocale(m_previous);
    ::freelocale(m_locale);
  }
  bool Installed() const { return m_locale != nullptr; }

private:
  locale_t m_locale;
  locale_t m_previous;
};

TEST_F(SettingsFileTest, AProxyHostIsANameOrAnAddressWithoutAPort) {
  // Under ja_JP.SJIS <cctype> takes the half-width katakana bytes 0xB1 0xDF
  // for letters; host names follow ASCII rules whatever the locale.
  const ScopedThreadLocale sjis("ja_JP.SJIS");
  ASSERT_TRUE(sjis.Installed()) << "ja_JP.SJIS is not installed; scripts/test makes it";
  struct TestCase {
    std::string host;
    std::string used; // empty: refused
    std::string shown; // as the line repeats it
  };
  const TestCase cases[] = {
      {"proxy.lan", "proxy.lan", ""},
      {"10.0.0.1", "10.0.0.1", ""},
      {"[::1]", "::1", ""},
      {"::1", "::1", ""},
      {"[fe80::1]", "fe80::1", ""},
      {"127.0.0.1:3128", "", "127.0.0.1:3128"},
      {"proxy.lan:3128", "", "proxy.lan:3128"},
      {"[::1]:3128", "", "[::1]:3128"},
      {"[proxy.lan]", "", "[proxy.lan]"},
      {"http://proxy.lan", "", "http://proxy.lan"},
      {"u:secret@proxy.lan", "", "***@proxy.lan"},
      {"http://u:p@ss@proxy.lan:3128", "", "http://***@proxy.lan:3128"},
      // Half-width katakana (the file is read as UTF-8).
      {"\xEF\xBD\xB1\xEF\xBE\x9F", "", "\xEF\xBD\xB1\xEF\xBE\x9F"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.host);
    WriteFile("[proxy]\nhost=\"" + c.host + "\"\n");
    std::string errors;
    EXPECT_EQ(Load(errors).cddb.proxyHost, c.used);
    EXPECT_EQ(errors, c.used.empty()
                          ? "brisko: " + File().string() +
                                ": [proxy] host: expected a host name or address without a port "
                                "(the port goes in [proxy] port), not \"" +
                                c.shown + "\"; using no proxy\n"
                          : "");
    EXPECT_EQ(errors.find("secret"), std::string::npos);
  }
  // The variables carry the locale's bytes, decoded where they enter: the
  // Shift_JIS katakana "ｱﾟ" (no character at all under UTF-8) is no host
  // name in the server list or the proxy either.
  const bool environmentSjis = brisko::platform::CodePageFromEnvironment() == CP_SHIFT_JIS;
  const std::string shown = environmentSjis ? "ｱﾟ" : "\uFFFD\uFFFD";
  m_environment.Set("BRISKO_SERVERS", "\xB1\xDF:8880");
  m_environment.Set("http_proxy", "http://\xB1\xDF:3128");
  WriteFile("");
  std::string errors;
  const LookupConfig config = Load(errors);
  EXPECT_EQ(config.servers.front().m_host, "www.gnudb.org");
  EXPECT_EQ(config.cddb.proxyHost, "");
  EXPECT_EQ(errors, "brisko: BRISKO_SERVERS: expected a comma-separated list of "
                    "host[:port][/path], not \"" + shown + ":8880\"; using www.gnudb.org, "
                    "gnudb.gnudb.org\n"
                    "brisko: http_proxy: expected http://[user[:password]@]host[:port][/]; "
                    "going direct\n");
}

TEST_F(SettingsFileTest, AMalformedProxyIsReplacedByWhatTheLineSays) {
  // The line says what is used instead, and that is what is used: a proxy
  // the file names and gets wrong is not swapped for the environment's.
  struct TestCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, const char*>> variables;
    std::string proxy; // host|port|user|password
    std::string errors;
  };
  const TestCase cases[] = {
      {"a host with a port, http_proxy set", "[proxy]\nhost=127.0.0.1:3128\n",
       {{"http_proxy", "http://env.proxy:8080"}}, "|80||",
       "brisko: %F: [proxy] host: expected a host name or address without a port (the port goes "
       "in [proxy] port), not \"127.0.0.1:3128\"; using no proxy\n"},
      {"a host that is a list, http_proxy set", "[proxy]\nhost=a,b\n",
       {{"http_proxy", "http://env.proxy:8080"}}, "|80||",
       "brisko: %F: [proxy] host: expected one value, not the list \"a, b\" (a value holding a "
       "comma goes in double quotes); using no proxy\n"},
      {"an empty host names none", "[proxy]\nhost=\nport=1\n",
       {{"http_proxy", "http://env.proxy:8080"}}, "env.proxy|8080||", ""},
      {"a user with a colon: no credentials", "[proxy]\nhost=p\nuser=ann:secret\npassword=pw\n", {},
       "p|80||pw",
       "brisko: %F: [proxy] user: expected a user name without \":\"; using no credentials\n"},
      {"http_proxy with a user holding a colon", "",
       {{"http_proxy", "http://ann%3Asecret:pw@env.proxy:8080"}}, "|80||",
       "brisko: http_proxy: expected a user name without \":\" (%3A); going direct\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    ScopedLookupEnvironment variables(m_dir);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    std::string errors;
    const LookupConfig config = Load(errors);
    EXPECT_EQ(config.cddb.proxyHost + "|" + std::to_string(config.cddb.proxyPort) + "|" +
                  config.cddb.proxyUser + "|" + config.cddb.proxyPassword,
              c.proxy);
    EXPECT_EQ(errors, WithPath(c.errors, File().string()));
    EXPECT_EQ(errors.find("secret"), std::string::npos);
  }
}

TEST_F(SettingsFileTest, ErrorLinesHideUserInformationAndStayShort) {
  struct TestCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, std::string>> variables;
    std::string errors;
  };
  const std::string longValue(300, '9');
  const TestCase cases[] = {
      {"a URL's user information", "[musicbrainz]\nurl=ftp://me:secret@mb.example\n", {},
       "brisko: %F: [musicbrainz] url: expected an http or https URL with a host, not "
       "\"ftp://***@mb.example\"; using https://musicbrainz.org\n"},
      {"in the environment too", "",
       {{"BRISKO_SERVERS", "me:secret@cddb.example"},
        {"BRISKO_MUSICBRAINZ", "https://me:secret@"}},
       "brisko: BRISKO_SERVERS: expected a comma-separated list of host[:port][/path], not "
       "\"***@cddb.example\"; using www.gnudb.org, gnudb.gnudb.org\n"
       "brisko: BRISKO_MUSICBRAINZ: expected an http or https URL with a host, not "
       "\"https://***@\"; using https://musicbrainz.org\n"},
      {"a long value loses its end first", "[cddb]\ntimeout=" + longValue + "\n", {},
       "brisko: %F: [cddb] timeout: expected a whole number of milliseconds from 1 to 3600000, "
       "not \"%V...\"; using 2000\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    ScopedLookupEnvironment variables(m_dir);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    std::string errors;
    Load(errors);
    std::string wanted = WithPath(c.errors, File().string());
    if (const std::size_t at = wanted.find("%V"); at != std::string::npos)
      wanted.replace(at, 2, std::string(200 - (wanted.size() - 1 - 2), '9'));
    EXPECT_EQ(errors, wanted);
    EXPECT_EQ(errors.find("secret"), std::string::npos);
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 200u) << line;
  }
}

TEST_F(SettingsFileTest, AnOverlongPathCutsItsLineAtTheEnd) {
  // The path comes first in the line: with one of 300 characters the line
  // ends early, but whole.
  const fs::path deep = m_dir / std::string(120, 'd') / std::string(120, 'e');
  m_environment.Set("XDG_CONFIG_HOME", deep.string());
  fs::create_directories(deep / "brisko");
  ASSERT_EQ(::mkfifo((deep / "brisko" / "brisko.conf").c_str(), 0600), 0);
  std::string errors;
  EXPECT_EQ(Describe(Load(errors)), Describe(DefaultLookupConfig()));
  const std::string line = "brisko: " + (deep / "brisko" / "brisko.conf").string();
  EXPECT_EQ(errors, line.substr(0, 197) + "...\n");
}

// Lines are UTF-8 inside the program, whatever the locale; they are cut
// between whole characters, and what the user wrote is shown safely.
TEST(ErrorLineTest, CutsWholeCharacters) {
  std::string value;
  for (int i = 0; i < 300; ++i) value += "あ";
  const std::string line = FitErrorLine("brisko: X: expected Y, not \"", value, "\"; using Z");
  std::size_t characters = 0;
  for (char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  EXPECT_EQ(characters, 200u);
  EXPECT_TRUE(IsValidUtf8(line)) << "a character was cut in two";
  EXPECT_EQ(FitErrorLine("x \"", "a\x1b[2J\u202Eb", "\""), "x \"a [2J b\"");
  EXPECT_TRUE(line.ends_with("...\"; using Z"));
  EXPECT_EQ(FitErrorLine("short", "value", "."), "shortvalue.");
  EXPECT_EQ(HideUserInfo("no credentials"), "no credentials");
  EXPECT_EQ(HideUserInfo("a, u:p@b"), "***@b");
  EXPECT_EQ(HideUserInfo("http://u:p@h/x@y"), "http://***@y");
}

TEST_F(SettingsFileTest, SourcesAndTheMusicBrainzServiceAreRead) {
  struct TestCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, const char*>> variables;
    std::string sources;     // as Describe writes them
    std::string musicBrainz; // url|ca_file
    std::string errors;
  };
  const char* const kDefaultUrl = "https://musicbrainz.org|";
  const TestCase cases[] = {
      {"the defaults", "", {}, "cddb musicbrainz cdtext ", kDefaultUrl, ""},
      {"the sample file",
       "[lookup]\nsources=cddb, musicbrainz, cdtext\n[musicbrainz]\nurl=https://musicbrainz.org\n"
       "ca_file=\n",
       {}, "cddb musicbrainz cdtext ", kDefaultUrl, ""},
      {"an order of its own, in any case", "[lookup]\nsources = CDText ,cddb\n", {},
       "cdtext cddb ", kDefaultUrl, ""},
      {"one source, repeated", "[lookup]\nsources=musicbrainz, musicbrainz\n", {},
       "musicbrainz ", kDefaultUrl, ""},
      {"an unknown name is left out", "[lookup]\nsources=cddb, freedb, cdtext\n", {},
       "cddb cdtext ", kDefaultUrl,
       "brisko: %F: [lookup] sources: expected names among cddb, musicbrainz, cdtext, not "
       "\"freedb\"; using cddb, cdtext\n"},
      {"nothing known: the defaults", "[lookup]\nsources=cd text, cddb2\n", {},
       "cddb musicbrainz cdtext ", kDefaultUrl,
       "brisko: %F: [lookup] sources: expected names among cddb, musicbrainz, cdtext, not "
       "\"cd text, cddb2\"; using cddb, musicbrainz, cdtext\n"},
      {"BRISKO_SOURCES over the file", "[lookup]\nsources=cddb\n",
       {{"BRISKO_SOURCES", " cdtext , musicbrainz "}}, "cdtext musicbrainz ", kDefaultUrl, ""},
      {"BRISKO_SOURCES with an unknown name", "[lookup]\nsources=cddb\n",
       {{"BRISKO_SOURCES", "musicbrainz,x"}}, "musicbrainz ", kDefaultUrl,
       "brisko: BRISKO_SOURCES: expected names among cddb, musicbrainz, cdtext, not \"x\"; "
       "using musicbrainz\n"},
      {"BRISKO_SOURCES without a name", "[lookup]\nsources=cddb\n", {{"BRISKO_SOURCES", " , "}},
       "cddb ", kDefaultUrl,
       "brisko: BRISKO_SOURCES: expected names among cddb, musicbrainz, cdtext, not \" , \"; "
       "using cddb\n"},
      {"a mirror and a bundle",
       "[musicbrainz]\nurl=http://[::1]:5000/mb/\nca_file=/etc/ssl/mine.pem\n", {},
       "cddb musicbrainz cdtext ", "http://[::1]:5000/mb|/etc/ssl/mine.pem", ""},
      {"BRISKO_MUSICBRAINZ over the file", "[musicbrainz]\nurl=https://mb.file.example\n",
       {{"BRISKO_MUSICBRAINZ", "HTTP://127.0.0.1:5000"}}, "cddb musicbrainz cdtext ",
       "HTTP://127.0.0.1:5000|", ""},
      {"malformed URLs",
       "[musicbrainz]\nurl=musicbrainz.org\n",
       {{"BRISKO_MUSICBRAINZ", "https://:443/"}}, "cddb musicbrainz cdtext ", kDefaultUrl,
       "brisko: %F: [musicbrainz] url: expected an http or https URL with a host, not "
       "\"musicbrainz.org\"; using https://musicbrainz.org\n"
       "brisko: BRISKO_MUSICBRAINZ: expected an http or https URL with a host, not "
       "\"https://:443/\"; using https://musicbrainz.org\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    ScopedLookupEnvironment variables(m_dir);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    std::string errors;
    const LookupConfig config = Load(errors);
    std::string sources;
    for (const std::string& source : config.sources) sources += source + " ";
    EXPECT_EQ(sources, c.sources);
    EXPECT_EQ(config.musicBrainz.url + "|" + config.musicBrainz.caFile, c.musicBrainz);
    EXPECT_EQ(errors, WithPath(c.errors, File().string()));
  }
}

TEST(WebUrlTest, HttpAndHttpsWithAHost) {
  struct TestCase {
    const char* url;
    bool valid;
  };
  const TestCase cases[] = {
      {"https://musicbrainz.org", true},
      {"https://musicbrainz.org/", true},
      {"http://127.0.0.1:5000/ws", true},
      {"HTTPS://[::1]:443", true},
      {"https://user:pw@mb.example", true},
      {"https://", false},
      {"https://:443", false},
      {"https://mb.example:", false},
      {"https://mb.example:0", false},
      {"https://mb.example:65536", false},
      {"https://::1/", false},
      {"https://[::g]/", false},
      {"https://mb.example/?q", false},
      {"https://mb.example/a b", false},
      {"https://m\xC3\xBC.example", false},
      {"ftp://mb.example", false},
      {"mb.example", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsWebUrl(c.url), c.valid);
  }
}

TEST(ServerListTest, ListsAreParsedAndWrittenBack) {
  struct TestCase {
    const char* text;
    bool parses;
    const char* writtenBack; // the list as ServerListText gives it
  };
  const TestCase cases[] = {
      {"www.gnudb.org, gnudb.gnudb.org", true, "www.gnudb.org, gnudb.gnudb.org"},
      {"h:80/~cddb/cddb.cgi", true, "h"},
      {"h:1,h:65535/x", true, "h:1, h:65535/x"},
      {"[::1]:8880, [fe80::1]", true, "[::1]:8880, [fe80::1]"},
      {"a,", true, "a"},
      {"", false, ""},
      {"h:0", false, ""},
      {"h:", false, ""},
      {"h:80x", false, ""},
      {"h/pa th", false, ""},
      {"h/x?y", false, ""},
      {"[::1", false, ""},
      {"[]:80", false, ""},
      {"[::g]", false, ""},
      {"user@h", false, ""},
      {"http://h", false, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<CCddbServer> servers;
    EXPECT_EQ(ParseServerList(c.text, servers), c.parses);
    EXPECT_EQ(ServerListText(servers), c.writtenBack);
  }
}

} // namespace
