#include "ui/editors/RecordEditors.h"

RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request) {
  (void)owner;
  (void)database;
  switch (request.tab) {
    // Repairs (0) and maintenance (1).

    // Fuel (2).

    // Parts book (3).

    // Fees (4) and other expenses (5).

    // Reminders (6).

    // Service centres (7).

    default:
      return {};
  }
}
