#include "ui/editors/BodyPage.h"

#include <commdlg.h>

#include <vector>

#include "res/resource.h"
#include "win/DataExchange.h"

namespace {
constexpr COLORREF kPictureBackground = RGB(238, 236, 240);

// Puts the working folder back when it goes: config.ini is looked up there
// for the rest of the run, not in the folder a picture came from. The
// dialog's own flag for this is not honoured by every Windows version.
class WorkingFolderKeeper {
 public:
  WorkingFolderKeeper() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    m_folder.resize(length);
    m_folder.resize(GetCurrentDirectoryW(length, m_folder.data()));
  }
  ~WorkingFolderKeeper() {
    if (!m_folder.empty()) SetCurrentDirectoryW(m_folder.c_str());
  }
  WorkingFolderKeeper(const WorkingFolderKeeper&) = delete;
  WorkingFolderKeeper& operator=(const WorkingFolderKeeper&) = delete;

 private:
  std::wstring m_folder;
};
}  // namespace

std::wstring OpenPictureFile(HWND owner) {
  // Three entries, each a description and its pattern; the patterns match
  // whatever the letter case.
  static const wchar_t kFilter[] = L"*.JPG\0*.jpg\0*.GIF\0*.gif\0*.bmp\0*.BMP\0";
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
                 OFN_NOCHANGEDIR;
  WorkingFolderKeeper keeper;
  if (!GetOpenFileNameW(&dialog)) return L"";
  return file.data();
}

CBodyPage::CBodyPage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_BODY, frame, record), m_chooser(OpenPictureFile) {}

bool CBodyPage::OnInit() {
  HWND area = Item(IDC_CAR_PICTURE);
  SetWindowPos(area, nullptr, 0, 0, kCarPictureBox.width, kCarPictureBox.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_picture.Attach(area);
  return CProfilePage::OnInit();
}

void CBodyPage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_INTERIOR_COLOR, Field(L"InteriorColor"), 50);
  dx.Text(IDC_CAR_PAINT_COLOR, Field(L"PaintColor"), 50);
  dx.Text(IDC_CAR_DOOR_KEY, Field(L"DoorKey"), 50);
  dx.Text(IDC_CAR_IGNITION_KEY, Field(L"IgnitionKeyCode"), 50);
  dx.Text(IDC_CAR_INTERIOR_CODE, Field(L"InteriorCode"), 50);
  dx.Text(IDC_CAR_PAINT_CODE, Field(L"PaintCode"), 50);
  dx.Text(IDC_CAR_BODY_COMMENTS, Field(L"BodyComments"), 128);
}

bool CBodyPage::OnCommand(int id, int code) {
  if (id == IDC_CAR_CHANGE_PICTURE && code == BN_CLICKED) {
    ChoosePicture();
    return true;
  }
  return CProfilePage::OnCommand(id, code);
}

void CBodyPage::ChoosePicture() {
  std::wstring path = m_chooser ? m_chooser(GetAncestor(Handle(), GA_ROOT)) : std::wstring();
  if (path.empty()) return;
  m_picturePath = path;
  m_pictureName = PathFileName(path);
  m_pictureExtension = ::PictureExtension(path);
  ShowPicture();
}

void CBodyPage::ShowPicture() {
  if (!m_picture.ShowFitted(m_picturePath, kCarPictureBox, CPictureEx::FitArea::Box,
                           kPictureBackground)) {
    // What was shown before belongs to another file: show nothing.
    InvalidateRect(Item(IDC_CAR_PICTURE), nullptr, TRUE);
  }
}
