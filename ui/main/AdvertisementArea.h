#pragma once
// The advertisement area of the main window: the program folder's picture
// until an online check accepts the logged-in account, then the web
// advertisement panel for the rest of the run. The check runs every five
// seconds on the window's timer (paused while an answer is awaited, stopped
// once accepted) and answers on a thread of its own.
#include <functional>
#include <memory>
#include <string>

#include "data/CarDatabase.h"
#include "ui/controls/PictureEx.h"
#include "win/Dialog.h"
#include "win/ReplyTarget.h"

class CWebAdDlg;

// Asks the online login service about an account and returns its answer
// ("1" accepted). Runs on a thread of its own: it may block on the network.
// storedPassword is the password as UserInfo keeps it (protected form).
using OnlineAccountCheck =
    std::function<std::wstring(const std::wstring& userName, const std::wstring& storedPassword)>;

class CAdvertisementArea {
 public:
  // The window's timer and message that the window hands on to the area.
  static constexpr UINT_PTR kCheckTimer = 105;
  static constexpr UINT kAnswerMessage = WM_APP + 1;

  explicit CAdvertisementArea(CDialog& window);
  ~CAdvertisementArea();

  void UseDatabase(CCarDatabase& database) { m_database = &database; }
  void SetUserID(int userId) { m_userId = userId; }
  void SetOnlineAccountCheck(OnlineAccountCheck check) { m_onlineCheck = std::move(check); }

  // At the window's start: the picture shows and the checks begin.
  void Start();
  // The program folder's Source\ad.gif into the picture.
  void ShowPicture(const std::wstring& programFolder);
  void CheckOnlineAccount();  // on kCheckTimer
  void OnOnlineAnswer(bool accepted);  // on kAnswerMessage
  // When the window goes: no more checks, and answers still under way are dropped.
  void Stop();

 private:
  CDialog& m_window;
  CCarDatabase* m_database;
  int m_userId = -1;
  OnlineAccountCheck m_onlineCheck;
  CReplyTarget m_answers;  // the window, while it exists
  CPictureEx m_picture;
  std::unique_ptr<CWebAdDlg> m_panel;  // in container 1057 from the first accepted check
};
