//===- app/console_text.cpp - Text in the output's code page --------------===//
#include "app/console_output.h"

#include "platform/afx/ansi_text.h"

// Converts by way of UTF-8: ANSI page 1252 with console page 850 takes both steps, 1252 with 1252
// neither.
std::string ConsoleBytesFromAnsi(std::string_view text, UINT ansiCodePage, UINT consoleCodePage) {
  if (consoleCodePage == 0 || consoleCodePage == ansiCodePage) return std::string(text);
  return AnsiFromUtf8(Utf8FromAnsi(text, ansiCodePage), consoleCodePage);
}

std::string OutputBytesFromUtf8(std::string_view utf8, UINT codePage) {
  // The same conversion for every code page, UTF-8's included: a byte that
  // is not UTF-8 after all still leaves as U+FFFD, never as itself.
  return AnsiFromUtf8(utf8, codePage);
}
