//===- app/console/console_text.cpp - Text in the output's code page --------------===//
#include "app/console/console_output.h"

#include "cddb/entry_encoding.h"
#include "platform/afx/ansi_text.h"

std::string ConsoleBytesFromAnsi(std::string_view text, UINT ansiCodePage, UINT consoleCodePage) {
  if (consoleCodePage == 0 || consoleCodePage == ansiCodePage) return std::string(text);
  return AnsiFromUtf8(Utf8FromAnsi(text, ansiCodePage), consoleCodePage);
}

std::string OutputBytesFromUtf8(std::string_view utf8, UINT codePage) {
  // A byte that is not UTF-8 after all leaves as U+FFFD (or "?"), never as
  // itself.
  if (!IsValidUtf8(utf8)) return AnsiFromUtf8(DecodeEntryText(utf8, EntryEncoding::Utf8), codePage);
  return AnsiFromUtf8(utf8, codePage);
}
