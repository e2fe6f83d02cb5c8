/*
 * Switches one spot of the main window between a picture and a web panel, depending on an account
 * check. The window's timer leads to CheckOnlineAccount, which reads the account on the window's
 * thread and hands the slow check to a detached thread; the result comes back as a posted message
 * that the window passes to OnOnlineAnswer. A refusal starts the timer again, an acceptance leaves
 * it off. Start needs the window's controls to exist, and Stop belongs to the window's end.
 */
#include "ui/main/AdvertisementArea.h"

#include <optional>
#include <thread>

#include "res/resource.h"
#include "ui/controls/PictureFit.h"
#include "ui/controls/WebAdDlg.h"
#include "ui/editors/RecordRules.h"
#include "win/Format.h"

namespace {
constexpr UINT kCheckMs = 5000;
constexpr PixelSize kPanelSize{300, 150};
}  // namespace

CAdvertisementArea::CAdvertisementArea(CDialog& window)
    : m_window(window), m_database(&AppDatabase()) {}

// Defined here because the unique_ptr's deleter needs the complete CWebAdDlg, which the header
// only declares.
CAdvertisementArea::~CAdvertisementArea() = default;

void CAdvertisementArea::Start() {
  m_picture.Attach(m_window.Item(IDC_MAIN_AD_PICTURE));
  m_answers.Set(m_window.Handle());
  ShowWindow(m_window.Item(IDC_MAIN_AD_PICTURE), SW_SHOW);
  ShowWindow(m_window.Item(IDC_MAIN_AD_PANEL), SW_HIDE);
  SetTimer(m_window.Handle(), kCheckTimer, kCheckMs, nullptr);
}

void CAdvertisementArea::ShowPicture(const std::wstring& programFolder) {
  std::optional<PixelSize> size = m_picture.ShowFitted(
      programFolder + L"Source\\ad.gif", kCarPictureBox, CPictureEx::FitArea::Picture);
  if (!size) return;
  SetWindowPos(m_window.Item(IDC_MAIN_AD_PICTURE), nullptr, 0, 0, size->width, size->height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAdvertisementArea::CheckOnlineAccount() {
  // Paused while the answer is awaited; a refusal starts it again.
  KillTimer(m_window.Handle(), kCheckTimer);
  ResultTable account = m_database->Query(
      FormatText(L"select UserName,PassWord from UserInfo where ID=%d ", m_userId));
  if (account.Rows() == 0 || !m_onlineCheck) {
    OnOnlineAnswer(false);
    return;
  }
  // The thread gets copies and no pointer to the area, so the area may go while a check still
  // blocks.
  std::thread([check = m_onlineCheck, answers = m_answers.MakePoster(), name = account.Text(0, 0),
               password = account.Text(0, 1)] {
    bool accepted = check(name, password) == L"1";
    answers.Post(kAnswerMessage, accepted, 0);
  }).detach();
}

void CAdvertisementArea::OnOnlineAnswer(bool accepted) {
  if (!accepted) {
    ShowWindow(m_window.Item(IDC_MAIN_AD_PANEL), SW_HIDE);
    ShowWindow(m_window.Item(IDC_MAIN_AD_PICTURE), SW_SHOW);
    SetTimer(m_window.Handle(), kCheckTimer, kCheckMs, nullptr);
    return;
  }
  // The web advertisement panel replaces the picture for the rest of the run.
  if (!m_panel) {
    auto panel = std::make_unique<CWebAdDlg>(m_window.Item(IDC_MAIN_AD_PANEL), IDD_WEB_AD,
                                              IDC_WEB_AD_BROWSER);
    if (!panel->Create()) return;  // no panel: the picture stays
    SetWindowPos(panel->Handle(), nullptr, 0, 0, kPanelSize.width, kPanelSize.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Kept only once created, so a set m_panel has had its window made.
    m_panel = std::move(panel);
  }
  ShowWindow(m_window.Item(IDC_MAIN_AD_PANEL), SW_SHOW);
  ShowWindow(m_window.Item(IDC_MAIN_AD_PICTURE), SW_HIDE);
}

void CAdvertisementArea::Stop() {
  KillTimer(m_window.Handle(), kCheckTimer);
  m_answers.Clear();
}
