//===- lookup/lookup_source.h - One place that can name a disc ----*- C++ -*-===//
//
// A lookup asks its sources in order (each configured CDDB server, the
// MusicBrainz web service, the disc's own CD-Text, ...) and the first that
// supplies an entry wins. Each source says why it supplied none, so that the
// failure text can tell the user, line by line, what went wrong where.
//
// Free of Qt and of any window: sources run on the lookup's own thread. A
// cancel of that thread (brisko::platform::BlockingCallCancel, taken when the window
// closes) must end a source's work promptly.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "cddb/disc_entry.h"
#include "disc/disc.h"
#include "lookup/candidate_chooser.h"

// What became of asking one source. The user's wording for each lives with
// the application; a source only says what happened.
enum class SourceResult {
  Found,             // the entry is there
  NoEntry,           // the source answered and knows no entry for the disc
  ServerRefused,     // the server answered with a status line that refuses
  HostNotFound,      // the name did not resolve
  ConnectionFailed,  // refused or unreachable
  CertificateRefused, // the server's certificate was not trusted (unknown CA,
                      // expired, another host's name)
  TimedOut,          // no answer within the time-out
  ClosedEarly,       // the connection closed before the answer was whole
  Malformed,         // the answer was malformed or too large
  NoDisc,            // no drive selected, no disc, or the disc was unreadable
  AccessDenied,      // the user may not open the drive (not in the group cdrom)
  Busy,              // the service asked to come back later (HTTP 503)
  HttpStatus,        // an HTTP status the source does not take
  Cancelled,         // the lookup was abandoned
  NotChosen,         // several matches, and the chooser took none of them
  DiscChanged,       // the drive holds another disc than the one the lookup read
  Failed,            // anything else; `detail` says what
};

struct SourceOutcome {
  SourceResult result = SourceResult::Failed;
  // What the peer said, as sent (a CDDB status line, an HTTP status code);
  // bytes from outside, to be made printable before anyone sees them.
  std::string detail;
  // The service refused this client by its name (a 5xx answer to the
  // status command or to the hello): it wants a registered client name.
  bool clientRefused = false;
  // Where the entry found lives on the web, for the user to check or
  // correct it (a MusicBrainz release's page, a CD stub's); empty when the
  // source has no such page. `stub`: the entry is a CD stub, not a release.
  std::string page{};
  bool stub = false;
};

// The one way an outcome is made, by every source and by the lookup itself:
// what happened, what the peer said, and whether the service refused this
// client by its name.
inline SourceOutcome Outcome(SourceResult result, std::string detail = {}, bool clientRefused = false) {
  return SourceOutcome{result, std::move(detail), clientRefused};
}

// The disc a lookup asks about: read once when the lookup starts, so that
// the cache and every source name the same disc, and the drive it was read
// from, for what a source still asks of the drive itself (its CD-Text, the
// table of contents a CDDB query is built from).
struct CLookupDisc {
  // "D:"; nullptr when no drive is selected.
  const char* drive = nullptr;
  // Empty without a drive, or when its disc could not be read.
  std::optional<CDisc> disc;
};

// The disc in `drive` (nullptr: none selected), read as a lookup reads it
// when it starts.
inline CLookupDisc LookupDiscIn(const char* drive) {
  CLookupDisc disc;
  disc.drive = drive;
  if (CDisc read; ReadDisc(drive, read)) disc.disc = std::move(read);
  return disc;
}

class CLookupSource {
public:
  virtual ~CLookupSource() = default;

  // The name the failure text gives this source: a CDDB server's host name
  // as the settings give it, "musicbrainz.org", ...
  virtual std::string Name() const = 0;

  // Asks about `disc` (without a disc: SourceResult::NoDisc). A source that
  // reads the drive again finds there a disc other than `disc`:
  // SourceResult::DiscChanged, and no entry for either. On
  // SourceResult::Found, `entry` holds the entry; otherwise it may hold
  // whatever a parser filled before it failed.
  virtual SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) = 0;

  // The category the entry the last LookUp supplied is kept under in the
  // cache of entries ("rock" as a CDDB server filed it, "musicbrainz",
  // "cdtext"); empty: the entry is not kept.
  virtual std::string EntryCategory() const { return {}; }

  // Who picks one of several matches; nullptr (the default): the first is
  // taken without asking. Not owned: it outlives every LookUp.
  void SetChooser(CCandidateChooser* chooser) { m_chooser = chooser; }

protected:
  CCandidateChooser* m_chooser = nullptr;
};
