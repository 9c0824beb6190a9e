//===- app/command_line/drive_failure_text.h - Why a drive could not be read -*- C++ -*-===//
//
// The command line's words for a drive or disc that could not be read, one
// line each, and the exit status that goes with it: 2 when the drive itself
// cannot serve (no such drive, not a CD-ROM drive, no permission to open
// it, no disc), 1 when the disc has no CD-Text or the drive failed to read
// it. Never a bare error number: the user is told what happened.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>

#include "cdtext/cd_text_reader.h"

struct DriveFailureLine {
  std::string text; // without "brisko: " and the line end
  int status = 2;
};

// For a table of contents that could not be read (--disc-id, --lookup,
// --musicbrainz-id): `mciError` is what the read left in
// CCddbClient::m_lastError.
DriveFailureLine TocReadFailure(const std::string& drive, std::int32_t mciError);

// For a CD-Text read (--cd-text) that did not end in CdTextRead::Read.
DriveFailureLine CdTextReadFailure(const std::string& drive, const brisko::cdtext::CdTextReadResult& read);
