//===- musicbrainz/cd_formats.h - The medium formats an audio CD is filed as -*- C++ -*-===//
//
// MusicBrainz files a release's medium under one of its medium formats;
// many of them are audio CDs that a drive reads like any other ("Enhanced
// CD", "SHM-CD", "Blu-spec CD", "Copy Control CD", the CD layer of a
// hybrid SACD, ...). A release list matched on the TOC may hold any of them,
// beside media that a CD drive never reads (vinyl, DVD, the SACD layer).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string_view>

// Whether a medium of the format named `format` (as the service names it,
// case and all) is an audio CD a drive can hold.
bool IsCdFamilyFormat(std::string_view format);
