//===- lookup/utf8_text_source.h - A source whose titles are UTF-8 ---*- C++ -*-===//
//
// MusicBrainz answers in UTF-8 and CD-Text is decoded to it, while a CDDB
// server sends its titles in the locale's own encoding, which is what the
// result text, the cache and every other reader of an entry expect. This
// wrapper converts the entry a UTF-8 source supplies to the ANSI code page
// in force, so that no one after it has to know where an entry came from.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <string>

#include "lookup/lookup_source.h"

class CUtf8TextSource final : public CLookupSource {
public:
  explicit CUtf8TextSource(std::unique_ptr<CLookupSource> source)
      : m_source{std::move(source)} {}

  std::string Name() const override { return m_source->Name(); }
  // The wrapped source's answer, its titles in the ANSI code page.
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override;
  std::string EntryCategory() const override { return m_source->EntryCategory(); }

private:
  std::unique_ptr<CLookupSource> m_source;
};
