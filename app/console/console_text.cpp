//===- app/console/console_text.cpp - Text in the console's code page -------------===//
#include "app/console/console_output.h"

#include "platform/afx/ansi_text.h"

std::string ConsoleBytesFromAnsi(std::string_view text, UINT ansiCodePage, UINT consoleCodePage) {
  if (consoleCodePage == 0 || consoleCodePage == ansiCodePage) return std::string(text);
  return AnsiFromUtf8(Utf8FromAnsi(text, ansiCodePage), consoleCodePage);
}
