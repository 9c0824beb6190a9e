//===- app/settings/source_list.h - The sources of titles as text ---------*- C++ -*-===//
//
// The form in which a user names the sources a lookup asks, in the settings
// file ([lookup] sources) and in BRISKO_SOURCES: names separated by commas,
// blanks around them ignored, asked in the order given. The names are
// "cddb" (the CDDB servers), "musicbrainz" (the MusicBrainz web service)
// and "cdtext" (the CD-Text on the disc itself).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits `text` into the known names, in order and each once, written in
// lower case whatever case they were given in (`sources`), and the other
// words as they were written (`unknown`). Empty entries are skipped.
void ParseSourceList(std::string_view text, std::vector<std::string>& sources,
                     std::vector<std::string>& unknown);

// The names in the same form: "cddb, musicbrainz".
std::string SourceListText(const std::vector<std::string>& sources);

// What the list must hold, for messages about a malformed one.
inline constexpr const char* kSourceListForm = "names among cddb, musicbrainz, cdtext";
