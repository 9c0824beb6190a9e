//===- app/command_line/drive_argument.cpp - A drive as the user names it --------------===//
#include "app/command_line/drive_argument.h"

#include <cctype>

// "d" and "D:" both give "D:". The empty test must precede text[0], and the casts keep negative
// chars out of isalpha and toupper.
std::optional<std::string> DriveRootFromLetter(const std::string& text) {
  if (text.empty() || text.size() > 2 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
      (text.size() == 2 && text[1] != ':'))
    return std::nullopt;
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])))) +
         ":";
}
