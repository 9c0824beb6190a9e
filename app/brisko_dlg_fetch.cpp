//===- app/brisko_dlg_fetch.cpp - The fetch button's lookup --------------===//
//
// OnFetch asks the CDDB servers about the disc in the selected drive and
// shows the answer in the result box. Until the lookup is in place it only
// runs the data exchange both ways, which leaves the dialog as it was.
//
//===----------------------------------------------------------------------===//
#include "app/brisko_dlg.h"

void CBriskoDlg::OnFetch() {
  UpdateData(TRUE);
  UpdateData(FALSE);
}
