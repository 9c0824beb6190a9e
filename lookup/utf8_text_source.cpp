//===- lookup/utf8_text_source.cpp - A source whose titles are UTF-8 ---------===//
#include "lookup/utf8_text_source.h"

#include "platform/afx/ansi_text.h"

SourceOutcome CUtf8TextSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  // The wrapped source asks the chooser given to the wrapper.
  m_source->SetChooser(m_chooser);
  const SourceOutcome outcome = m_source->LookUp(disc, entry);
  if (outcome.result != SourceResult::Found) return outcome;
  entry.m_title = AnsiFromUtf8(entry.m_title);
  entry.m_artist = AnsiFromUtf8(entry.m_artist);
  for (std::string& title : entry.m_trackTitles) title = AnsiFromUtf8(title);
  return outcome;
}
