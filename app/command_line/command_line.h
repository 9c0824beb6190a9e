//===- app/command_line/command_line.h - Brisko for scripts ---------------------*- C++ -*-===//
//
// The options that run without a window:
//   brisko --help | --version
//   brisko --disc-id [DRIVE]   disc ID and the words the query sends
//   brisko --lookup [DRIVE]    the result text of a lookup
//     --list                   several matches printed numbered, none taken
//     --choose N               of several matches the Nth (default: first)
//     --refresh                past the cache, its entry replaced
//   brisko --musicbrainz-id [DRIVE]   the disc's MusicBrainz disc ID
//   brisko --cd-text [DRIVE]   the disc's CD-Text blocks (exit 1 without any)
// DRIVE is a letter as the drive list shows it ("D:"; "D" and "d:" too,
// and on Windows the root "D:\");
// without one, the first drive. Exit status: 0 done (an entry found); 1 no
// server supplied an entry; 2 a usage error, an unknown drive or no disc;
// 74 standard output could not be written (one line on standard error).
// A lone DRIVE with no option is the window's (main.cpp), not this.
// It needs no display and no GUI platform; on Windows it writes to the console
// in UTF-16 (app/console/console_output.h).
//
//===----------------------------------------------------------------------===//
#pragma once

// Runs the command line (any arguments at all) and returns the exit status.
int RunCommandLine(int argc, char* argv[]);
