//===- musicbrainz/cd_formats.cpp - The medium formats an audio CD is filed as -===//
#include "musicbrainz/cd_formats.h"

#include <algorithm>
#include <array>

namespace {

// The CD family of MusicBrainz's medium_format table, by the names the
// table gives them: taken from the list the MusicBrainz server exports and
// Picard keeps generated (metabrainz/picard, picard/const/attributes.py,
// "DB:medium_format/name:..."), plus "Blu-spec CD2", which the table gained
// after that list was made. Each is a disc of CD audio, or a disc one side
// or layer of which is ("DualDisc (CD side)", "Hybrid SACD (CD layer)"; the
// plain "DualDisc" and "Hybrid SACD" are filed for the whole disc, whose
// CD part is what a drive reads).
//
// Left out, as a CD drive reads no audio from them: "Data CD" (files, no
// audio tracks), "SACD", "SHM-SACD" and "Hybrid SACD (SACD layer)", the
// DVD sides of DualDisc and DVDplus, VCD and SVCD (video), and every
// format that is no CD at all (vinyl, DVD, cassette, digital media...).
constexpr std::array<std::string_view, 19> kCdFamily = {
    "CD",
    "8cm CD",
    "Blu-spec CD",
    "Blu-spec CD2",
    "CD+G",
    "8cm CD+G",
    "CD-R",
    "CDV",
    "Copy Control CD",
    "DTS CD",
    "DualDisc",
    "DualDisc (CD side)",
    "DVDplus (CD side)",
    "Enhanced CD",
    "HDCD",
    "HQCD",
    "Hybrid SACD",
    "Hybrid SACD (CD layer)",
    "SHM-CD",
};

} // namespace

bool IsCdFamilyFormat(std::string_view format) {
  return std::find(kCdFamily.begin(), kCdFamily.end(), format) != kCdFamily.end();
}
