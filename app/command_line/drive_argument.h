//===- app/command_line/drive_argument.h - A drive as the user names it -------*- C++ -*-===//
//
// The drive named on the command line or handed to the window. Everywhere a
// letter: "D:", also "D" and "d:". On Windows also the drive's root, "D:\".
// On Linux the window also takes what a desktop hands it: the device path
// ("/dev/sr0"), a cdda URI ("cdda://sr0"), a mount point; those mean nothing
// on Windows.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>

// "D:" for a letter form (and on Windows "D:\"); nothing for any other text.
std::optional<std::string> DriveRootFromArgument(const std::string& text);

// "D:" for "D:", "D" or "d:"; nothing otherwise. The forms of every platform.
std::optional<std::string> DriveRootFromLetter(const std::string& text);

// The letter of the CD drive that `name` names as a user or a desktop
// hands it to the window (any of the forms above); 0 when it names none.
char WindowDriveLetter(const std::string& name);

// The letter that `name` spells as a drive root ("D", "d:", "D:\"),
// whether or not there is such a drive; 0 when it spells none.
char SpelledDriveLetter(const std::string& name);
