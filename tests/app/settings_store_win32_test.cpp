//===- tests/app/settings_store_win32_test.cpp - Settings on Windows ------===//
//
// The settings file on Windows, raw (CSettingsStore) and through
// CSettingsFile: the one dialect, read from a file as Windows editors save
// it, and the file check, which knows folders and sizes by the system's
// calls.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line/drive_argument.h"
#include "app/settings/regular_file.h"
#include "app/settings/settings_file.h"
#include "app/settings/settings_store.h"
#include "platform/system/environment_variable.h"
#include "platform/system/utf8_path.h"
#include "platform/system/wide_text.h"

namespace {

// A folder of its own under the temporary folder, gone afterwards.
class SettingsWin32Test : public testing::Test {
protected:
  // The process id keeps two test programs running at once out of each other's folder. Tests
  // within one process get the same name, so each relies on the removal in TearDown to start from
  // an empty folder.
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("brisko-settings-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(m_dir);
  }
  // Runs after a failed ASSERT too. The stores and streams are locals or temporaries of the test
  // body, so they are gone by now and hold no file open that could block the removal.
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = m_dir / name;
    // Binary mode keeps the bytes as given; in text mode each "\n" would gain a "\r" and "\r\n"
    // would reach the disk as "\r\r\n". The stream is a temporary, closed at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path m_dir;
};

TEST_F(SettingsWin32Test, TheFileReadsInTheDialectOfLinux) {
  // As a Windows editor saves it: a byte order mark and CRLF. A "," and a
  // leading "@" are the dialect's, not the profile API's: text only in
  // double quotes.
  const std::string longValue(10000, 'x');
  const std::string path = Write("brisko.ini",
                                 "\xEF\xBB\xBF[cddb]\r\n"
                                 "servers=a.example, b.example:8880/cgi\r\n"
                                 "timeout=\"1500\"\r\n"
                                 "[Hello]\r\n"
                                 "User=\"me, myself\"\r\n"
                                 "client=@brisko\r\n"
                                 "host=\r\n"
                                 "[proxy]\r\n"
                                 "password=\"@s;cr,t\"\r\n"
                                 "password=" + longValue + "\r\n");
  // The password stands twice in the file, and the expected value is the later one, all 10000
  // characters of it. [Hello] and User are asked for in lower case below, so names must match
  // whatever their case.
  const CSettingsStore store(path);
  ASSERT_TRUE(store.Readable());
  struct TestCase {
    const char* name;
    bool list;
    RawSetting::Form form;
    std::string text;
  };
  // An unquoted "@brisko" is Typed and carries no text, while a key with nothing after "=" is
  // Absent, just like a key or a section that the file lacks.
  const TestCase cases[] = {
      {"cddb/servers", true, RawSetting::Form::List, "a.example, b.example:8880/cgi"},
      {"cddb/timeout", false, RawSetting::Form::Text, "1500"},
      {"hello/user", false, RawSetting::Form::Text, "me, myself"},
      {"hello/client", false, RawSetting::Form::Typed, ""},
      {"hello/host", false, RawSetting::Form::Absent, ""},
      {"hello/version", false, RawSetting::Form::Absent, ""},
      {"lookup/sources", true, RawSetting::Form::Absent, ""},
      {"proxy/password", false, RawSetting::Form::Text, longValue},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RawSetting value = store.Value(c.name, c.list);
    EXPECT_EQ(value.form, c.form);
    EXPECT_EQ(value.text, c.text);
  }
}

TEST_F(SettingsWin32Test, QuotedValuesAreTakenAndListsRefusedAsOnLinux) {
  const std::string path = Write("brisko.ini",
                                 "[cddb]\r\nservers=a.example,b.example\r\n"
                                 "[hello]\r\nuser=\"a,b\"\r\nclient=\"@brisko\"\r\nhost=x,y\r\n"
                                 "[proxy]\r\nhost=p\r\nuser=alice\r\npassword=\"@s;cr,t\"\r\n");
  // The whole output is compared, so this also checks that the quoted values and the [proxy]
  // section cause no message. The list is written "x,y" in the file but reported as "x, y", joined
  // anew from its items.
  std::ostringstream errors;
  const LookupConfig config = CSettingsFile(path).Read(errors);
  EXPECT_EQ(errors.str(), "brisko: " + path +
                              ": [hello] host: expected one value, not the list \"x, y\" (a value "
                              "holding a comma goes in double quotes); using the host name\n");
  ASSERT_EQ(config.servers.size(), 2u);
  EXPECT_EQ(config.cddb.helloUser, "a,b");
  // The refused list leaves the field empty, and "p" from [proxy] does not end up here although
  // the key has the same name.
  EXPECT_EQ(config.cddb.helloHost, "");
  EXPECT_EQ(config.cddb.clientName, "@brisko");
  EXPECT_EQ(config.cddb.proxyUser, "alice");
  EXPECT_EQ(config.cddb.proxyPassword, "@s;cr,t");
}

TEST_F(SettingsWin32Test, WhatIsNoFileIsRefusedWithOneLine) {
  std::filesystem::create_directories(m_dir / "folder.ini");
  // One byte over the limit: 1024 * 1024 + 1 = 1048577, the number the refusal quotes.
  const std::string big = Write("big.ini", std::string(1024 * 1024 + 1, ';'));
  struct TestCase {
    std::string path;
    RegularFileCheck::Result result;
    const char* reason; // nullptr: the system's words, whatever they are
  };
  // A missing parent folder counts as kMissing, like a missing file, and both come without a
  // reason; a refusal has to give one.
  const TestCase cases[] = {
      {(m_dir / "missing.ini").string(), RegularFileCheck::kMissing, ""},
      {(m_dir / "no-folder" / "brisko.ini").string(), RegularFileCheck::kMissing, ""},
      {(m_dir / "folder.ini").string(), RegularFileCheck::kRefused, "a folder, not a file"},
      {big, RegularFileCheck::kRefused, "larger than 1 MiB (1048577 bytes)"},
      // The console device: refused when looked at (Wine) or once open.
      {"CON", RegularFileCheck::kRefused, nullptr},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.path);
    const RegularFileCheck check = CheckRegularFile(c.path, 1024 * 1024);
    EXPECT_EQ(check.result, c.result);
    if (c.reason != nullptr) EXPECT_EQ(check.reason, c.reason);
    else EXPECT_FALSE(check.reason.empty());
  }
  std::ostringstream errors;
  // The settings returned are not looked at; what counts is that the reason from the file check
  // appears as one line, between the path and the fallback.
  CSettingsFile(big).Read(errors);
  EXPECT_EQ(errors.str(),
            "brisko: " + big + ": larger than 1 MiB (1048577 bytes); using the defaults\n");
}

TEST(DriveArgumentWin32Test, ADriveIsALetterOrItsRoot) {
  struct TestCase {
    const char* text;
    const char* root; // nullptr: not a drive
  };
  // A bare letter or a letter with a colon is taken in either case and comes back as upper case
  // with a colon: "d" gives "D:". A backslash may follow, a forward slash may not.
  const TestCase cases[] = {
      {"D:", "D:"},  {"d", "D:"},     {"e:\\", "E:"},    {"D:/", nullptr}, {"D:\\x", nullptr},
      {"DE:", nullptr}, {"1:", nullptr}, {"/dev/sr0", nullptr}, {"cdda://sr0", nullptr}, {"", nullptr},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> root = DriveRootFromArgument(c.text);
    // "none" stands for an empty result on both sides, so one comparison covers drives and
    // refusals. The letter function must agree with it: 'D' for "D:", 0 where there is no root.
    EXPECT_EQ(root.value_or("none"), c.root != nullptr ? c.root : "none");
    EXPECT_EQ(WindowDriveLetter(c.text), c.root != nullptr ? c.root[0] : 0);
  }
}

TEST(SettingsPathWin32Test, TheFileIsUnderAppData) {
  const char* saved = std::getenv("APPDATA");
  // Copied at once, because the pointer from getenv need not survive the changes to the variable
  // below.
  const std::string restore = saved != nullptr ? saved : "";
  struct TestCase {
    const char* appData;
    const char* path;
  };
  // "C:\" already ends in a separator and must not get a second one. A relative folder gives no
  // path at all, the same as an empty value.
  const TestCase cases[] = {
      {"C:\\Users\\me\\AppData\\Roaming", "C:\\Users\\me\\AppData\\Roaming\\brisko\\brisko.ini"},
      {"C:\\", "C:\\brisko\\brisko.ini"},
      {"\\\\server\\me", "\\\\server\\me\\brisko\\brisko.ini"},
      {"Roaming", ""},
      {"", ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.appData);
    // An empty value makes _putenv_s remove the variable, so the last row tests an unset APPDATA.
    // For the same reason, restoring "" at the end leaves a variable unset that was unset before.
    _putenv_s("APPDATA", c.appData);
    EXPECT_EQ(DefaultSettingsPath(), c.path);
  }
  _putenv_s("APPDATA", restore.c_str());
}

// A profile folder named outside the ANSI code page (Greek and Korean,
// which neither code page 1252 nor 932 holds): %APPDATA% names it as the
// system keeps it, in UTF-16, and the settings file below it is found,
// checked and read.
TEST_F(SettingsWin32Test, TheFileUnderAFolderOutsideTheAnsiCodePageIsRead) {
  using brisko::platform::PathFromUtf8;
  using brisko::platform::Utf8FromPath;
  using brisko::platform::WideFromUtf8;
  const std::filesystem::path appData = m_dir / PathFromUtf8("Ελληνικά_한국어") / "Roaming";
  std::filesystem::create_directories(appData / "brisko");
  std::ofstream(appData / "brisko" / "brisko.ini", std::ios::binary) << "[cddb]\r\ntimeout=1500\r\n";
  const std::optional<std::string> saved = brisko::platform::EnvironmentVariable("APPDATA");
  // Set through the wide call, since the narrow one could not carry these letters. If it fails,
  // the test ends here with nothing to restore.
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", appData.c_str()));
  EXPECT_EQ(brisko::platform::EnvironmentVariable("APPDATA"), Utf8FromPath(appData));
  const std::string path = DefaultSettingsPath();
  // Put back before the checks that follow, as a failed ASSERT there would leave the test early. A
  // null value deletes the variable, which is right if it was unset; the converted text lives
  // until the call returns.
  SetEnvironmentVariableW(L"APPDATA", saved ? WideFromUtf8(*saved).c_str() : nullptr);

  EXPECT_EQ(path, Utf8FromPath(appData / "brisko" / "brisko.ini"));
  const RegularFileCheck check = CheckRegularFile(path, 1024 * 1024);
  EXPECT_EQ(check.result, RegularFileCheck::kReadable) << check.reason;
  const CSettingsStore store(path);
  ASSERT_TRUE(store.Readable());
  EXPECT_EQ(store.Value("cddb/timeout", false).text, "1500");
}

} // namespace
