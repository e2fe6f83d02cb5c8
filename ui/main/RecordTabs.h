#pragma once
// The nine record tabs of the main window: caption, list query, captions of
// an empty list, the statement that deletes one record and what editing on
// the tab opens and sets off. The list queries name their captions as column
// aliases, so the captions come back in the result's header row.
#include <string>
#include <vector>

#include "ui/editors/EditMode.h"
#include "ui/editors/RecordEditors.h"

// The tabs in the order the tab bar shows them; the tab bar's indexes.
enum RecordTabId : int {
  kRepairTab,
  kMaintenanceTab,
  kFuelTab,
  kPartsTab,
  kFeesTab,
  kOtherExpensesTab,
  kReminderTab,
  kServiceCentreTab,
  kNewsTab,
  kRecordTabCount
};

struct DefaultColumn {
  const wchar_t* caption;
  int width;
};

struct RecordTab {
  const wchar_t* caption;
  // printf format with the car ID (%d) where the list belongs to one car;
  // nullptr for the news tab.
  const wchar_t* listQuery;
  std::vector<DefaultColumn> emptyColumns;
  const wchar_t* deleteStatement;  // with the record's ID (%d)

  RecordEditorKind editor;  // None: adding or changing opens nothing
  int repairType;           // what the maintenance editor is told (1 repair)
  int feesType;             // what the payment editor is told (1 fees)
  bool ofOneCar;            // false: the records belong to no car (service centres)
  bool raisesOdometer;      // a reading stored above the car's becomes the car's
  bool checksReminders;     // an edit is followed by the due-reminder check
};

const RecordTab& RecordTabAt(int tab);

// The list query of a tab for one car; empty for the news tab.
std::wstring RecordListQuery(int tab, int carId);
std::wstring DeleteRecordStatement(int tab, int recordId);
// What the tab's editor is asked to do for the car (carId) and the record.
RecordEditRequest RecordEditRequestFor(int tab, EditMode mode, int recordId, int carId);
