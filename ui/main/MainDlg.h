#pragma once
// The main window: stays open while a user is logged in. Upper part: the
// vehicle panel (cars, picture, odometer) and this month's spending with the
// overall figures; lower part: the record tabs and list. Menus, the tray icon,
// the news page, the advertisement area and the timers complete it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CarDatabase.h"
#include "ui/controls/HoverTabCtrl.h"
#include "ui/controls/MenuEx.h"
#include "ui/controls/PictureEx.h"
#include "ui/controls/RecordListCtrl.h"
#include "ui/controls/WebBrowser2.h"
#include "ui/editors/RecordEditors.h"
#include "win/Dialog.h"

class CWebAdDlg;

using RecordEditor = std::function<RecordEditResult(HWND owner, const RecordEditRequest&)>;

// The vehicle profile sheet: mode 0 new car, 1 change; the ID of the car it
// stored, 0 when cancelled.
using VehicleSheet = std::function<int(HWND owner, int mode, int userId, int carId)>;

// Asks the online login service about an account and returns its answer
// ("1" accepted). Runs on a thread of its own: it may block on the network.
// storedPassword is the password as UserInfo keeps it (protected form).
using OnlineAccountCheck =
    std::function<std::wstring(const std::wstring& userName, const std::wstring& storedPassword)>;

class CMainDlg : public CDialog {
 public:
  explicit CMainDlg(HWND owner = nullptr);
  ~CMainDlg() override;

  void SetUserID(int userId) { m_userId = userId; }

  // The database and program folder (Img, Source) to use instead of the
  // program's own; tests and tools run the window on a copy.
  void UseProgramFolder(CCarDatabase& database, const std::wstring& folder);
  // Connection points for windows and services built elsewhere; without
  // them the commands that need them open nothing (the vehicle sheet: the
  // program's own profile sheet).
  void SetRecordEditor(RecordEditor editor) { m_recordEditor = std::move(editor); }
  void SetVehicleSheet(VehicleSheet sheet) { m_vehicleSheet = std::move(sheet); }
  void SetOnlineAccountCheck(OnlineAccountCheck check) { m_onlineCheck = std::move(check); }

  int CarID() const { return m_carId; }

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
  struct OnlineCheckTarget;

  void ArrangeLowerPart();

  // Vehicle panel and expense summary.
  void EnableVehicleControls(bool on);
  void FillVehicleList();
  void OnVehicleChanged();
  void ShowOdometer();
  void ShowCarPicture(const std::wstring& imageName);
  void UpdateOdometer(int value);
  int RunDueCheck();
  void RefreshSummary();
  void RefreshStatistics(double overallTotal);
  void NewCar();
  void ChangeProfile();
  int RunVehicleSheet(int mode);
  void SelectCar(int carId);
  void DeleteCar();
  void ChangeOdometer();

  // Record tabs and list.
  void InsertRecordTabs();
  int SelectedTab() const;
  void SelectTab(int tab);
  void OnTabChanged();
  void LoadRecordList(int tab);
  void ClearRecordList();
  void FillRecordList(ResultTable table);
  void ShowDefaultColumns(int tab);
  int SelectedRecordID() const;
  void UpdateListButtons();
  void EditRecord(int mode);
  RecordEditResult RunRecordEditor(const RecordEditRequest& request);
  void ModifyRecord();
  void DeleteRecord();
  void ShowListMenu();

  // Menus, tray, timers and outside commands.
  bool OnMenuCommand(int id);
  void SendToTray();
  void RestoreFromTray();
  void ShowTrayMenu();
  void ShowPopupMenu(UINT menuId);
  bool DrawMenuOrTab(UINT message, LPARAM lParam);
  void RemoveTrayIcon();
  void ToggleExpanded();
  void ShowCommunity();
  void NavigateNews();
  void ShowAdvertisement();
  void CheckOnlineAccount();
  void OnOnlineAnswer(bool accepted);
  void ShowNoCarPrompt();
  void ShowDueReminders();
  void ShowChart();
  void CheckForUpdate();
  void OpenWithShell(const std::wstring& target);
  void Cleanup();

  CCarDatabase* m_database;
  std::wstring m_programFolder;

  int m_userId = -1;
  int m_carId = -1;
  std::wstring m_odometerText = L"0";
  std::wstring m_maker, m_model, m_purchaseDate;
  std::wstring m_monthMaintenance = L"0.00", m_monthRepair = L"0.00", m_monthFuel = L"0.00",
               m_monthFees = L"0.00", m_monthOther = L"0.00", m_monthTotal = L"0.00";
  std::wstring m_overallTotal, m_perDay = L"0.00", m_perMonth = L"0.00", m_perKilometre;
  std::wstring m_consumptionAll = L"-", m_consumptionMonth = L"-";
  int m_listColumnCount = 10;
  bool m_expanded = true;
  bool m_firstPaintDone = false;

  CRecordListCtrl m_recordList;
  CHoverTabCtrl m_recordTabs;
  CMenuEx m_menuBar;
  CMenuEx* m_openPopup = nullptr;  // the list or tray menu while it is open

  CPictureEx m_carPicture;
  CPictureEx m_adPicture;
  CWebBrowser2 m_news;
  std::unique_ptr<CWebAdDlg> m_adPanel;  // in container 1057 from the first accepted check
  std::array<HBITMAP, 10> m_digitBitmaps{};  // owned, for the six odometer wheels
  std::array<int, 6> m_shownDigits{};
  bool m_trayAdded = false;
  HHOOK m_enterHook = nullptr;

  RecordEditor m_recordEditor;
  VehicleSheet m_vehicleSheet;
  OnlineAccountCheck m_onlineCheck;
  std::shared_ptr<OnlineCheckTarget> m_onlineTarget;
};
