//===- tests/platform/non_ansi_path_test.cpp - A TOC file in any folder ---===//
//
// A virtual drive whose TOC file lies in a folder named outside the ANSI
// code page (Greek and Korean, which neither code page 1252 nor 932
// holds, as a user's profile may be named): BRISKO_DRIVES names it, set
// as the system keeps it (in UTF-16 on Windows), and the drive opens and
// reports the disc. Through the A functions the name would reach the
// system as "?"s and name no file.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <process.h>
#include <windows.h>

#include "platform/system/wide_text.h"
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include "platform/mci/drive_map.h"
#include "platform/mci/mmsystem.h"
#include "platform/mci/regular_file.h"
#include "platform/system/utf8_path.h"

namespace {

using brisko::platform::PathFromUtf8;
using brisko::platform::Utf8FromPath;

constexpr const char* kFolderName = "Ελληνικά_한국어";
constexpr const char* kThreeTracks = "1 3 62036 150 19157 40795\n";

int ProcessId() {
#ifdef _WIN32
  return ::_getpid();
#else
  return ::getpid();
#endif
}

// Sets BRISKO_DRIVES (UTF-8) as the system holds its environment, and puts
// back what was there when it goes.
class ScopedDrivesVariable {
public:
  explicit ScopedDrivesVariable(const std::string& value) : m_saved{brisko::platform::DrivesVariable()} {
    Set(value);
  }
  ~ScopedDrivesVariable() { Set(m_saved); }
  ScopedDrivesVariable(const ScopedDrivesVariable&) = delete;
  ScopedDrivesVariable& operator=(const ScopedDrivesVariable&) = delete;

private:
  static void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"BRISKO_DRIVES",
                              value ? brisko::platform::WideFromUtf8(*value).c_str() : nullptr);
#else
    if (value)
      ::setenv("BRISKO_DRIVES", value->c_str(), 1);
    else
      ::unsetenv("BRISKO_DRIVES");
#endif
  }

  std::optional<std::string> m_saved;
};

class NonAnsiPathTest : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::remove_all(m_dir);
    ASSERT_TRUE(std::filesystem::create_directories(m_dir));
    std::ofstream{m_dir / "album.toc", std::ios::binary} << kThreeTracks;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  // The folder, made through UTF-16 on Windows, so that it has its name.
  const std::filesystem::path m_dir =
      std::filesystem::temp_directory_path() /
      PathFromUtf8(std::string{"brisko-"} + kFolderName + "-" + std::to_string(ProcessId()));
  const std::string m_toc = Utf8FromPath(m_dir / "album.toc");
};

TEST_F(NonAnsiPathTest, TheTocFileIsReadWhole) {
  std::string bytes;
  const brisko::platform::RegularFileRead read = brisko::platform::ReadRegularFile(m_toc, 4096, bytes);
  EXPECT_EQ(read.outcome, brisko::platform::RegularFileRead::Outcome::kRead) << read.error;
  EXPECT_EQ(bytes, kThreeTracks);
  // A file beside it that is not there is absent, not a failure.
  EXPECT_EQ(brisko::platform::ReadRegularFile(Utf8FromPath(m_dir / "album.cdt"), 4096, bytes).outcome,
            brisko::platform::RegularFileRead::Outcome::kAbsent);
}

TEST_F(NonAnsiPathTest, BriskoDrivesNamesTheDriveAndItOpens) {
  const ScopedDrivesVariable drives{"D=" + m_toc};
  EXPECT_EQ(brisko::platform::DrivesVariable(), "D=" + m_toc);
  const brisko::platform::DriveMap map = brisko::platform::CurrentDriveMap();
  ASSERT_NE(map.Find('D'), nullptr);
  EXPECT_EQ(map.Find('D')->path, m_toc);
  // The same file named another way (a "." in the path) is the same drive.
  EXPECT_EQ(brisko::platform::DriveLetterFromName(map, Utf8FromPath(m_dir / "." / "album.toc")), 'D');

  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = "D:";
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE,
                           reinterpret_cast<DWORD_PTR>(&open)),
            0u);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)),
            0u);
  EXPECT_EQ(status.dwReturn, 3u);
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
}

} // namespace
