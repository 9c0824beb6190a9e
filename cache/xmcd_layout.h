//===- cache/xmcd_layout.h - Other tools' xmcd files, as ParseEntry reads -*- C++ -*-===//
//
// Other CD tools write the same xmcd layout with small differences: libcddb
// ends its files with the "." line that ends a server's answer, hand-written
// and older files stop after the track titles (no EXTD, EXTTn or PLAYORDER),
// lines end in LF or CR LF, and keyword lines come in any order (DYEAR and
// DGENRE before the titles, EXTD after the EXTTn lines). ParseEntry reads a
// server's order, so the keyword lines are put in that order first.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

// `text` without its "." line, every comment line first and then the
// keyword lines in the order ParseEntry reads them: DISCID, DTITLE, TTITLEn
// by track, EXTD, EXTTn by track, PLAYORDER, then any other (which it passes
// over). Lines keep their order within a keyword (the continuation lines)
// and end as the text's first line does.
std::string InParseOrder(const std::string& text);

// Whether `text` (before its "." line) ends with a line end: a file cut short
// in its last line does not.
bool EndsWithWholeLine(const std::string& text);

// Whether `text` was written by this program: its comment header records
// the charset ("# Entry charset:", or "# Locale charset:" of older versions).
bool IsOwnXmcdText(const std::string& text);
