//===- app/command_line/command_line.cpp - Brisko for scripts -------------------------===//
//
// This file implements the command line over the same operations as the
// dialog: the drive list and table of contents of the client, the query's
// own words (CCddbClient::QueryWords), and LookUpTitle with the settings
// the dialog reads. Results go to standard output in the locale's encoding
// (on Windows as a console shows it, app/console/console_output.h) with LF line
// ends; every failure is one line on standard error, but for a failed
// lookup, which adds a line for each server's reason.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lookup/choice_text.h"
#include "app/settings/command_line_options.h"
#include "app/console/console_output.h"
#include "app/command_line/drive_argument.h"
#include "app/command_line/drive_failure_text.h"
#include "lookup/listing_chooser.h"
#include "lookup/nth_chooser.h"
#include "app/settings/settings_file.h"
#include "lookup/shown_text.h"
#include "lookup/title_lookup.h"
#include "app/command_line/disc_submission.h"
#include "app/command_line/json_output.h"
#include "app/command_line/url_opener.h"
#include "cddb/cddb_client.h"
#include "cdtext/cd_text_reader.h"
#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_toc.h"
#include "platform/afx/afxsock.h"
#include "platform/afx/resources.h"
#include "platform/mci/drive_map.h"
#include "platform/system/code_page.h"

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;
// Standard output could not be written (a full disk, a closed pipe): the
// caller must not take a missing or cut answer for the whole one. The value
// is EX_IOERR of sysexits.h.
constexpr int kOutputFailed = 74;

// Writes `text` and flushes; false with errno set when either fails.
bool Print(std::FILE* stream, const std::string& text) { return WriteConsoleText(stream, text); }

// After a failed write to standard output: says so on standard error
// (which may be gone too), with errno's cause, and gives the status of its own.
int OutputFailed() {
  const int cause = errno;
  std::string line = "brisko: cannot write to standard output";
  if (cause != 0) line += std::string(": ") + brisko::platform::SystemErrorText(cause);
  Print(stderr, line + "\n");
  return kOutputFailed;
}

// Prints `text` on standard output; `status`, or that of a failed write.
int PrintResult(const std::string& text, int status) {
  if (Print(stdout, text)) return status;
  return OutputFailed();
}

int Fail(const std::string& message) {
  Print(stderr, "brisko: " + message + "\n");
  return kUsage;
}

int Fail(const DriveFailureLine& failure) {
  Print(stderr, "brisko: " + failure.text + "\n");
  return failure.status;
}

// Reads the disc's table of contents; on failure says why, as the status
// the caller returns, and nothing when it is read.
std::optional<int> ReadDisc(CCddbClient& client, const std::string& drive, Toc& toc) {
  if (client.ReadToc(toc, drive.c_str())) return std::nullopt;
  return Fail(TocReadFailure(drive, client.m_lastError));
}

// Writes a JSON document as it is: UTF-8 whatever the locale's encoding,
// which the console's text output would encode into.
int PrintJson(const std::string& document) {
  if (std::fwrite(document.data(), 1, document.size(), stdout) == document.size() && std::fflush(stdout) == 0)
    return kFound;
  return OutputFailed();
}

// The disc in `drive`, its tracks' types too (the JSON documents describe
// it, MusicBrainz leaves a data track out); the failure's status when it
// cannot be read.
std::optional<int> ReadWholeDisc(const std::string& drive, CDisc& disc) {
  std::int32_t lastError = 0;
  if (ReadDisc(drive.c_str(), disc, lastError)) return std::nullopt;
  return Fail(TocReadFailure(drive, lastError));
}

// The drive named on the command line, or the first one; one line on
// standard error and nothing when there is no such drive.
std::optional<std::string> ChooseDrive(CCddbClient& client,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> drives;
  client.ListCdDrives(drives);
  if (arguments.empty()) {
    if (drives.empty()) {
      Fail("no CD-ROM drive");
      return std::nullopt;
    }
    return drives.front();
  }
  const std::string& named = arguments.front();
  const std::optional<std::string> drive = DriveRootFromArgument(named);
  if (!drive) {
    Fail("\"" + named + "\" is not a drive; expected a letter such as D:");
    return std::nullopt;
  }
  for (const std::string& known : drives)
    if (known == *drive) return drive;
  Fail("no drive " + *drive);
  return std::nullopt;
}

int PrintDiscId(CCddbClient& client, const std::string& drive) {
  Toc toc;
  if (const std::optional<int> failed = ReadDisc(client, drive, toc)) return *failed;
  std::string line;
  for (const std::string& word : CCddbClient::QueryWords(CCddbClient::ComputeDiscId(toc), toc))
    line += (line.empty() ? "" : " ") + word;
  return PrintResult(line + "\n", kFound);
}

int PrintMusicBrainzId(const std::string& drive) {
  // The tracks' types count: MusicBrainz leaves an enhanced CD's data track out.
  CDisc disc;
  if (const std::optional<int> failed = ReadWholeDisc(drive, disc)) return *failed;
  const std::string id = MusicBrainzDiscId(MusicBrainzTocFromDisc(disc));
  if (id.empty()) return Fail("no MusicBrainz disc ID for the disc in drive " + drive);
  return PrintResult(id + "\n", kFound);
}

// One line a drive: "D:", a tab, the device or TOC file it reads, a tab,
// and whether a disc is in it. Nothing, and status 1, without a drive.
int PrintDrives(CCddbClient& client) {
  std::vector<std::string> drives;
  client.ListCdDrives(drives);
  if (drives.empty()) return kNotFound;
  const brisko::platform::DriveMap map = brisko::platform::CurrentDriveMap();
  std::string text;
  for (const std::string& drive : drives) {
    const brisko::platform::DriveMapEntry* entry =
        map.Find(brisko::platform::DriveLetterFromRoot(drive.c_str()));
    CDisc disc;
    std::int32_t lastError = 0;
    const bool held = ReadDisc(drive.c_str(), disc, lastError);
    text += drive + "\t" + (entry != nullptr ? entry->path : drive) + "\t" + (held ? "disc" : "no disc") + "\n";
  }
  return PrintResult(text, kFound);
}

// The CD-Text blocks as a listing, every string from the disc in the
// locale's encoding and shown as the result box shows titles.
int PrintCdText(const std::string& drive, bool json) {
  namespace cdtext = brisko::cdtext;
  std::vector<std::uint8_t> data;
  const cdtext::CdTextReadResult read = cdtext::ReadCdTextFromDrive(drive.c_str(), data);
  if (read.status != cdtext::CdTextRead::Read) return Fail(CdTextReadFailure(drive, read));
  const std::string text = cdtext::FormatCdText(
      cdtext::DecodeCdText(data), cdtext::CdTextPreferenceFromEnvironment(),
      [](const std::string& utf8) { return ShownText(utf8); });
  if (text.empty()) {
    Print(stderr, "brisko: no CD-Text on the disc in drive " + drive + "\n");
    return kNotFound;
  }
  if (json) {
    CDisc disc;
    if (const std::optional<int> failed = ReadWholeDisc(drive, disc)) return *failed;
    return PrintJson(CdTextJson(drive, disc, text));
  }
  return PrintResult(text, kFound);
}

std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// After a lookup's failure, where the disc can be added to MusicBrainz:
// its attach page on the configured service, when the disc has an ID there.
void PrintAttachUrl(const std::string& drive, const LookupConfig& config) {
  CDisc disc;
  if (!ReadDisc(drive.c_str(), disc)) return;
  const std::string url = MusicBrainzAttachUrl(config.musicBrainz.url, MusicBrainzTocFromDisc(disc));
  if (!url.empty()) Print(stderr, "brisko: add the disc to MusicBrainz: " + url + "\n");
}

// After a find, the entry's page where its source has one.
void PrintEntryPage(const LookupReport& report) {
  if (report.attempts.empty() || report.attempts.back().outcome.page.empty()) return;
  const SourceOutcome& found = report.attempts.back().outcome;
  Print(stderr, std::string{found.stub ? "brisko: a MusicBrainz CD stub, not a release: "
                                       : "brisko: the MusicBrainz release: "} +
                    found.page + "\n");
}

// --submit: opens the page that adds the disc to MusicBrainz.
int Submit(const std::string& drive) {
  CDisc disc;
  if (const std::optional<int> failed = ReadWholeDisc(drive, disc)) return *failed;
  CConsoleStreams console;
  const LookupConfig config = LoadLookupConfig(console.Err());
  // An entry a CDDB server gave, kept from an earlier lookup, seeds the form
  // of a disc without CD-Text; MusicBrainz's own is no disc to give back.
  CDiscEntry kept;
  std::string category;
  const bool known =
      KeptEntry(config, disc, kept, category) && category != "musicbrainz" && category != "cdtext";
  DiscSubmission submission;
  std::string error;
  if (!PrepareDiscSubmission(drive.c_str(), disc, config.musicBrainz.url, known ? &kept : nullptr, submission,
                             error)) {
    Print(stderr, "brisko: " + error + "\n");
    return kNotFound;
  }
  if (!OpenInBrowser(submission.target, error)) {
    Print(stderr, "brisko: cannot open " + submission.target + ": " + error + "\n");
    return kNotFound;
  }
  return PrintResult(submission.target + "\n", kFound);
}

// What the options of --lookup ask for.
struct LookupOptions {
  bool refresh = false; // --refresh: past the cache, its entry replaced
  bool list = false;    // --list: print the matches, choose none
  int choose = 1;       // --choose N: the match taken of several
  bool json = false;    // --format json
};

// The chooser of --list --format json: keeps the candidates, takes none.
class CCollectingChooser final : public CCandidateChooser {
public:
  int Choose(const std::vector<CCandidate>& candidates) override {
    m_candidates = candidates;
    return -1;
  }
  std::vector<CCandidate> m_candidates;
};

// "3" as a number of --choose, counted from 1; nothing for any other text.
std::optional<int> ChoiceNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  const int number = std::stoi(text);
  if (number < 1) return std::nullopt;
  return number;
}

int Lookup(CCddbClient& client, const std::string& drive, const LookupOptions& options,
           CConsoleStreams& console) {
  // Refused before any server is asked, as a usage error would be.
  Toc toc;
  if (const std::optional<int> failed = ReadDisc(client, drive, toc)) return *failed;
  const LookupConfig config = LoadLookupConfig(console.Err());
  if (!AfxSocketInit()) {
    Print(stderr, LookupFailureText() + "\n");
    return kNotFound;
  }
  CDiscEntry entry;
  LookupReport report;
  CNthChooser nth(options.choose, console.Err());
  CListingChooser listing(console.Out());
  CCollectingChooser collecting;
  CCandidateChooser& chooser = options.list && options.json ? static_cast<CCandidateChooser&>(collecting)
                               : options.list               ? static_cast<CCandidateChooser&>(listing)
                                                            : nth;
  CDisc disc;
  if (options.json) {
    if (const std::optional<int> failed = ReadWholeDisc(drive, disc)) return *failed;
  }
  if (!LookUpTitle(config, drive.c_str(), entry, report, options.refresh, &chooser)) {
    if (options.list && options.json && !collecting.m_candidates.empty())
      return PrintJson(CandidatesJson(drive, disc, collecting.m_candidates));
    console.Out().flush();
    if (options.list && listing.Listed() > 0) {
      if (console.Out()) return kFound;
      Print(stderr, "brisko: cannot write to standard output\n");
      return kOutputFailed;
    }
    // The chooser has said why (a number past the list's end).
    if (nth.OutOfRange()) return kNotFound;
    if (DiscChanged(report)) {
      Print(stderr, "brisko: the disc in drive " + drive + " changed during the lookup\n");
      return kNotFound;
    }
    Print(stderr, (NotChosen(report) ? NoChoiceText() : WithLineFeeds(LookupFailureText(report))) +
                      "\n");
    if (!NotChosen(report)) PrintAttachUrl(drive, config);
    return kNotFound;
  }
  if (options.json) {
    // A kept entry is found before any source is asked.
    const bool cached = report.attempts.empty();
    const std::string name = entry.m_source.empty() ? "cache" : entry.m_source;
    // The document is the whole answer: scripts read nothing else.
    return PrintJson(EntryJson(drive, disc, entry, {name, cached}));
  }
  const int status = PrintResult(WithLineFeeds(ResultText(entry)), kFound);
  PrintEntryPage(report);
  return status;
}

constexpr const char* kExitStatusHelp =
    "\nExit status:\n"
    "  0   done: the disc ID, the CD-Text, the entry a source had, the list of\n"
    "      matches or the drives were printed; the page for MusicBrainz was opened\n"
    "  1   no source had an entry for the disc, or none answered; the disc changed\n"
    "      during the lookup; no CD-Text, or the drive failed to read it; or\n"
    "      --choose named a match past the list's end; --drives found no drive;\n"
    "      the page for MusicBrainz could not be written or opened\n"
    "  2   a usage error, an unknown drive, a drive that is not a CD-ROM drive or\n"
    "      may not be opened, or no audio disc in the drive\n"
    "  74  standard output could not be written (a full disk, a closed pipe)\n";

// The command line as parsed, run.
int Run(const ParsedCommandLine& parsed) {
  if (!parsed.error.empty()) return Fail(parsed.error + " (see brisko --help)");
  if (parsed.IsSet(Option::Help)) return PrintResult(parsed.helpText + kExitStatusHelp, kFound);
  if (parsed.IsSet(Option::Version))
    return PrintResult("brisko " + AfxProductVersionText() + "\n", kFound);
  const bool discId = parsed.IsSet(Option::DiscId);
  const bool lookup = parsed.IsSet(Option::Lookup);
  const bool musicBrainzId = parsed.IsSet(Option::MusicBrainzId);
  const bool cdText = parsed.IsSet(Option::CdText);
  const bool submit = parsed.IsSet(Option::Submit);
  const bool choose = parsed.IsSet(Option::Choose);
  const bool listDrives = parsed.IsSet(Option::Drives);
  if (int(discId) + int(lookup) + int(musicBrainzId) + int(cdText) + int(submit) +
          int(listDrives) !=
      1)
    return Fail("give one of --disc-id, --lookup, --musicbrainz-id, --cd-text, --submit and "
                "--drives "
                "(see brisko --help)");
  if (listDrives && !parsed.drives.empty()) return Fail("--drives takes no drive (see brisko --help)");
  if (parsed.drives.size() > 1) return Fail("more than one drive named (see brisko --help)");
  LookupOptions options;
  options.list = parsed.IsSet(Option::List);
  options.refresh = parsed.IsSet(Option::Refresh);
  if ((options.list || options.refresh || choose) && !lookup)
    return Fail("--list, --choose and --refresh go with --lookup (see brisko --help)");
  if (options.list && choose) return Fail("give one of --list and --choose (see brisko --help)");
  const bool format = parsed.IsSet(Option::Format);
  if (format && parsed.formatText != "text" && parsed.formatText != "json")
    return Fail("--format takes \"text\" or \"json\", not \"" + parsed.formatText + "\"");
  options.json = format && parsed.formatText == "json";
  if (options.json && listDrives) return Fail("--drives has no --format (see brisko --help)");
  if (choose) {
    const std::optional<int> number = ChoiceNumber(parsed.chooseText);
    if (!number) return Fail("--choose takes a number from 1, not \"" + parsed.chooseText + "\"");
    options.choose = *number;
  }
  // The matches are the sources' to offer: a kept entry would list and
  // choose nothing, so both ask past the cache (and keep what is chosen).
  if (options.list || choose) options.refresh = true;

  CCddbClient client;
  if (listDrives) return PrintDrives(client);
  const std::optional<std::string> drive = ChooseDrive(client, parsed.drives);
  if (!drive) return kUsage;
  if (options.json && (musicBrainzId || discId)) {
    CDisc disc;
    if (const std::optional<int> failed = ReadWholeDisc(*drive, disc)) return *failed;
    if (musicBrainzId && MusicBrainzDiscId(MusicBrainzTocFromDisc(disc)).empty())
      return Fail("no MusicBrainz disc ID for the disc in drive " + *drive);
    return PrintJson(DiscJson(*drive, disc));
  }
  if (musicBrainzId) return PrintMusicBrainzId(*drive);
  if (cdText) return PrintCdText(*drive, options.json);
  if (submit) return Submit(*drive);
  if (discId) return PrintDiscId(client, *drive);
  CConsoleStreams console;
  return Lookup(client, *drive, options, console);
}

} // namespace

int RunCommandLine(int argc, char* argv[]) { return ParseCommandLine(argc, argv, Run); }
