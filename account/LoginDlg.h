#pragma once
// The login dialog: checks an account online through the login service when
// online login is on, else (or when the service cannot be reached) against
// the accounts kept in UserInfo, and hands back the admitted account's ID.
#include <functional>
#include <memory>
#include <string>

#include "data/CarDatabase.h"
#include "ui/controls/PictureEx.h"
#include "win/Dialog.h"
#include "win/Paths.h"
#include "win/ReplyTarget.h"

class CLoginDlg : public CDialog {
 public:
  // The online check: account and password in, the service's result text
  // out, all GBK; "error" when the service could not be used. It runs on a
  // worker thread.
  using OnlineCheck = std::function<std::string(const std::string&, const std::string&)>;

  explicit CLoginDlg(CCarDatabase& database = AppDatabase(),
                     std::wstring programFolder = GetAppDirectory());

  // The admitted account's ID, or -1 when no login succeeded.
  int GetUserID() const { return m_userId; }
  // "?key=" and the key of the last online login reply, or empty; the main
  // window appends it to its news-page address.
  const std::wstring& GetLoginKey() const { return m_loginKey; }

  // Replaces the login service client, e.g. by a test double.
  void SetOnlineCheck(OnlineCheck check) { m_onlineCheck = std::move(check); }
  // How long the online attempt may run before the user is asked what to do.
  void SetOnlineTimeLimit(unsigned milliseconds) { m_timeLimitMs = milliseconds; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override;
  void OnTimer(UINT_PTR id) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  struct OnlineAttempt;

  void ShowBanner();
  void FillAccountList();
  void LoadChosenAccount();
  void OpenRegisterPage();

  void RunLoginCheck();
  void StartOnlineAttempt();
  void OnOnlineReply(const std::string& reply);
  void OnOnlineTimeLimit();
  int TakeOnlineReply(const std::string& reply);
  void ContinueAfterOnline();
  void CheckOffline();
  void StoreOnlineAccount();
  void UpdateAccountRow(int id);

  void Say(const std::wstring& text);
  bool AskYes(const std::wstring& text);

  CCarDatabase& m_database;
  std::wstring m_programFolder;
  CPictureEx m_banner;
  OnlineCheck m_onlineCheck;
  unsigned m_timeLimitMs;

  // The form.
  std::wstring m_account;
  std::wstring m_password;
  int m_remember = 0;

  int m_online = 0;
  int m_status = 9;  // 0 admitted, 1 stay open, -1 network failure, 9 go on offline
  int m_userId = -1;
  std::wstring m_loginKey;
  // The account and password as checked: the form's texts without spaces.
  std::wstring m_accountCopy;
  std::wstring m_passwordCopy;
  // The attempt waiting for its reply; a reply of any other attempt is dropped.
  std::shared_ptr<OnlineAttempt> m_attempt;
  unsigned m_attempts = 0;
  // Where the workers' replies go; cleared when the dialog is destroyed.
  CReplyTarget m_replies;
};
