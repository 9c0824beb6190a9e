//===- lookup/title_lookup.cpp - Asking the sources about a disc ------------===//
#include "lookup/title_lookup.h"

#include <cstdio>

#include "lookup/drive_access.h"
#include "app/console/console_output.h"
#include "lookup/lookup_sources.h"
#include "lookup/shown_text.h"
#include "cache/cache_source.h"
#include "cache/disc_key.h"

LookupConfig DefaultLookupConfig() {
  // Two host names of the public CDDB service, both answering HTTP on port
  // 80 under /~cddb/cddb.cgi; the lookup tries them in this order.
  LookupConfig config;
  config.servers.assign(2, CCddbServer(TRUE));
  config.servers[0].m_host = "www.gnudb.org";
  config.servers[1].m_host = "gnudb.gnudb.org";
  return config;
}

BOOL LookUpTitle(const std::vector<std::unique_ptr<CLookupSource>>& sources, const CLookupDisc& disc,
                 CDiscEntry& entry, LookupReport& report, const LookupProgress& progress) {
  report.attempts.clear();
  for (const std::unique_ptr<CLookupSource>& source : sources) {
    if (progress) progress(source->Name());
    const SourceOutcome outcome = source->LookUp(disc, entry);
    report.attempts.push_back({source->Name(), outcome});
    if (outcome.result == SourceResult::Found) {
      // Kept with the entry in the cache, and named with it later.
      entry.m_source = source->Name();
      return TRUE;
    }
    // Abandoned: the window that wanted the answer is going.
    // Nothing chosen: the user (or the command line) said none of these,
    // and a later source's answer is not what was asked for either.
    // Another disc: whatever a later source says is about neither.
    if (outcome.result == SourceResult::Cancelled || outcome.result == SourceResult::NotChosen ||
        outcome.result == SourceResult::DiscChanged)
      break;
  }
  return FALSE;
}

namespace {

// A warning names files and categories from outside: shown safely, and
// encoded for the locale where it leaves.
void PrintWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    WriteConsoleText(stderr, "brisko: " + ShownText(warning) + "\n");
}

CEntryCache CacheOf(const LookupConfig& config) {
  CacheSettings settings = DefaultCacheSettings();
  settings.enabled = config.cacheEnabled;
  settings.readCddbDir = config.cacheReadCddbDir;
  settings.readCddbslaveDir = config.cacheReadCddbslaveDir;
  if (!config.cacheCddbDir.empty()) settings.cddbFolder = config.cacheCddbDir;
  if (!config.cacheCddbslaveDir.empty()) settings.cddbslaveFolder = config.cacheCddbslaveDir;
  return CEntryCache(settings);
}

// The last look before an answer is given: the drive still holds the disc
// the lookup read. A disc swapped while a slow server answered would
// otherwise be shown, and kept, under the other disc's titles.
bool StillInDrive(const CLookupDisc& disc, LookupReport& report) {
  CDisc now;
  if (disc.drive != nullptr && disc.disc && ReadDisc(disc.drive, now) && now == *disc.disc) return true;
  report.attempts.push_back({disc.drive != nullptr ? disc.drive : "", Outcome(SourceResult::DiscChanged)});
  return false;
}

} // namespace

bool KeptEntry(const LookupConfig& config, const CDisc& disc, CDiscEntry& entry, std::string& category) {
  const CEntryCache cache = CacheOf(config);
  if (!cache.IsActive()) return false;
  CCacheSearch search = cache.Find(DiscKeyOf(disc));
  if (!search.found) return false;
  entry = std::move(search.found->entry);
  category = std::move(search.found->category);
  return true;
}

BOOL LookUpTitle(const LookupConfig& config, const char* drive, CDiscEntry& entry,
                 LookupReport& report, bool refresh, CCandidateChooser* chooser,
                 const LookupProgress& progress) {
  // A drive the user may not open fails every source alike: said once, as
  // the drive's, and no source is asked.
  if (DriveRefusesAccess(drive)) {
    report.attempts = {{"", Outcome(SourceResult::AccessDenied)}};
    return FALSE;
  }
  const CLookupDisc disc = LookupDiscIn(drive);

  const CEntryCache cache = CacheOf(config);
  // A kept entry is the answer: not a source that can fail, so it is not
  // among the report's attempts.
  CCacheSource kept(cache, refresh);
  CDiscEntry found;
  const bool hit = kept.LookUp(disc, found).result == SourceResult::Found;
  PrintWarnings(kept.Warnings());
  if (hit) {
    report.attempts.clear();
    if (!StillInDrive(disc, report)) return FALSE;
    entry = found;
    return TRUE;
  }

  const std::vector<std::unique_ptr<CLookupSource>> sources = MakeSources(config);
  for (const std::unique_ptr<CLookupSource>& source : sources) source->SetChooser(chooser);
  if (!LookUpTitle(sources, disc, entry, report, progress)) return FALSE;
  // A source found the entry, so there was a disc to ask about.
  if (!StillInDrive(disc, report)) {
    entry = CDiscEntry{};
    return FALSE;
  }
  CLookupSource& supplier = *sources[report.attempts.size() - 1];
  if (cache.IsActive() && !supplier.EntryCategory().empty()) {
    std::vector<std::string> warnings;
    cache.Store(supplier.EntryCategory(), DiscKeyOf(*disc.disc), entry, warnings);
    PrintWarnings(warnings);
  }
  return TRUE;
}

bool NotChosen(const LookupReport& report) {
  return !report.attempts.empty() &&
         report.attempts.back().outcome.result == SourceResult::NotChosen;
}

bool DiscChanged(const LookupReport& report) {
  return !report.attempts.empty() &&
         report.attempts.back().outcome.result == SourceResult::DiscChanged;
}

std::string ResultText(const CDiscEntry& entry) {
  std::string text;
  text += "アルバムタイトル：" + ShownText(entry.m_title) + "\r\n";
  text += "アーチスト名　　：" + ShownText(entry.m_artist) + "\r\n";
  text += "トータル時間　　：" + std::to_string(entry.m_discLength / 60) +
          "分" + std::to_string(entry.m_discLength % 60) + "秒" +
          "\r\n";
  text += "\r\n";
  int number = 1;
  for (const std::string& title : entry.m_trackTitles) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d ", number++);
    text += label + ShownText(title) + "\r\n";
  }
  return text;
}

std::string LookupProgressText() { return "情報を取得しています…"; }

std::string LookupProgressText(const std::string& source) {
  return LookupProgressText() + "（" + ShownText(source) + "）";
}
