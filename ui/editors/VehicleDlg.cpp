/*
 * Runs the sheet that creates or changes one vehicle row. OnInit lays out the window, creates the
 * pages over one shared m_record, loads the car when modifying and only then fills the pages. Save
 * goes the other way: the pages collect into m_record, required fields are checked, VehicleInsert
 * or VehicleUpdate builds the statement, and the picture is copied last because its file name
 * needs the car's ID. A page, check or statement that fails leaves the sheet open; a failed
 * picture copy does not.
 */
#include "ui/editors/VehicleDlg.h"

#include <cwchar>

#include "res/resource.h"
#include "ui/editors/BasicInfoPage.h"
#include "ui/editors/EnginePage.h"
#include "ui/editors/DrivetrainPage.h"
#include "ui/editors/PurchasePage.h"
#include "ui/editors/LoanPage.h"
#include "ui/editors/InsurancePage.h"
#include "win/MessageBox.h"

namespace {
// A button's index here is its page's index in m_pages, so both arrays have to keep the same
// order.
constexpr int kPageButtons[] = {IDC_VEHICLE_BASIC,      IDC_VEHICLE_BODY,     IDC_VEHICLE_ENGINE,
                                IDC_VEHICLE_DRIVETRAIN, IDC_VEHICLE_PURCHASE, IDC_VEHICLE_LOAN,
                                IDC_VEHICLE_INSURANCE};
constexpr int kMargin = 6;

std::wstring IdText(int id) {
  wchar_t text[16];
  // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 are enough.
  std::swprintf(text, 16, L"%d", id);
  return text;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // Converts from screen to the parent's client coordinates. The rectangle is passed as its two
  // corner points, hence the count of 2.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Place(HWND window, int x, int y, int width, int height) {
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

CVehicleDlg::CVehicleDlg(HWND owner, CCarDatabase& database, std::wstring programFolder)
    : CDialog(IDD_VEHICLE, owner),
      m_database(database),
      m_programFolder(std::move(programFolder)) {}

CVehicleDlg::~CVehicleDlg() {
  // The pages' windows go with the sheet's, while their objects still live.
  if (Handle()) DestroyWindow(Handle());
}

void CVehicleDlg::SetPictureChooser(PictureChooser chooser) {
  // Kept as well as passed on, so the chooser may be set before the window opens; OnInit then
  // hands it to the new body page.
  m_chooser = std::move(chooser);
  if (m_body) m_body->SetPictureChooser(m_chooser);
}

bool CVehicleDlg::OnInit() {
  HWND frame = Item(IDC_VEHICLE_PAGES);
  // Tab and arrow keys walk into the pages.
  SetWindowLongPtrW(frame, GWL_EXSTYLE,
                    GetWindowLongPtrW(frame, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  LayOut();

  m_basic = std::make_unique<CBasicInfoPage>(frame, m_record);
  m_body = std::make_unique<CBodyPage>(frame, m_record);
  m_purchase = std::make_unique<CPurchasePage>(frame, m_record);
  m_otherPages = {std::make_unique<CEnginePage>(frame, m_record),
                  std::make_unique<CDrivetrainPage>(frame, m_record),
                  std::make_unique<CLoanPage>(frame, m_record),
                  std::make_unique<CInsurancePage>(frame, m_record)};
  // The basic page has to come first: Save collects it on its own and starts its loop over the
  // others at index 1.
  m_pages = {m_basic.get(),    m_body.get(),          m_otherPages[0].get(), m_otherPages[1].get(),
             m_purchase.get(), m_otherPages[2].get(), m_otherPages[3].get()};
  if (m_chooser) m_body->SetPictureChooser(m_chooser);
  for (CProfilePage* page : m_pages) page->CreateInFrame();

  if (m_editMode == EditMode::Modify) {
    if (m_carId > 0) Load();
  } else {
    // A new car starts with the default picture, which m_storedPicture holds until a loaded row
    // names another.
    m_body->SetPicturePath(m_programFolder + L"Img\\" + m_storedPicture);
    m_body->SetPictureName(m_storedPicture);
    m_body->ShowPicture();
  }
  // Comes after Load, so that the pages show the loaded values and the computed total.
  for (CProfilePage* page : m_pages) page->Fill();
  ShowPage(0);
  SetFocus(GetDlgItem(m_basic->Handle(), IDC_CAR_MAKER));
  // The focus was set by hand just above, so this returns false where the dialogs that leave the
  // focus alone return true.
  return false;
}

// The template gives the order; the pages need 450 x 330 pixels whatever
// the font, so the frame, the buttons and the window follow from that.
void CVehicleDlg::LayOut() {
  HWND frame = Item(IDC_VEHICLE_PAGES);
  RECT frameRect = ChildRect(Handle(), frame);
  int left = frameRect.left;
  RECT buttonRect = ChildRect(Handle(), Item(kPageButtons[0]));
  int buttonTop = buttonRect.top;
  int buttonHeight = buttonRect.bottom - buttonRect.top;
  // Integer division: 450 pixels over 7 buttons give steps of 64, so each button is 62 wide with a
  // gap of 2.
  int step = kProfilePageWidth / static_cast<int>(std::size(kPageButtons));
  for (std::size_t i = 0; i < std::size(kPageButtons); ++i)
    Place(Item(kPageButtons[i]), left + static_cast<int>(i) * step, buttonTop, step - 2,
          buttonHeight);

  int frameTop = buttonTop + buttonHeight + kMargin;
  Place(frame, left, frameTop, kProfilePageWidth, kProfilePageHeight);

  RECT okRect = ChildRect(Handle(), Item(IDOK));
  int width = okRect.right - okRect.left;
  int height = okRect.bottom - okRect.top;
  int top = frameTop + kProfilePageHeight + kMargin + 2;
  int right = left + kProfilePageWidth;
  Place(Item(IDCANCEL), right - width, top, width, height);
  // Placed from the right edge: two button widths and one margin to the left of it, beside the
  // cancel button.
  Place(Item(IDOK), right - 2 * width - kMargin, top, width, height);

  // The client area wanted; adding left to right gives the right side the same margin as the left.
  RECT window = {0, 0, right + left, top + height + kMargin + 2};
  // Grows the rectangle by the border and caption. Its left and top can become negative, so the
  // size is taken as a difference below.
  AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
  int windowWidth = window.right - window.left;
  int windowHeight = window.bottom - window.top;
  RECT area = {};
  HWND owner = GetWindow(Handle(), GW_OWNER);
  // Centres on the owner while that is visible, otherwise on the desktop's work area.
  if (owner && IsWindowVisible(owner))
    GetWindowRect(owner, &area);
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  int x = area.left + (area.right - area.left - windowWidth) / 2;
  int y = area.top + (area.bottom - area.top - windowHeight) / 2;
  // A sheet larger than the area would get a negative position; 0 keeps its caption and left edge
  // within reach.
  SetWindowPos(Handle(), nullptr, x > 0 ? x : 0, y > 0 ? y : 0, windowWidth, windowHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVehicleDlg::ShowPage(int index) {
  // Hiding comes first, so asking for the page already shown just hides it and shows it again. The
  // index has to be within m_pages.
  ShowWindow(m_pages[static_cast<std::size_t>(m_currentPage)]->Handle(), SW_HIDE);
  m_currentPage = index;
  ShowWindow(m_pages[static_cast<std::size_t>(m_currentPage)]->Handle(), SW_SHOW);
}

bool CVehicleDlg::OnCommand(int id, int code) {
  for (std::size_t i = 0; i < std::size(kPageButtons); ++i) {
    if (id == kPageButtons[i] && code == BN_CLICKED) {
      ShowPage(static_cast<int>(i));
      return true;
    }
  }
  return CDialog::OnCommand(id, code);
}

void CVehicleDlg::OnOK() {
  // Enter anywhere but on "保 存" moves on to the next field.
  if (GetFocus() != Item(IDOK)) {
    // With these two arguments WM_NEXTDLGCTL moves the focus to the next control in tab order.
    SendMessageW(Handle(), WM_NEXTDLGCTL, 0, FALSE);
    return;
  }
  if (Save()) EndDialog(IDOK);
}

void CVehicleDlg::Load() {
  ResultTable row =
      m_database.Query(L"select * from VehicleInfo where ID=" + IdText(m_carId) + L";");
  for (int column = 0; column < row.Columns(); ++column)
    m_record[row.Header(column)] = row.Text(0, column);
  // An empty CarImage keeps the default name.
  if (!m_record[L"CarImage"].empty()) m_storedPicture = m_record[L"CarImage"];
  m_body->SetPicturePath(m_programFolder + L"Img\\" + m_storedPicture);
  m_body->SetPictureName(m_storedPicture);
  m_body->ShowPicture();
  m_purchase->ComputeTotal();
}

bool CVehicleDlg::Save() {
  // Collected before the check below, so that the required fields are tested as typed now and not
  // as loaded.
  if (!m_basic->Collect()) {
    ShowPage(0);
    return false;
  }
  // Checked before anything is stored or copied.
  for (const wchar_t* required : {L"Maker", L"Model", L"VIN"}) {
    // A field holding only blanks counts as empty.
    if (RemoveBlanks(m_record[required]).empty()) {
      ShowMessage(Handle(), L"保存失败\n请注意标有'*'为必填项", MB_OK | MB_ICONERROR);
      return false;
    }
  }
  for (std::size_t i = 1; i < m_pages.size(); ++i) {
    if (!m_pages[i]->Collect()) {
      // Brings the refusing page to the front, since the user may be looking at another one.
      ShowPage(static_cast<int>(i));
      return false;
    }
  }
  // The row keeps the picture it has until a new one is safely in Img.
  m_record[L"CarImage"] = m_storedPicture;
  // Modify without a car ID also counts as new, matching OnInit, which loads nothing in that case.
  bool newVehicle = !(m_editMode == EditMode::Modify && m_carId > 0);
  PrepareForSave(m_record, newVehicle);
  BoundStatement statement =
      newVehicle ? VehicleInsert(m_record, m_userId) : VehicleUpdate(m_record, m_carId);
  // A failed statement has shown SQLite's message; the sheet stays open
  // with everything typed, so nothing is lost.
  if (!m_database.Execute(statement.sql, statement.parameters)) return false;
  // Taken right after the insert, before another statement can change it; CarID() then reports the
  // new car.
  if (newVehicle) m_carId = static_cast<int>(m_database.LastInsertID());
  ImportPicture(m_carId);
  return true;
}

void CVehicleDlg::ImportPicture(int carId) {
  if (m_body->PictureExtension().empty()) return;  // no new picture chosen
  std::wstring name = PictureFileName(carId, m_body->PictureExtension());
  std::wstring target = m_programFolder + L"Img\\" + name;
  // FALSE lets the copy replace a file of the same name, as happens when a car gets a second
  // picture of the same type.
  if (!CopyFileW(m_body->PicturePath().c_str(), target.c_str(), FALSE)) {
    ShowMessage(
        Handle(),
        L"导入图片失败，可能原因：\n1.图片类型超出范围\n2.图片尺寸超出范围\n请重新选择图片\n",
        MB_OK);
    return;
  }
  // The row already names this file, and the copy has just replaced its content.
  if (name == m_storedPicture) return;
  m_database.Execute(L"update VehicleInfo set CarImage=? where ID=" + IdText(carId) + L";", {name});
}
