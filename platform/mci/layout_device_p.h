//===- platform/mci/layout_device_p.h - A drive answered from its layout -*- C++ -*-===//
//
// Every backend answers MCI's status queries from the disc's layout (the
// track starts, their types and the lead-out), read once per open at the
// first query: a 99-track disc costs one TOC read, not one per query. A read
// that fails is not kept, so the next query asks the drive again.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/disc_layout.h"

namespace brisko::platform {

class LayoutCdAudioDevice : public CdAudioDevice {
public:
  MCIERROR TrackCount(DWORD& count) final;
  MCIERROR TrackStart(DWORD track, DWORD& frames) final;
  MCIERROR TrackEnd(DWORD track, DWORD& frames) final;
  MCIERROR TrackIsData(DWORD track, bool& data) final;

protected:
  // Reads the disc's layout from the drive; 0, or the MCI error of the read.
  virtual MCIERROR ReadLayout(DiscLayout& layout) = 0;

private:
  // The layout, read at the first query that needs it.
  MCIERROR Layout(const DiscLayout*& layout);
  // The layout of `track` (MCI's numbering, from 1), or an error.
  MCIERROR LayoutOfTrack(DWORD track, const DiscLayout*& layout);

  DiscLayout m_layout;
  bool m_read = false;
};

} // namespace brisko::platform
