//===- platform/mci/layout_device.cpp - A drive answered from its layout --===//
#include "platform/mci/layout_device_p.h"

#include <utility>

namespace brisko::platform {

// Hands back a pointer into this object, which stays valid as long as the device does, since
// m_layout is not replaced once m_read is set.
MCIERROR LayoutCdAudioDevice::Layout(const DiscLayout*& layout) {
  if (!m_read) {
    // Filled as a local so that a read failing halfway, with some tracks already pushed, leaves
    // nothing behind for the next attempt to append to.
    DiscLayout read;
    if (const MCIERROR error = ReadLayout(read)) return error;
    m_layout = std::move(read);
    m_read = true;
  }
  layout = &m_layout;
  return 0;
}

MCIERROR LayoutCdAudioDevice::LayoutOfTrack(DWORD track, const DiscLayout*& layout) {
  if (const MCIERROR error = Layout(layout)) return error;
  // Callers index with track - 1, which would wrap for track 0.
  if (track < 1 || track > layout->trackStarts.size()) return MCIERR_BAD_TRACK_NUMBER;
  return 0;
}

MCIERROR LayoutCdAudioDevice::TrackCount(DWORD& count) {
  const DiscLayout* layout = nullptr;
  if (const MCIERROR error = Layout(layout)) return error;
  count = static_cast<DWORD>(layout->trackStarts.size());
  return 0;
}

MCIERROR LayoutCdAudioDevice::TrackStart(DWORD track, DWORD& frames) {
  const DiscLayout* layout = nullptr;
  if (const MCIERROR error = LayoutOfTrack(track, layout)) return error;
  frames = layout->trackStarts[track - 1];
  return 0;
}

MCIERROR LayoutCdAudioDevice::TrackEnd(DWORD track, DWORD& frames) {
  const DiscLayout* layout = nullptr;
  if (const MCIERROR error = LayoutOfTrack(track, layout)) return error;
  // The index is already the next track's: of three tracks, track 1 ends at trackStarts[1], while
  // track 3 has no successor and ends at the lead-out.
  frames = track == layout->trackStarts.size() ? layout->leadOut : layout->trackStarts[track];
  return 0;
}

MCIERROR LayoutCdAudioDevice::TrackIsData(DWORD track, bool& data) {
  const DiscLayout* layout = nullptr;
  if (const MCIERROR error = LayoutOfTrack(track, layout)) return error;
  data = IsDataTrack(*layout, track - 1);
  return 0;
}

} // namespace brisko::platform
