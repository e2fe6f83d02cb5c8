/*
 * Turns one request into a modal run of the matching dialog and reports back what the caller
 * needs. Each case builds its dialog on the stack, hands over the request's fields through
 * setters, runs it and returns a result. The setters have to come before DoModal: the reminder and
 * service centre dialogs, for instance, read their mode and record ID in OnInit.
 */
#include "ui/editors/RecordEditors.h"

#include "ui/editors/FuelDlg.h"
#include "ui/editors/ServiceCenterDlg.h"
#include "ui/editors/PaymentDlg.h"
#include "ui/editors/MaintenanceDlg.h"
#include "ui/editors/PartInfoDlg.h"
#include "ui/editors/ReminderDlg.h"

RecordEditResult OpenRecordEditor(HWND owner, CCarDatabase& database,
                                  const RecordEditRequest& request) {
  switch (request.editor) {
    case RecordEditorKind::Maintenance: {
      CMaintenanceDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetRepairType(request.repairType);
      editor.SetCarID(request.carId);
      editor.DoModal();
      // Read after DoModal has returned but while the dialog object still lives. The first member
      // is true even if the user cancelled.
      return {true, editor.GetOdometer()};
    }

    case RecordEditorKind::Fuel: {
      CFuelDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, editor.GetOdometer()};
    }

    case RecordEditorKind::Part: {
      CPartInfoDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetCarID(request.carId);
      editor.SetRecordID(request.recordId);
      editor.DoModal();
      return {true, 0};
    }

    case RecordEditorKind::Payment: {
      CPaymentDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetFeesType(request.feesType);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, 0};
    }

    case RecordEditorKind::Reminder: {
      CReminderDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.SetCarID(request.carId);
      editor.DoModal();
      return {true, 0};
    }

    case RecordEditorKind::ServiceCentre: {
      // Service centre rows carry no car ID, so request.carId is not used here.
      CServiceCenterDlg editor(owner, database);
      editor.SetEditMode(request.mode);
      editor.SetRecordID(request.recordId);
      editor.DoModal();
      return {true, 0};
    }

    case RecordEditorKind::None:
      break;
  }
  // Reached for None: opened stays false, which tells the caller that no editor ran.
  return {};
}
