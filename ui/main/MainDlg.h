#pragma once
// The main window: stays open while a user is logged in. Upper part: the
// vehicle panel (cars, picture, odometer) and this month's spending with the
// overall figures; lower part: the record tabs and list. Menus, the tray icon,
// the news page, the advertisement area and the timers complete it. The
// window opens, lays out and routes commands; the panel and the pane do the
// work.
#include <string>

#include "data/CarDatabase.h"
#include "ui/controls/MenuEx.h"
#include "ui/main/AdvertisementArea.h"
#include "ui/main/RecordPane.h"
#include "ui/main/VehiclePanel.h"
#include "win/Dialog.h"
#include "win/TrayIcon.h"

class CMainDlg : public CDialog, private CVehiclePanel::Owner, private CRecordPane::Owner {
 public:
  explicit CMainDlg(HWND owner = nullptr);
  ~CMainDlg() override;

  void SetUserID(int userId);
  // "?key=..." from the online login, or empty: the news page carries it.
  void SetLoginKey(std::wstring loginKey) { m_records.SetLoginKey(std::move(loginKey)); }

  // The database and program folder (Img, Source) to use instead of the
  // program's own; tests and tools run the window on a copy.
  void UseProgramFolder(CCarDatabase& database, const std::wstring& folder);
  // Connection points for windows and services built elsewhere; without
  // them the commands that need them open nothing (the vehicle sheet: the
  // program's own profile sheet).
  void SetRecordEditor(RecordEditor editor) { m_records.SetRecordEditor(std::move(editor)); }
  void SetVehicleSheet(VehicleSheet sheet) { m_vehicle.SetVehicleSheet(std::move(sheet)); }
  void SetOnlineAccountCheck(OnlineAccountCheck check) {
    m_advertisement.SetOnlineAccountCheck(std::move(check));
  }

  int CarID() const { return m_vehicle.CarID(); }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override {}  // Enter never closes the main window
  LRESULT OnNotify(NMHDR& header) override;
  void OnTimer(UINT_PTR id) override;
  bool OnPaint() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  // What the vehicle panel and the record pane tell the window.
  void OnCarChosen(int carId) override;
  void OnCarAvailable() override;
  void OnNoCar() override;
  void OnRecordEdited(const RecordTab& tab, const RecordEditResult& result) override;
  void OnRecordsChanged() override;
  void OnListMenu() override;

  void ArrangeLowerPart();
  void EnableVehicleControls(bool on);
  bool OnMenuCommand(int id);
  void ImportFuel();
  void SendToTray();
  void RestoreFromTray();
  void ShowTrayMenu();
  void ShowPopupMenu(UINT menuId);
  bool DrawMenuOrTab(UINT message, LPARAM lParam);
  void ToggleExpanded();
  void ShowCommunity();
  void ShowNoCarPrompt();
  void Cleanup();

  CCarDatabase* m_database;
  std::wstring m_programFolder;
  bool m_expanded = true;
  bool m_firstPaintDone = false;

  CVehiclePanel m_vehicle;
  CRecordPane m_records;
  CMenuEx m_menuBar;
  CMenuEx* m_openPopup = nullptr;  // the list or tray menu while it is open
  CAdvertisementArea m_advertisement;
  CTrayIcon m_trayIcon;
  HHOOK m_enterHook = nullptr;
};
