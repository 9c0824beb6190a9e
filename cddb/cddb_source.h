//===- cddb/cddb_source.h - One CDDB server as a lookup source ---*- C++ -*-===//
//
// Asks one CDDB server about a disc, through a client of its own: the
// status command, the disc's table of contents read afresh (and held
// against the disc the lookup read: a disc changed since is not asked
// about), the query and
// the read of the match chosen (of several, the chooser's pick; without a
// chooser the first), with the requests the client has always
// sent. When it supplies no entry it says why, from what the client kept of
// the exchange that stopped it: the server's own status line where one
// came, else how the connection failed.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "cddb/cddb_server.h"
#include "cddb/cddb_settings.h"
#include "lookup/lookup_source.h"
#include "platform/system/windows_types.h"

// Everything one server's lookup needs: where the server is and how the
// client speaks to it. A plain value; the source keeps its own copy.
struct CddbSourceSettings {
  CCddbServer server{TRUE};
  // The server as the settings name it, for the failure text; empty: its host.
  std::string name;
  // How the client speaks to it, the proxy decided for this server.
  CddbClientSettings client;
};

class CCddbSource final : public CLookupSource {
public:
  explicit CCddbSource(CddbSourceSettings settings);

  // The server as the settings name it.
  std::string Name() const override;

  // Status, table of contents, query, read of the match chosen; none
  // chosen of several: NotChosen, nothing read. A table of contents that is
  // not the lookup's disc: DiscChanged, nothing asked. A status
  // that refuses with a 5xx code is a refusal of the client's name.
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override;
  // The category of the match that was read.
  std::string EntryCategory() const override { return m_category; }

private:
  CddbSourceSettings m_settings;
  std::string m_category;
};
