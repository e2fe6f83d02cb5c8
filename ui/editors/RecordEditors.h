#pragma once
// The record editors as the main window meets them: one request names the tab
// and what to edit, one call runs that tab's editor modally.
#include <windows.h>

#include "data/CarDatabase.h"

// What the main window asks of a record editor (add: mode 0, modify: mode 1).
struct RecordEditRequest {
  int tab = 0;
  int mode = 0;
  int recordId = 0;
  int carId = -1;
  int repairType = 0;  // maintenance editor: 1 repair (tab 0), 0 maintenance (tab 1)
  int feesType = 0;    // payment editor: 1 fees (tab 4), 0 other expenses (tab 5)
};

// Whether an editor opened, and the odometer reading it stored (fuel and
// maintenance editors; 0 otherwise, and 0 when nothing was stored).
struct RecordEditResult {
  bool opened = false;
  int odometer = 0;
};

// Runs the editor of request.tab on database; a tab without an editor (the
// news tab) opens nothing.
RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request);
