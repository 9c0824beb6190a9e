//===- tests/cache/entry_cache_test.cpp -----------------------------------===//
//
// CEntryCache on real folders below a test directory: storing and finding by
// disc ID and offsets, files that must be passed over (with the one line
// that says why), replacing, what is written and with which permissions, a
// folder that cannot be written, and the ~/.cddb folder that is read but
// never written.
//
//===----------------------------------------------------------------------===//
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache/entry_cache.h"
#include "cache/xmcd_writer.h"
#include "platform/system/utf8_path.h"
#include "tests/cache/cache_test_support.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using brisko::platform::PathFromUtf8;
using brisko::platform::Utf8FromPath;
using brisko::test::ReadAll;
using brisko::test::SampleEntry;
using brisko::test::ScopedCodePage;
using brisko::test::ShownFields;
using brisko::test::WriteAll;

const CDiscKey kSampleKey{0x1a033903, {150, 19157, 40795}};

// Every file below `dir` with its bytes, to show what a call left alone.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(item.path(), dir).string();
    files[name] = item.is_regular_file() ? ReadAll(item.path().string()) : "<folder>";
  }
  return files;
}

#ifndef _WIN32
unsigned Permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Runs `run` in a child process that, where the tests run as root (who
// writes into read-only folders all the same), has given up root for the
// IDs of "nobody" first; returns what `run` returned, or the failure.
std::string InChildWithoutRoot(const std::function<std::string()>& run) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string result;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      result = "could not give up root";
    else
      result = run();
    (void)!::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(got));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}
#endif // _WIN32

class EntryCacheTest : public testing::Test {
protected:
  void SetUp() override {
    m_settings.folder = (m_dir / "xdg-cache" / "brisko").string();
    m_settings.cddbFolder = (m_dir / "home" / ".cddb").string();
  }
  void TearDown() override {
    // Put back what a test made read-only, so that the folder can go.
    for (const auto& item : fs::recursive_directory_iterator(m_dir))
      if (item.is_directory()) fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(m_dir);
  }

  CEntryCache Cache() const { return CEntryCache{m_settings}; }

  // Stores `entry` for `key` under `category` and expects it to work.
  void Store(const std::string& category, const CDiscEntry& entry = SampleEntry(),
             const CDiscKey& key = kSampleKey) {
    std::vector<std::string> warnings;
    EXPECT_TRUE(Cache().Store(category, key, entry, warnings));
    EXPECT_EQ(warnings, std::vector<std::string>{});
  }

  std::string CachePath(const std::string& category) const {
    return (fs::path{m_settings.folder} / category / "1a033903").string();
  }

  // A file for the sample disc under `category` in the cache folder, made
  // by hand.
  void PutFile(const std::string& category, const std::string& bytes) {
    fs::create_directories(fs::path{CachePath(category)}.parent_path());
    WriteAll(CachePath(category), bytes);
  }

  static std::string SampleText() {
    std::string text;
    std::string problem;
    EXPECT_TRUE(FormatXmcdEntry(SampleEntry(), text, problem)) << problem;
    return text;
  }

  ScopedCodePage m_codePage{CP_UTF8};
  fs::path m_dir = brisko::test::FreshTestDirectory("brisko_entry_cache");
  CacheSettings m_settings;
};

TEST_F(EntryCacheTest, FindsWhatWasStoredUnderEachSourcesCategory) {
  for (const char* category : {"rock", kMusicBrainzCategory, kCdTextCategory}) {
    SCOPED_TRACE(category);
    fs::remove_all(m_settings.folder);
    EXPECT_FALSE(Cache().Find(kSampleKey).found);
    Store(category);
    const CCacheSearch search = Cache().Find(kSampleKey);
    ASSERT_TRUE(search.found);
    EXPECT_EQ(ShownFields(search.found->entry), ShownFields(SampleEntry()));
    EXPECT_EQ(search.found->category, category);
    EXPECT_EQ(search.found->path, CachePath(category));
    EXPECT_EQ(search.warnings, std::vector<std::string>{});
  }
}

// An entry from a near match carries another disc's ID and offsets; the
// file is the disc's, so that the disc finds it again.
TEST_F(EntryCacheTest, KeepsTheDiscsOwnIdAndOffsetsWithTheEntrysTitlesAndLength) {
  CDiscEntry nearMatch = SampleEntry();
  nearMatch.m_discId = 0x1a033904;
  nearMatch.m_frameOffsets = {150, 19160, 40790};
  nearMatch.m_discLength = 830;
  Store("folk", nearMatch);
  const CCacheSearch search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  CDiscEntry expected = nearMatch;
  expected.m_discId = kSampleKey.discId;
  expected.m_frameOffsets = kSampleKey.frameOffsets;
  EXPECT_EQ(ShownFields(search.found->entry), ShownFields(expected));
}

// Stored under a Shift_JIS locale, read under each locale: the same titles,
// and the file holds them as the server sent them.
TEST_F(EntryCacheTest, KeepsJapaneseTitlesAndMoreThan99Tracks) {
  struct TestCase {
    const char* name;
    EntryEncoding encoding;
    std::string title;
    std::string bytes; // the title as the file holds it
    int tracks;
  };
  const TestCase cases[] = {
      {"UTF-8", EntryEncoding::Utf8, "港の灯", "港の灯", 3},
      {"Shift_JIS", EntryEncoding::ShiftJis, "港の灯 ソ表", "\x8d\x60\x82\xcc\x93\x94 \x83\x5c\x95\x5c", 3},
      {"EUC-JP", EntryEncoding::EucJp, "夜明け", "\xCC\xEB\xCC\xC0\xA4\xB1", 3},
      {"120 tracks", EntryEncoding::Utf8, "Long", "Long", 120},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_settings.folder);
    CDiscKey key{0x0f0a1b00u + static_cast<unsigned>(c.tracks), {}};
    CDiscEntry entry = SampleEntry();
    entry.m_encoding = c.encoding;
    entry.m_title = c.title;
    entry.m_trackTitles.clear();
    for (int i = 0; i < c.tracks; ++i) {
      key.frameOffsets.push_back(150 + 1000 * i);
      entry.m_trackTitles.push_back(c.title + " " + std::to_string(i + 1));
    }
    {
      ScopedCodePage codePage{CP_SHIFT_JIS};
      Store("misc", entry, key);
    }
    entry.m_discId = key.discId;
    entry.m_frameOffsets = key.frameOffsets;
    for (const UINT locale : {CP_SHIFT_JIS, UINT{CP_UTF8}, CP_WINDOWS_1252}) {
      SCOPED_TRACE(locale);
      ScopedCodePage codePage{locale};
      const CCacheSearch search = Cache().Find(key);
      ASSERT_TRUE(search.found);
      EXPECT_EQ(ShownFields(search.found->entry), ShownFields(entry));
      EXPECT_NE(ReadAll(search.found->path).find("\nDTITLE=The Brisko Ensemble / " + c.bytes + "\n"),
                std::string::npos);
    }
  }
}

// Two discs, one ID: the file of the other disc is no hit and no fault.
TEST_F(EntryCacheTest, AnotherDiscWithTheSameIdIsNoHit) {
  Store("rock");
  CDiscKey other = kSampleKey;
  other.frameOffsets[1] += 1;
  const CCacheSearch search = Cache().Find(other);
  EXPECT_FALSE(search.found);
  EXPECT_EQ(search.warnings, std::vector<std::string>{});
}

// A file that cannot be used gets one line and is passed over, never shown
// in part; the next entry stored for the disc replaces it.
TEST_F(EntryCacheTest, PassesOverDamagedFilesWithOneLineEachUntilReplaced) {
  struct TestCase {
    const char* name;
    std::string bytes;
    const char* warning; // behind the path
  };
  std::string wrongId = SampleText();
  wrongId.replace(wrongId.find("DISCID=1a033903"), 15, "DISCID=2b044a04");
  std::string binary(2000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37);
  const TestCase cases[] = {
      {"truncated", SampleText().substr(0, SampleText().size() / 2),
       ": cut short (it holds 0 of its 10 keyword lines); passed over"},
      {"binary", binary, ": not a text file (it holds a NUL byte); passed over"},
      {"over the cap", SampleText() + std::string(kMaxXmcdFileBytes, '#'),
       ": larger than 1 MiB; passed over"},
      {"the wrong disc ID inside", wrongId,
       ": holds the disc ID 2b044a04, not 1a033903; passed over"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_settings.folder);
    PutFile("rock", c.bytes);
    CCacheSearch search = Cache().Find(kSampleKey);
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.warnings, std::vector<std::string>{CachePath("rock") + c.warning});

    Store("rock");
    search = Cache().Find(kSampleKey);
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.warnings, std::vector<std::string>{});
  }
}

TEST_F(EntryCacheTest, ReplacesTheDiscsEntryAndItsCopiesUnderOtherCategories) {
  Store("misc");
  PutFile("blues", "damaged");
  CDiscEntry otherDisc = SampleEntry();
  otherDisc.m_title = "Another Disc";
  Store("jazz", otherDisc, CDiscKey{kSampleKey.discId, {150, 20000, 40000}});

  CDiscEntry newer = SampleEntry();
  newer.m_title = "Harbour Lights (Remastered)";
  Store("folk", newer);

  const CCacheSearch search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(search.found->category, "folk");
  EXPECT_EQ(search.found->entry.m_title, "Harbour Lights (Remastered)");
  EXPECT_EQ(search.warnings, std::vector<std::string>{});
  // The same disc under misc and the damaged file went; the other disc that
  // shares the ID stays; no temporary file is left behind.
  std::vector<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(m_settings.folder))
    if (item.is_regular_file())
      files.push_back(fs::relative(item.path(), m_settings.folder).generic_string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"folk/1a033903", "jazz/1a033903"}));
}

// A cache folder named outside the ANSI code page (Greek and Korean, which
// neither code page 1252 nor 932 holds, as a user's profile may be named):
// the entries are written there, found, replaced and removed, each under
// its own name. Through the A functions the name would reach the system as
// "?"s and name no folder.
TEST_F(EntryCacheTest, AFolderNamedOutsideTheAnsiCodePageKeepsItsEntries) {
  const fs::path folder = m_dir / PathFromUtf8("Ελληνικά_한국어") / "brisko";
  m_settings.folder = Utf8FromPath(folder);
  Store("misc");
  CDiscEntry newer = SampleEntry();
  newer.m_title = "Harbour Lights (Remastered)";
  Store("folk", newer);
  Store("folk", newer);

  const CCacheSearch search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(ShownFields(search.found->entry), ShownFields(newer));
  EXPECT_EQ(search.found->path, Utf8FromPath(folder / "folk" / "1a033903"));
  EXPECT_EQ(search.warnings, std::vector<std::string>{});
  // The copy under misc went; no temporary file is left behind.
  std::vector<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files.push_back(Utf8FromPath(fs::relative(item.path(), folder)));
  EXPECT_EQ(files, std::vector<std::string>{Utf8FromPath(fs::path{"folk"} / "1a033903")});
}

#ifndef _WIN32
// Linux only: POSIX modes (on Windows the folder's access list, inherited from %LOCALAPPDATA%, keeps others out).
TEST_F(EntryCacheTest, WritesPrivateFilesAndFoldersWhateverTheUmask) {
  for (mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    fs::remove_all(m_dir / "xdg-cache");
    const mode_t old = ::umask(mask);
    Store("rock");
    Store("rock"); // a replaced file keeps them too
    ::umask(old);
    EXPECT_EQ(Permissions(m_dir / "xdg-cache"), 0700u);
    EXPECT_EQ(Permissions(m_settings.folder), 0700u);
    EXPECT_EQ(Permissions(m_settings.folder + "/rock"), 0700u);
    EXPECT_EQ(Permissions(CachePath("rock")), 0600u);
  }
}
#endif

#ifndef _WIN32
// Linux only: POSIX modes (on Windows the folder's access list, inherited from %LOCALAPPDATA%, keeps others out).
// The caller shows its answer all the same; the cache only says why it
// could not keep it.
TEST_F(EntryCacheTest, StoringIntoAReadOnlyFolderFailsWithAWarning) {
  struct TestCase {
    const char* name;
    bool categoryFolderExists;
    std::string readOnly;
    std::string warning;
  };
  const TestCase cases[] = {
      {"the category folder read-only", true, m_settings.folder + "/rock",
       "entry rock/1a033903 not stored: " + m_settings.folder + "/rock: Permission denied"},
      {"the cache folder read-only", false, m_settings.folder,
       "entry rock/1a033903 not stored: " + m_settings.folder + "/rock: Permission denied"},
  };
  fs::permissions(m_dir, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_dir / "xdg-cache");
    fs::create_directories(c.categoryFolderExists ? m_settings.folder + "/rock" : m_settings.folder);
    for (fs::path p = c.readOnly; p != m_dir; p = p.parent_path())
      fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string outcome = InChildWithoutRoot([this] {
      std::vector<std::string> warnings;
      const bool stored = Cache().Store("rock", kSampleKey, SampleEntry(), warnings);
      std::string text = stored ? "stored" : "not stored";
      for (const std::string& warning : warnings) text += "\n" + warning;
      return text;
    });
    EXPECT_EQ(outcome, "not stored\n" + c.warning);
    for (fs::path p = c.readOnly; p != m_dir; p = p.parent_path())
      fs::permissions(p, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(CachePath("rock")));
  }
}
#endif

TEST_F(EntryCacheTest, ReadsTheCddbFolderButNeverWritesIt) {
  const fs::path cddbFile = fs::path{m_settings.cddbFolder} / "folk" / "1a033903";
  fs::create_directories(cddbFile.parent_path());
  CDiscEntry theirs = SampleEntry();
  theirs.m_title = "Their Title";
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(theirs, text, problem)) << problem;
  WriteAll(cddbFile.string(), text);
  const auto before = Snapshot(m_dir / "home");

  CCacheSearch search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(search.found->category, "folk");
  EXPECT_EQ(search.found->path, cddbFile.string());
  EXPECT_EQ(search.found->entry.m_title, "Their Title");

  m_settings.readCddbDir = false;
  EXPECT_FALSE(Cache().Find(kSampleKey).found);
  m_settings.readCddbDir = true;

  // Stored under the same category: into the cache folder, which is then
  // read first; the other tools' file stays as it was.
  Store("folk");
  search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(search.found->path, CachePath("folk"));
  EXPECT_EQ(search.found->entry.m_title, SampleEntry().m_title);
  EXPECT_EQ(Snapshot(m_dir / "home"), before);
}

// A database entry standing for several discs is filed under each of its
// IDs; ParseEntry gives only the first.
TEST_F(EntryCacheTest, FindsADatabaseEntryThatListsTheDiscsIdAfterAnother) {
  std::string text = SampleText();
  text.replace(text.find("DISCID=1a033903"), 15, "DISCID=0a0b0c0d,1a033903");
  const fs::path cddbFile = fs::path{m_settings.cddbFolder} / "folk" / "1a033903";
  fs::create_directories(cddbFile.parent_path());
  WriteAll(cddbFile.string(), text);
  const CCacheSearch search = Cache().Find(kSampleKey);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(search.found->entry.m_title, SampleEntry().m_title);
  EXPECT_EQ(search.warnings, std::vector<std::string>{});
}

TEST_F(EntryCacheTest, DisabledOrWithoutAFolderNeitherReadsNorWrites) {
  Store("rock");
  const fs::path cddbFile = fs::path{m_settings.cddbFolder} / "folk" / "1a033903";
  fs::create_directories(cddbFile.parent_path());
  WriteAll(cddbFile.string(), SampleText());
  const auto before = Snapshot(m_dir);

  struct TestCase {
    const char* name;
    bool enabled;
    bool withFolders;
  };
  for (const TestCase& c : {TestCase{"disabled", false, true}, TestCase{"no folders", true, false}}) {
    SCOPED_TRACE(c.name);
    CacheSettings settings = m_settings;
    settings.enabled = c.enabled;
    if (!c.withFolders) settings.folder = settings.cddbFolder = "";
    const CEntryCache cache{settings};
    EXPECT_FALSE(cache.IsActive());
    const CCacheSearch search = cache.Find(kSampleKey);
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.warnings, std::vector<std::string>{});
    std::vector<std::string> warnings;
    EXPECT_FALSE(cache.Store("jazz", kSampleKey, SampleEntry(), warnings));
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(Snapshot(m_dir), before);
  }
}

// The category comes from a server's answer: it must name one folder below
// the cache and nothing else.
TEST_F(EntryCacheTest, RefusesCategoriesThatAreNoFolderName) {
  struct TestCase {
    std::string category;
    bool valid;
  };
  const TestCase cases[] = {
      {"rock", true},        {"musicbrainz", true}, {"Data_2-x.y", true},
      {"", false},           {".", false},          {"..", false},
      {"../escape", false},  {"a/b", false},        {".hidden", false},
      {"new age", false},    {"日本", false},        {std::string(65, 'a'), false},
      {std::string(64, 'a'), true},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(CEntryCache::IsCategoryName(c.category), c.valid);
    if (c.valid) continue;
    std::vector<std::string> warnings;
    EXPECT_FALSE(Cache().Store(c.category, kSampleKey, SampleEntry(), warnings));
    EXPECT_EQ(warnings, std::vector<std::string>{"entry 1a033903 not stored: the category \"" +
                                                 c.category + "\" is no folder name"});
  }
  EXPECT_FALSE(fs::exists(m_dir / "escape"));
  EXPECT_FALSE(fs::exists(m_dir / "xdg-cache" / "escape"));
}

} // namespace

namespace {

TEST_F(EntryCacheTest, StoringAnEntryXmcdCannotHoldFailsWithAWarning) {
  CDiscEntry entry = SampleEntry();
  entry.m_artist = "Simon / Garfunkel";
  std::vector<std::string> warnings;
  EXPECT_FALSE(Cache().Store("rock", kSampleKey, entry, warnings));
  EXPECT_EQ(warnings, std::vector<std::string>{"entry rock/1a033903 not stored: the artist cannot "
                                               "be written so that it reads back the same"});
  EXPECT_FALSE(fs::exists(CachePath("rock")));
}

} // namespace

namespace {

// When the rename fails, the temporary file goes with it.
TEST_F(EntryCacheTest, LeavesNoTemporaryFileWhenTheRenameFails) {
  fs::create_directories(fs::path{CachePath("rock")} / "in the way");
  std::vector<std::string> warnings;
  EXPECT_FALSE(Cache().Store("rock", kSampleKey, SampleEntry(), warnings));
#ifdef _WIN32
  // The reason is the system's text, in the system's language.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("entry rock/1a033903 not stored: " + CachePath("rock") + ": ", 0), 0u)
      << warnings[0];
#else
  EXPECT_EQ(warnings, std::vector<std::string>{"entry rock/1a033903 not stored: " + CachePath("rock") +
                                               ": Is a directory"});
#endif
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(m_settings.folder + "/rock"))
    names.push_back(item.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"1a033903"});
}

} // namespace
