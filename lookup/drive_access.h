//===- lookup/drive_access.h - Whether the user may open a drive ---*- C++ -*-===//
#pragma once

// Whether the drive `drive` (a root such as "D:") refuses to be opened: the
// user may not read its device (not in the group cdrom) or its TOC file.
// Opens the cdaudio device and closes it again, reading nothing from the
// disc; any other failure (no disc, no such drive) is not a refusal.
bool DriveRefusesAccess(const char* drive);
