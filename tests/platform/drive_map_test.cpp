//===- tests/platform/drive_map_test.cpp ----------------------------------===//
#include "platform/mci/drive_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mci/drive_type.h"
#include "tests/platform/toc_file_dir.h"

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveLetterFromRoot;
using brisko::platform::DriveMap;
#ifndef _WIN32
using brisko::platform::DriveMapFromDeviceNames;
#endif
using brisko::platform::ParseDriveMap;
using brisko::platform::ScopedDriveMap;

// "D=/dev/sr0" for each drive, for comparing whole maps at a glance.
std::vector<std::string> Drives(const DriveMap& map) {
  std::vector<std::string> out;
  for (const auto& entry : map.drives) out.push_back(std::string(1, entry.letter) + "=" + entry.path);
  return out;
}

std::vector<std::string> Problems(const DriveMap& map) {
  std::vector<std::string> out;
  for (const auto& problem : map.problems) {
    EXPECT_EQ(problem.error, MCIERR_BAD_DRIVE_ENTRY);
    out.push_back(problem.entry);
  }
  return out;
}

TEST(DriveMap, ParsesEntriesAndReportsMalformedOnes) {
  struct TestCase {
    const char* text;
    std::vector<std::string> drives;
    std::vector<std::string> problems;
  };
  const TestCase cases[] = {
      {"D=/dev/sr0;E=/home/me/discs/album.toc", {"D=/dev/sr0", "E=/home/me/discs/album.toc"}, {}},
      {"", {}, {}},
      {"F=b.toc;D=a.toc", {"D=a.toc", "F=b.toc"}, {}},
      {"d=a.toc;", {"D=a.toc"}, {}},
      {"D=a.toc;;E=b.toc", {"D=a.toc", "E=b.toc"}, {}},
      {"D=my disc=1.toc", {"D=my disc=1.toc"}, {}},
      {"D/dev/sr0", {}, {"D/dev/sr0"}},
      {"D=", {}, {"D="}},
      {"DE=/dev/sr0;E=x", {"E=x"}, {"DE=/dev/sr0"}},
      {"1=/dev/sr0", {}, {"1=/dev/sr0"}},
      {"=x", {}, {"=x"}},
      {" D=x", {}, {" D=x"}},
      {"D=a.toc;D=b.toc", {"D=a.toc"}, {"D=b.toc"}},
      {"D=;D=a.toc", {"D=a.toc"}, {}},
      {"\xC4=x;E=y", {"E=y"}, {"\xC4=x"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    const DriveMap map = ParseDriveMap(c.text);
    EXPECT_EQ(Drives(map), c.drives);
    EXPECT_EQ(Problems(map), c.problems);
    for (const auto& entry : map.drives) EXPECT_EQ(entry.kind, DriveKind::ByPath);
  }
  // A letter whose entry is malformed keeps its reason, for MCI_OPEN to give.
  const DriveMap map = ParseDriveMap("E=;F=x");
  ASSERT_NE(map.FindProblem('E'), nullptr);
  EXPECT_EQ(map.FindProblem('F'), nullptr);
  EXPECT_EQ(map.Find('E'), nullptr);
}

#ifndef _WIN32
// Linux only: kernel device names.
TEST(DriveMap, KernelDrivesTakeLettersFromDInDeviceNameOrder) {
  struct TestCase {
    std::vector<std::string> names;
    std::vector<std::string> drives;
  };
  const TestCase cases[] = {
      {{}, {}},
      {{"sr0"}, {"D=/dev/sr0"}},
      {{"sr1", "sr0"}, {"D=/dev/sr0", "E=/dev/sr1"}},
      {{"sr10", "sr2", "sr0"}, {"D=/dev/sr0", "E=/dev/sr2", "F=/dev/sr10"}},
      {{"sr0", "sr0"}, {"D=/dev/sr0"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    const DriveMap map = DriveMapFromDeviceNames(c.names);
    EXPECT_EQ(Drives(map), c.drives);
    for (const auto& entry : map.drives) EXPECT_EQ(entry.kind, DriveKind::CdromDevice);
  }
  // 24 drives: D to Z take 23, the last finds no letter and is reported.
  std::vector<std::string> many;
  for (int i = 0; i < 24; ++i) many.push_back("sr" + std::to_string(i));
  const DriveMap map = DriveMapFromDeviceNames(many);
  ASSERT_EQ(map.drives.size(), 23u);
  EXPECT_EQ(map.drives.back().letter, 'Z');
  EXPECT_EQ(map.drives.back().path, "/dev/sr22");
  ASSERT_EQ(map.problems.size(), 1u);
  EXPECT_EQ(map.problems[0].entry, "sr23");
}
#endif

#ifndef _WIN32
// Linux only: /dev paths, symbolic links and cdda URIs.
TEST(DriveMap, NamesADriveAsAUserOrADesktopNamesIt) {
  // Drives that are not on this machine (/dev/brisko-*) are named by their
  // path as written; a TOC file also through a link to it, as /dev/cdrom
  // links to /dev/sr0.
  brisko::test::TocFileDir dir;
  const std::string toc = dir.Write("album.toc", "1 1 20000 150\n");
  std::filesystem::create_symlink(toc, dir.Path("link.toc"));
  const DriveMap map{{{'D', "/dev/brisko-sr0", DriveKind::ByPath},
                      {'E', toc, DriveKind::ByPath},
                      {'F', "/dev/brisko-sr1", DriveKind::ByPath}},
                     {}};
  struct TestCase {
    std::string name;
    char letter;
  };
  const TestCase cases[] = {
      {"D:", 'D'}, {"e:", 'E'}, {"F", 'F'}, {"f", 'F'}, {"E:\\", 'E'},
      {"Z:", 0}, {"Z", 0}, {"DE", 0}, {"", 0},
      {"/dev/brisko-sr1", 'F'}, {"/dev/./brisko-sr1", 'F'}, {"/dev/brisko-sr2", 0},
      {toc, 'E'}, {dir.Path("link.toc"), 'E'}, {dir.Path("other.toc"), 0},
      {"cdda://brisko-sr0", 'D'}, {"cdda://brisko-sr1/", 'F'}, {"cdda://brisko-sr1/Track%201.wav", 'F'},
      {"CDDA://brisko-sr0", 'D'}, {"cdda:///dev/brisko-sr1", 'F'}, {"cdda://", 0}, {"cdda://sr9", 0},
      {"file:///dev/brisko-sr0", 0}, {"brisko-sr0", 0},
      // A directory is a drive only where the drive's disc is mounted.
      {"/", 0}, {dir.Path(""), 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(brisko::platform::DriveLetterFromName(map, c.name), c.letter);
  }
}
#endif

TEST(DriveType, RootsOfMappedLettersAreCdromDrives) {
  ScopedDriveMap drives{ParseDriveMap("D=/dev/sr0;F=/tmp/x.toc;G=")};
  struct TestCase {
    const char* root;
    UINT expected;
  };
  const TestCase cases[] = {
      {"D:", DRIVE_CDROM},       {"d:", DRIVE_CDROM},       {"D:\\", DRIVE_CDROM},
      {"F:", DRIVE_CDROM},       {"E:", DRIVE_NO_ROOT_DIR}, {"G:", DRIVE_NO_ROOT_DIR},
#ifdef _WIN32
      // The system's own drive, and what is no root, are the system's to answer.
      {"C:", DRIVE_FIXED},
#else
      {"C:", DRIVE_NO_ROOT_DIR},
      {"D", DRIVE_UNKNOWN},      {"D:x", DRIVE_UNKNOWN},
      {"", DRIVE_UNKNOWN},       {"1:", DRIVE_UNKNOWN},     {nullptr, DRIVE_UNKNOWN},
#endif
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.root == nullptr ? "nullptr" : c.root);
    EXPECT_EQ(GetDriveTypeA(c.root), c.expected);
  }
  EXPECT_EQ(DriveLetterFromRoot("e:\\"), 'E');
}

// Sets BRISKO_DRIVES; nullptr removes it.
void SetDrives(const char* value) {
#ifdef _WIN32
  // The system's environment, which can hold a variable set but empty.
  ::SetEnvironmentVariableA("BRISKO_DRIVES", value);
#else
  if (value != nullptr)
    ::setenv("BRISKO_DRIVES", value, 1);
  else
    ::unsetenv("BRISKO_DRIVES");
#endif
}

TEST(DriveType, FollowsBriskoDrivesInTheEnvironment) {
  const std::optional<std::string> saved = brisko::platform::DrivesVariable();
  const std::string previous = saved.value_or("");
  SetDrives("E=/tmp/a.toc;junk;H=/dev/sr1");
#ifdef _WIN32
  EXPECT_NE(GetDriveTypeA("D:"), DRIVE_CDROM);
#else
  EXPECT_EQ(GetDriveTypeA("D:"), DRIVE_NO_ROOT_DIR);
#endif
  EXPECT_EQ(GetDriveTypeA("E:"), DRIVE_CDROM);
  EXPECT_EQ(GetDriveTypeA("H:"), DRIVE_CDROM);
  // Set but empty: no drives at all, whatever the machine has.
  SetDrives("");
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[] = {letter, ':', '\0'};
#ifdef _WIN32
    // The system's own disks stay what they are; no letter is a CD drive.
    EXPECT_NE(GetDriveTypeA(root), DRIVE_CDROM) << root;
#else
    EXPECT_EQ(GetDriveTypeA(root), DRIVE_NO_ROOT_DIR) << root;
#endif
  }
  SetDrives(saved ? previous.c_str() : nullptr);
}

} // namespace
