#pragma once
// The record editors as the main window meets them: one request names the
// editor and what to edit, one call runs that editor modally.
#include <windows.h>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"

// The editor a record tab opens.
enum class RecordEditorKind { None, Maintenance, Fuel, Part, Payment, Reminder, ServiceCentre };

// What the main window asks of a record editor.
struct RecordEditRequest {
  RecordEditorKind editor = RecordEditorKind::None;
  EditMode mode = EditMode::Add;
  int recordId = 0;
  int carId = -1;
  int repairType = 0;  // maintenance editor: 1 repair, 0 maintenance
  int feesType = 0;    // payment editor: 1 fees, 0 other expenses
};

// Whether an editor opened, and the odometer reading it stored (fuel and
// maintenance editors; 0 otherwise, and 0 when nothing was stored).
struct RecordEditResult {
  bool opened = false;
  int odometer = 0;
};

// Runs request.editor modally on database; None opens nothing.
RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request);
