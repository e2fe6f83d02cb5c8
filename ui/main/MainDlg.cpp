/*
 * Runs the main window and connects its parts: the vehicle panel, the record pane, the
 * advertisement area, the menus and the tray icon. Commands from buttons, the menu bar and popups
 * arrive in OnCommand and go on to the part concerned; the parts report back through the On...
 * methods, which keep the others in step, for example a new car's records or the figures after an
 * edit. OnMessage takes the tray, owner-draw and posted messages. OnInit attaches the parts before
 * it uses them, and Cleanup undoes timers, hook, menu and tray icon on WM_DESTROY.
 */
#include "ui/main/MainDlg.h"

#include "res/resource.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/FuelImporter.h"
#include "ui/main/MapDlg.h"
#include "ui/main/RecordExport.h"
#include "ui/main/SettingsDlg.h"
#include "update/VersionCheck.h"
#include "win/DataExchange.h"
#include "win/Paths.h"
#include "win/Shell.h"

#ifndef MOTAVO_PRODUCT_SITE
#define MOTAVO_PRODUCT_SITE L"http://127.0.0.1:8765/"
#endif

namespace {
// Shares the window's timer numbers with CAdvertisementArea::kCheckTimer (105) and must differ
// from it, since OnTimer tells the two apart by number.
constexpr UINT_PTR kNoCarTimer = 107;
constexpr UINT kNoCarMs = 2000;
constexpr UINT kTrayIconId = 128;
constexpr UINT kTrayMessage = WM_USER + 200;
// Must differ from CAdvertisementArea::kAnswerMessage (WM_APP + 1), which reaches the same
// OnMessage.
constexpr UINT kFirstPaintMessage = WM_APP + 2;
// In pixels. ArrangeLowerPart lays out the lower part for this height and ToggleExpanded adds or
// takes it away, so both must use the same value.
constexpr int kExpandHeight = 261;

// Buttons that need a car; EnableVehicleControls switches them together with the record pane.
constexpr int kCarControls[] = {IDC_MAIN_ADD,       IDC_MAIN_PROFILE,  IDC_MAIN_CHART,
                                IDC_MAIN_REMINDERS, IDC_MAIN_ODOMETER, IDC_MAIN_DELETE_CAR};

// Enter moves the focus on instead of pressing a button. The dialog loop
// hands every message to the message filter before it acts on it.
thread_local HWND t_enterWindow = nullptr;

// Returning TRUE tells the dialog loop that the message is dealt with, so the default button is
// not pressed. Messages for dialogs owned by the window pass through, because an owned window is
// not a child for IsChild and keeps its own Enter.
LRESULT CALLBACK EnterFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && t_enterWindow && msg->message == WM_KEYDOWN &&
      msg->wParam == VK_RETURN &&
      (msg->hwnd == t_enterWindow || IsChild(t_enterWindow, msg->hwnd))) {
    HWND focus = GetFocus();
    // With the focus on IDOK, or nowhere, Enter keeps its usual meaning.
    if (focus && GetDlgCtrlID(focus) != IDOK) {
      SendMessageW(t_enterWindow, WM_NEXTDLGCTL, 0, FALSE);
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

CMainDlg::CMainDlg(HWND owner)
    : CDialog(IDD_MAIN, owner),
      m_database(&AppDatabase()),
      m_programFolder(GetAppDirectory()),
      m_vehicle(*this, *this),
      m_records(*this, *this),
      m_advertisement(*this) {}

CMainDlg::~CMainDlg() {
  // Destroyed here, while the derived object still handles its last messages.
  if (Handle()) DestroyWindow(Handle());
}

void CMainDlg::SetUserID(int userId) {
  m_vehicle.SetUserID(userId);
  m_advertisement.SetUserID(userId);
}

// Call it before the window opens: OnInit fills the car list and loads the picture from what is
// set by then.
void CMainDlg::UseProgramFolder(CCarDatabase& database, const std::wstring& folder) {
  m_database = &database;
  m_programFolder = folder;
  m_vehicle.UseProgramFolder(database, folder);
  m_records.UseDatabase(database);
  m_advertisement.UseDatabase(database);
}

void CMainDlg::DoDataExchange(CDataExchange& dx) { m_vehicle.Exchange(dx); }

// ---- Opening ------------------------------------------------------------

bool CMainDlg::OnInit() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The menu object owns the menu bar; the window lets go of it when it goes.
  m_menuBar.LoadOwnerDrawMenu(IDR_MAIN_MENU);
  m_menuBar.SetBackColor(RGB(255, 255, 255));
  SetMenu(Handle(), m_menuBar.Handle());
  for (int big = 0; big < 2; ++big) {
    int size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    // LR_SHARED leaves the icons to the system, so they are not destroyed here or in Cleanup.
    auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MOTAVO), IMAGE_ICON,
                                              size, size, LR_SHARED));
    SendMessageW(Handle(), WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  m_vehicle.Attach();
  m_records.Attach();
  // Set before the hook is installed, as the filter ignores Enter while there is no window to
  // serve.
  t_enterWindow = Handle();
  m_enterHook = SetWindowsHookExW(WH_MSGFILTER, EnterFilter, nullptr, GetCurrentThreadId());
  m_advertisement.Start();

  // Comes before the centring, because it may change the window's height and the position is
  // worked out from that height.
  ArrangeLowerPart();
  RECT window;
  GetWindowRect(Handle(), &window);
  int width = window.right - window.left;
  int height = window.bottom - window.top;
  SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Switched off before the car list is filled; the other way round would undo an OnCarAvailable
  // that arrives during the filling.
  EnableVehicleControls(false);
  m_vehicle.FillCarList();
  ToggleExpanded();
  m_records.InsertTabs();
  m_advertisement.ShowPicture(m_programFolder);
  m_records.NavigateNews();
  return false;  // ToggleExpanded gave the focus to the "=" button
}

// The lower part (tab bar, list, buttons) takes exactly the height that
// collapsing cuts off, whatever the font makes of the template's units and
// however tall the menu bar is.
void CMainDlg::ArrangeLowerPart() {
  // A control's rectangle in client coordinates, the ones SetWindowPos expects for a child;
  // GetWindowRect gives screen coordinates.
  auto place = [this](int id) {
    RECT rect;
    GetWindowRect(Item(id), &rect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  constexpr int kMargin = 6;
  RECT tabs = place(IDC_MAIN_TABS);
  // The client height when expanded. With the tab bar's top at 300 it is 300 - 6 + 261 = 555;
  // collapsing takes 261 off and leaves 294, just above the tab bar.
  int bottom = tabs.top - kMargin + kExpandHeight;
  RECT button = place(IDC_MAIN_ADD);
  // Buttons 24 high then start at 555 - 6 - 24 = 525, which leaves the margin below them.
  int buttonTop = bottom - kMargin - (button.bottom - button.top);
  for (int id : {IDC_MAIN_ADD, IDC_MAIN_MODIFY, IDC_MAIN_DELETE}) {
    RECT rect = place(id);
    SetWindowPos(Item(id), nullptr, rect.left, buttonTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT list = place(IDC_MAIN_LIST);
  // List and news window get the same rectangle. With the tab bar's bottom at 325 it starts at 327
  // and is 525 - 6 - 325 - 2 = 192 high, ending one margin above the buttons.
  for (HWND part : {Item(IDC_MAIN_LIST), m_records.NewsWindow()})
    SetWindowPos(part, nullptr, list.left, tabs.bottom + 2, list.right - list.left,
                 buttonTop - kMargin - tabs.bottom - 2, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT window, client;
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  // Window height less client height is what caption, menu bar and borders take. A window of 640
  // with a client area of 580 keeps those 60 and becomes 615 for a bottom of 555.
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left,
               (window.bottom - window.top) - client.bottom + bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainDlg::EnableVehicleControls(bool on) {
  m_records.Enable(on);
  for (int id : kCarControls) EnableWindow(Item(id), on);
}

// ---- What the panel and the pane report -----------------------------------

void CMainDlg::OnCarChosen(int carId) {
  // A new car shows its first tab, so that the tab bar and the list agree.
  m_records.SetCarID(carId);
  // Follows SetCarID, so that the tab is selected with the new car already set.
  m_records.SelectTab(kRepairTab);
}

void CMainDlg::OnCarAvailable() { EnableVehicleControls(true); }

// A repeated report restarts the same timer instead of adding one, so the prompt does not pile up.
void CMainDlg::OnNoCar() { SetTimer(Handle(), kNoCarTimer, kNoCarMs, nullptr); }

void CMainDlg::OnRecordEdited(const RecordTab& tab, const RecordEditResult& result) {
  // The reading is raised before the due check, so the check does not run ahead of the new
  // odometer.
  if (tab.raisesOdometer) m_vehicle.RaiseOdometer(result.odometer);
  if (tab.checksReminders) m_vehicle.RunDueCheck();
}

void CMainDlg::OnRecordsChanged() { m_vehicle.RefreshFigures(); }

void CMainDlg::OnListMenu() { ShowPopupMenu(IDR_LIST_MENU); }

LRESULT CMainDlg::OnNotify(NMHDR& header) {
  LRESULT result = 0;
  m_records.OnNotify(header, result);
  return result;
}

// ---- Commands, menus, tray and timers ------------------------------------

bool CMainDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_MAIN_CARS:
      // The combo box's other notifications are taken as handled without doing anything.
      if (code == CBN_SELCHANGE) m_vehicle.ShowChosenCar();
      return true;
    case IDC_MAIN_NEW_CAR:
      m_vehicle.NewCar();
      return true;
    case IDC_MAIN_PROFILE:
      m_vehicle.ChangeProfile();
      return true;
    case IDC_MAIN_DELETE_CAR:
      m_vehicle.DeleteCar();
      return true;
    case IDC_MAIN_ODOMETER:
      m_vehicle.ChangeOdometer();
      return true;
    case IDC_MAIN_ADD:
      m_records.EditRecord(EditMode::Add);
      return true;
    case IDC_MAIN_MODIFY:
      m_records.ModifyRecord();
      return true;
    case IDC_MAIN_DELETE:
      m_records.DeleteRecord();
      return true;
    case IDC_MAIN_REMINDERS:
      m_vehicle.ShowDueReminders();
      return true;
    case IDC_MAIN_CHART:
      m_vehicle.ShowChart();
      return true;
    case IDC_MAIN_HELP:
      ShellOpen(Handle(), L"Motavo.chm");
      return true;
    case IDC_MAIN_COMMUNITY:
      ShowCommunity();
      return true;
    case IDC_MAIN_EXPAND:
      ToggleExpanded();
      return true;
    default:
      // Numbers that neither switch knows, the dialog's standard ones among them, fall to the base
      // class.
      return OnMenuCommand(id) || CDialog::OnCommand(id, code);
  }
}

bool CMainDlg::OnMenuCommand(int id) {
  // "记帐" entries of the main and tray menus: the tab, then a new record.
  struct BookEntry {
    int command;
    RecordTabId tab;
  };
  static constexpr BookEntry kBook[] = {
      {ID_BOOK_REPAIR, kRepairTab}, {ID_BOOK_MAINTENANCE, kMaintenanceTab},
      {ID_BOOK_FUEL, kFuelTab},     {ID_BOOK_FEES, kFeesTab},
      {ID_BOOK_OTHER, kOtherExpensesTab}, {ID_SET_SERVICE_CENTRE, kServiceCentreTab}};
  // An entry selects its tab before EditRecord, which is told only to add and not which kind of
  // record.
  for (const BookEntry& entry : kBook) {
    if (entry.command != id) continue;
    m_records.SelectTab(entry.tab);
    m_records.EditRecord(EditMode::Add);
    return true;
  }
  switch (id) {
    case ID_CAR_NEW:
      m_vehicle.NewCar();
      return true;
    case ID_CAR_CHANGE:
      m_vehicle.ChangeProfile();
      return true;
    case ID_CAR_DELETE:
      m_vehicle.DeleteCar();
      return true;
    case ID_CAR_EXPORT:
      // A negative car ID means that no car is chosen; the command is then handled without doing
      // anything.
      if (CarID() >= 0) RunRecordExport(Handle(), *m_database, CarID());
      return true;
    case ID_CAR_IMPORT_FUEL:
      ImportFuel();
      return true;
    case ID_APP_EXIT:
    case ID_TRAY_EXIT:
      // Both exits take the dialog's own cancel path, so leaving from the tray is no special case.
      OnCancel();
      return true;
    case ID_VIEW_CHART:
      m_vehicle.ShowChart();
      return true;
    case ID_HELP_ABOUT: {
      CAboutDlg about(Handle());
      about.DoModal();
      return true;
    }
    case ID_VIEW_REMINDERS:
      m_vehicle.ShowDueReminders();
      return true;
    case ID_VIEW_COMMUNITY:
      ShowCommunity();
      return true;
    case ID_SET_SYSTEM: {
      CSettingsDlg settings(Handle());
      settings.DoModal();
      return true;
    }
    case ID_SET_UPGRADE:
      CheckVersionAndLaunchUpdater(Handle());
      return true;
    case ID_TRAY_HOME:
      ShellOpen(Handle(), MOTAVO_PRODUCT_SITE);
      return true;
    case ID_TRAY_ODOMETER:
      m_vehicle.ChangeOdometer();
      return true;
    case ID_TRAY_OPEN:
      RestoreFromTray();
      return true;
    case ID_LIST_ADD:
      m_records.EditRecord(EditMode::Add);
      return true;
    case ID_LIST_MODIFY:
      m_records.ModifyRecord();
      return true;
    case ID_LIST_DELETE:
      m_records.DeleteRecord();
      return true;
    default:
      return false;
  }
}

void CMainDlg::ImportFuel() {
  // False also covers a cancelled or refused import, so list and figures are read again only after
  // rows were added.
  if (CarID() < 0 || !RunFuelImport(Handle(), *m_database, CarID())) return;
  m_records.Reload();
  m_vehicle.RefreshFigures();
}

// The first popup of a menu resource, drawn by a CMenuEx that lives as long
// as the popup is open.
void CMainDlg::ShowPopupMenu(UINT menuId) {
  CMenuEx menu;
  menu.LoadOwnerDrawMenu(menuId);
  HMENU popup = GetSubMenu(menu.Handle(), 0);
  if (!popup) return;
  POINT at;
  GetCursorPos(&at);
  // TrackPopupMenu sends its measure and draw messages to this window before it returns, and
  // DrawMenuOrTab finds the menu through this pointer. It is cleared afterwards because the menu
  // object ends with this method. The chosen entry arrives later as an ordinary command.
  m_openPopup = &menu;
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  m_openPopup = nullptr;
}

// Owner-drawn menu items and record tabs are drawn by their objects.
bool CMainDlg::DrawMenuOrTab(UINT message, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto& request = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    return m_menuBar.MeasureItem(request) || (m_openPopup && m_openPopup->MeasureItem(request));
  }
  const auto& request = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (m_records.DrawTab(request)) return true;
  // The menu bar is asked first; the open popup gets the request only if the menu bar declines it.
  return m_menuBar.DrawItem(request) || (m_openPopup && m_openPopup->DrawItem(request));
}

void CMainDlg::SendToTray() {
  auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                            MAKEINTRESOURCEW(IDI_MOTAVO), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  // The icon is added before the window is hidden, since it is the user's way back.
  m_trayIcon.Add(Handle(), kTrayIconId, kTrayMessage, icon, L"单击右键打开");
  ShowWindow(Handle(), SW_HIDE);
}

void CMainDlg::RestoreFromTray() {
  ShowWindow(Handle(), SW_SHOW);
  // Showing a minimized window leaves it minimized, so that state needs a restore of its own.
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
}

void CMainDlg::ShowTrayMenu() {
  SetForegroundWindow(Handle());  // so the menu closes when the user clicks elsewhere
  ShowPopupMenu(IDR_TRAY_MENU);
  // The usual companion of a tray menu: an empty message makes the window's queue turn once more
  // after the menu closes, so that the next menu opens properly.
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

void CMainDlg::ToggleExpanded() {
  HWND button = Item(IDC_MAIN_EXPAND);
  EnableWindow(button, FALSE);
  RECT window;
  GetWindowRect(Handle(), &window);
  // A window of 615 collapses to 354 and grows back to 615. The width is passed on unchanged.
  int height = window.bottom - window.top + (m_expanded ? -kExpandHeight : kExpandHeight);
  // m_expanded still holds the old state here, so the arrow shows what the next press will do.
  SetWindowTextW(button, m_expanded ? L"▼" : L"▲");
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The old bottom border now lies inside the client area: erase it too.
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  m_expanded = !m_expanded;
  // Enabled again before the focus goes to it, as a disabled button cannot take the focus.
  EnableWindow(button, TRUE);
  SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
}

void CMainDlg::ShowCommunity() {
  // The news tab lies in the part that collapsing cuts off, so it has to be uncovered first.
  if (!m_expanded) ToggleExpanded();
  m_records.SelectTab(kNewsTab);
}

void CMainDlg::ShowNoCarPrompt() {
  // Stopped before the dialog opens: its message loop still delivers timers, and another guide
  // would open every two seconds over the first.
  KillTimer(Handle(), kNoCarTimer);
  CMapDlg guide(Handle());
  if (guide.DoModal() == IDOK) m_vehicle.NewCar();
}

void CMainDlg::OnTimer(UINT_PTR id) {
  if (id == CAdvertisementArea::kCheckTimer) m_advertisement.CheckOnlineAccount();
  if (id == kNoCarTimer) ShowNoCarPrompt();
}

bool CMainDlg::OnPaint() {
  // The due check waits until the window has painted itself once.
  if (!m_firstPaintDone && !IsIconic(Handle())) {
    // Set before posting, so later paints do not ask for the check again. A minimized window
    // leaves the flag alone and waits for a paint after it is restored.
    m_firstPaintDone = true;
    // Posted rather than called, so the check and whatever it shows run outside the paint
    // handling.
    PostMessageW(Handle(), kFirstPaintMessage, 0, 0);
  }
  return false;
}

// Runs on WM_DESTROY, while the window handle is still valid for the timers, the menu and the tray
// icon.
void CMainDlg::Cleanup() {
  SetMenu(Handle(), nullptr);  // m_menuBar destroys it
  m_trayIcon.Remove();
  m_advertisement.Stop();
  KillTimer(Handle(), kNoCarTimer);
  if (m_enterHook) UnhookWindowsHookEx(m_enterHook);
  m_enterHook = nullptr;
  // Cleared only if it still names this window, so another main window on the thread keeps its
  // Enter handling.
  if (t_enterWindow == Handle()) t_enterWindow = nullptr;
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    // The system uses the low four bits of this wParam itself, so they are masked off: 0xF032
    // still counts as SC_MAXIMIZE (0xF030).
    case WM_SYSCOMMAND:
      // The maximize box hides the window in the tray instead.
      if ((wParam & 0xFFF0) != SC_MAXIMIZE) return false;
      SendToTray();
      result = 0;
      return true;
    // A double click on the caption would maximize the window by default; it is swallowed here,
    // while other parts of the frame keep their default handling.
    case WM_NCLBUTTONDBLCLK:
      result = 0;
      return wParam == HTCAPTION;
    // The tray sends the icon's number in wParam and the mouse message in lParam.
    case kTrayMessage:
      if (wParam != kTrayIconId) return false;
      if (lParam == WM_LBUTTONDBLCLK) RestoreFromTray();
      if (lParam == WM_RBUTTONUP) ShowTrayMenu();
      result = 0;
      return true;
    // wParam carries the verdict that the checking thread posted: 1 for accepted, 0 for refused.
    case CAdvertisementArea::kAnswerMessage:
      m_advertisement.OnOnlineAnswer(wParam != 0);
      return true;
    case kFirstPaintMessage:
      m_vehicle.RunDueCheck();
      return true;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      result = TRUE;
      // False when no menu or tab claims the item, so the message goes on as unhandled.
      return DrawMenuOrTab(message, lParam);
    case WM_DESTROY:
      Cleanup();
      // False lets the base class do its own work for the message as well.
      return false;
    default:
      return false;
  }
}
