#include "ui/editors/RecordEditors.h"

#include "ui/editors/FuelDlg.h"
#include "ui/editors/ServiceCenterDlg.h"
#include "ui/editors/PaymentDlg.h"
#include "ui/editors/MaintenanceDlg.h"
#include "ui/editors/PartInfoDlg.h"
#include "ui/editors/ReminderDlg.h"

RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request) {
  switch (request.tab) {
    // Repairs (0) and maintenance (1).
    case 0:
    case 1: {
      CMaintenanceDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetRepairType(request.repairType);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, editor.GetOdometer()};
    }

    // Fuel (2).
    case 2: {
      CFuelDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, editor.GetOdometer()};
    }

    // Parts book (3).
    case 3: {
      CPartInfoDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetCarID(request.carId);
      editor.SetRecordID(request.recordId);
      editor.DoModal();
      return {true, 0};
    }

    // Fees (4) and other expenses (5).
    case 4:
    case 5: {
      CPaymentDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetFeesType(request.feesType);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, 0};
    }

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
    case 7: {
      CServiceCenterDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.DoModal();
      return {true, 0};
    }

    default:
      return {};
  }
}
