//===- app/command_line/drive_argument_win32.cpp - A drive as the user names it --------===//
//
// Explorer and the shell name a drive by its root, "D:\"; the letter forms
// are the program's own. Whether the letter is a CD drive is for the drive
// list to say.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/drive_argument.h"

std::optional<std::string> DriveRootFromArgument(const std::string& text) {
  if (text.size() == 3 && text[2] == '\\') return DriveRootFromLetter(text.substr(0, 2));
  return DriveRootFromLetter(text);
}

char SpelledDriveLetter(const std::string& name) {
  const std::optional<std::string> root = DriveRootFromArgument(name);
  return root ? (*root)[0] : 0;
}

char WindowDriveLetter(const std::string& name) { return SpelledDriveLetter(name); }
