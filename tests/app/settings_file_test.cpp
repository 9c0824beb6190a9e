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

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/settings_file.h"
#include "app/server_list.h"
#include "tests/app/lookup_environment.h"
#include "tests/support/test_directory.h"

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
  out << "\ntimeout=" << config.timeout << "\nconnect_timeout=" << config.connectTimeout
      << "\nclient=" << config.clientName << "\nversion=" << config.clientVersion
      << "\nuser=" << config.helloUser << "\nhost=" << config.helloHost
      << "\nproxy=" << config.proxyHost << "|" << config.proxyPort << "|" << config.proxyUser
      << "|" << config.proxyPassword << "\nno_proxy=";
  for (const std::string& entry : config.noProxy) out << entry << " ";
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
    m_dir = brisko::test::FreshTestDirectory("settings_file_test");
    m_environment.Set("XDG_CONFIG_HOME", m_dir.string());
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes the settings file with `text` (private to its owner).
  void WriteFile(const std::string& text, mode_t mode = 0600) {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::trunc) << text;
    ::chmod(File().c_str(), mode);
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
       "# mine\n[cddb]\nservers=127.0.0.1:8880, [::1]:8881/cgi/cddb, cddb.example.org ; ordered\n"
       "timeout=1500\nconnect_timeout = 250\n[hello]\nuser=ann\nhost=box 1\n"
       "client=MyRipper\nversion=2.0b\n[proxy]\nhost=proxy.lan\nport=3128\nuser=ann\n"
       "password=s3cret\n",
       [](LookupConfig& c) {
         c.servers = {Server("127.0.0.1", 8880), Server("::1", 8881, "/cgi/cddb"),
                      Server("cddb.example.org", 80)};
         c.timeout = 1500;
         c.connectTimeout = 250;
         c.helloUser = "ann";
         c.helloHost = "box 1";
         c.clientName = "MyRipper";
         c.clientVersion = "2.0b";
         c.proxyHost = "proxy.lan";
         c.proxyPort = 3128;
         c.proxyUser = "ann";
         c.proxyPassword = "s3cret";
       },
       ""},
      {"one server, a password in quotes",
       "[cddb]\nservers=localhost:8880\n[proxy]\nhost=p\npassword=\"a;b,c\"\n",
       [](LookupConfig& c) {
         c.servers = {Server("localhost", 8880)};
         c.proxyHost = "p";
         c.proxyPassword = "a;b,c";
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
       [](LookupConfig& c) { c.clientVersion = "3"; },
       "brisko: %F: [hello] client: expected one word of printable ASCII without + & % # ?, not "
       "\"My Ripper\"; using Tavrel\n"},
      {"a proxy port and host out of form", "[proxy]\nhost=a b\nport=http\n",
       [](LookupConfig&) {},
       "brisko: %F: [proxy] host: expected a host name or address without blanks, not \"a b\"; "
       "using no proxy\n"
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
    expected.timeout = 900;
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
    EXPECT_EQ(config.proxyHost + "|" + std::to_string(config.proxyPort) + "|" +
                  config.proxyUser + "|" + config.proxyPassword,
              c.proxy);
    std::string noProxy;
    for (const std::string& entry : config.noProxy) noProxy += entry + " ";
    EXPECT_EQ(noProxy, c.noProxy);
    EXPECT_EQ(errors, c.errors);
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
    EXPECT_EQ(Load(errors).proxyPassword, c.password);
    EXPECT_EQ(errors, c.errors);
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
