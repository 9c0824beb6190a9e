//===- disc/list_cd_drives.cpp - The machine's CD-ROM drives --------------===//
#include <cstdio>

#include "cddb/cddb_client.h"
#include "platform/mci/drive_type.h"

// Fills `drives` with the roots ("D:") of all CD-ROM drives, in ascending
// letter order; the main dialog relies on that order.
void CCddbClient::ListCdDrives(std::vector<std::string>& drives) {
  drives.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[3];
    std::snprintf(root, sizeof root, "%c:", letter);
    if (GetDriveTypeA(root) == DRIVE_CDROM) drives.push_back(root);
  }
}
