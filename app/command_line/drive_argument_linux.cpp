//===- app/command_line/drive_argument_linux.cpp - A drive as the user names it --------===//
#include "app/command_line/drive_argument.h"

#include "platform/mci/drive_map.h"

std::optional<std::string> DriveRootFromArgument(const std::string& text) {
  return DriveRootFromLetter(text);
}

char WindowDriveLetter(const std::string& name) {
  return brisko::platform::DriveLetterFromName(brisko::platform::CurrentDriveMap(), name);
}

char SpelledDriveLetter(const std::string& name) {
  std::string root = name;
  // A bare letter gets its colon first, so "D" is looked up as "D:"; an empty name and any longer
  // text go on unchanged for DriveLetterFromRoot to judge.
  if (root.size() == 1) root += ':';
  return brisko::platform::DriveLetterFromRoot(root.c_str());
}
