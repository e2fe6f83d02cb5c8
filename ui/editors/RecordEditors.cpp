#include "ui/editors/RecordEditors.h"

#include "ui/editors/Setclock.h"

RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request) {
  switch (request.tab) {
    // Repairs (0) and maintenance (1).

    // Fuel (2).

    // Parts book (3).

    // Fees (4) and other expenses (5).

    // Reminders (6).
    case 6: {
      CReminderDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, 0};
    }

    // Service centres (7).

    default:
      return {};
  }
}
