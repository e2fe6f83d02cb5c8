/*
 * Runs the login form and ends it with IDOK once an account is admitted. OK takes the form over
 * and goes one of two ways: a detached worker asks the service and posts back its attempt number,
 * or the password is compared with the rows of UserInfo. A reply and the time limit both end the
 * attempt, set m_status and meet in ContinueAfterOnline, which closes the dialog, leaves it open
 * or turns to the offline check. The worker uses copies of the texts and shares just the
 * OnlineAttempt object with the dialog.
 */
#include "account/LoginDlg.h"

#include <mutex>
#include <thread>

#include "account/LoginReply.h"
#include "account/Password.h"
#include "account/UserServiceClient.h"
#include "res/resource.h"
#include "ui/controls/PictureFit.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/Format.h"
#include "win/Ini.h"
#include "win/MessageBox.h"
#include "win/Shell.h"
#include "win/Text.h"

namespace {

// Five minutes; the service client's own connect and reply time-outs are 5 and 10 seconds.
constexpr unsigned kOnlineTimeLimitMs = 300000;
constexpr int kAccountMaxBytes = 16;
constexpr int kPasswordMaxBytes = 10;
// WebLogin is read one character deep; RegedistUserURL up to 254 bytes.
constexpr std::size_t kWebLoginBufferBytes = 2;
constexpr std::size_t kAddressBufferBytes = 255;
// Posted by the worker thread: wParam is the attempt's number.
constexpr UINT kOnlineReplyMessage = WM_APP + 1;

constexpr const wchar_t* kNetworkFailure =
    L"在线登录失败,请检查网络连接\n\n单击“确定”将离线登录";
constexpr const wchar_t* kTimeOutQuestion =
    L"在线登录超时,请检查网络连接\n\n是否尝试重新在线登录？单击“否”将离线登录";
constexpr const wchar_t* kFirstLoginQuestion =
    L"该账号第一次在本机登录需要在线登录!\n\n单击“是”尝试在线登录";

constexpr const wchar_t* kSqlAccountList =
    L"select ID,IsRemember,UserName from UserInfo order by IsUsual desc;";
constexpr const wchar_t* kSqlRememberedPassword =
    L"select IsRemember,PassWord from UserInfo where ID=%d and IsDel = '0';";
constexpr const wchar_t* kSqlAccountsByName =
    L"select ID,PassWord,IsDel from UserInfo where UserName=?;";
constexpr const wchar_t* kSqlAccountIdByName = L"select ID from UserInfo where UserName=?;";
constexpr const wchar_t* kSqlUpdateAccount =
    L"update UserInfo set IsRemember=?,PassWord=?,IsUsual=1 where ID=%d;";
constexpr const wchar_t* kSqlInsertAccount =
    L"insert into UserInfo(UserName,PassWord,IsRemember,IsUsual) values(?,?,?,1);";

// The default online check. It builds its own client for each call, so the worker thread needs
// nothing from the dialog.
std::string AskService(const std::string& account, const std::string& password) {
  CUserServiceClient client(UserServiceAddress, ServiceNamespaceUri, "userLogin");
  return client.Invoke(account, password);
}

}  // namespace

// Shared by the dialog and the worker thread that asks the service.
struct CLoginDlg::OnlineAttempt {
  // Set before the thread starts and not changed afterwards, so both sides read it without the
  // lock; the lock guards the reply.
  unsigned number = 0;
  std::mutex lock;
  std::string reply;
};

CLoginDlg::CLoginDlg(CCarDatabase& database, std::wstring programFolder)
    : CDialog(IDD_LOGIN),
      m_database(database),
      m_programFolder(std::move(programFolder)),
      m_onlineCheck(AskService),
      m_timeLimitMs(kOnlineTimeLimitMs) {}

void CLoginDlg::DoDataExchange(CDataExchange& dx) {
  // Typing an account is not limited; a long one is refused when taken over.
  dx.Text(IDC_LOGIN_ACCOUNT, m_account, dx.Saving() ? kAccountMaxBytes : 0);
  dx.Text(IDC_LOGIN_PASSWORD, m_password, kPasswordMaxBytes);
  dx.Check(IDC_LOGIN_REMEMBER, m_remember);
}

bool CLoginDlg::OnInit() {
  m_replies.Set(Handle());
  UpdateData(false);
  ShowBanner();
  // Online login is on when the setting is missing, because the default handed in is "1".
  m_online = ProfileInt(ReadProfileText(L"sys", L"WebLogin", L"1", kWebLoginBufferBytes));
  FillAccountList();
  // Works on the entry that FillAccountList selected, so the list has to be filled first.
  LoadChosenAccount();
  ComboSelect(Item(IDC_LOGIN_ACCOUNT), 0);
  return true;
}

void CLoginDlg::ShowBanner() {
  HWND host = Item(IDC_LOGIN_BANNER);
  m_banner.Attach(host);
  if (!m_banner.ShowFitted(m_programFolder + L"Source\\login.jpg", kBannerBox,
                           CPictureEx::FitArea::Box))
    return;
  SetWindowPos(host, nullptr, 0, 0, kBannerBox.width, kBannerBox.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLoginDlg::FillAccountList() {
  // Rows marked IsUsual come first, so entry 0 is one of them if there is any. The query does not
  // look at IsDel; LoadChosenAccount does.
  ResultTable rows = m_database.Query(kSqlAccountList);
  if (rows.Rows() == 0) return;
  HWND list = Item(IDC_LOGIN_ACCOUNT);
  ComboClear(list);
  // The account's ID is kept as the entry's data, which lets LoadChosenAccount find the row
  // without going by the name.
  for (int row = 0; row < rows.Rows(); ++row)
    ComboAdd(list, rows.Text(row, 2), rows.Integer(row, 0));
  ComboSelect(list, 0);
}

void CLoginDlg::LoadChosenAccount() {
  HWND list = Item(IDC_LOGIN_ACCOUNT);
  int index = ComboSelection(list);
  if (index >= 0) {
    int id = static_cast<int>(ComboData(list, index));
    // Only a live account has its password filled in.
    ResultTable row = m_database.Query(FormatText(kSqlRememberedPassword, id));
    if (row.Rows() > 0) {
      m_remember = row.Integer(0, 0) != 0 ? 1 : 0;
      // An account without the remember mark empties the field, so the password of the one chosen
      // before does not stay in it.
      m_password = m_remember ? UnprotectPassword(row.Text(0, 1)) : L"";
    }
  }
  // No live row: what was last loaded or taken over shows again.
  SetItemText(IDC_LOGIN_PASSWORD, m_password);
  SetChecked(IDC_LOGIN_REMEMBER, m_remember != 0);
}

bool CLoginDlg::OnCommand(int id, int code) {
  if (id == IDC_LOGIN_ACCOUNT) {
    if (code == CBN_SELCHANGE) LoadChosenAccount();
    return true;
  }
  if (id == IDC_LOGIN_REGISTER || id == IDC_LOGIN_FORGOT) {
    OpenRegisterPage();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

void CLoginDlg::OpenRegisterPage() {
  // With no address set the text is empty, fails the test below, and the two buttons do nothing.
  std::wstring address = ReadProfileText(L"sys", L"RegedistUserURL", L"", kAddressBufferBytes);
  // A web page only: the setting must not start programs or open files.
  if (!IsWebAddress(address)) return;
  ShellOpen(Handle(), address);
}

// Does not close the dialog: EndDialog is called once a check has admitted the account. While an
// attempt is waiting, OK is ignored, so no second one starts beside it.
void CLoginDlg::OnOK() {
  if (!m_attempt) RunLoginCheck();
}

// Also called by CheckOffline after it has switched m_online on; the form is then read afresh.
void CLoginDlg::RunLoginCheck() {
  if (!UpdateData(true)) return;
  // Both checks and the stored row use these copies, so "ab 1" is checked and saved as "ab1".
  m_accountCopy = RemoveAsciiSpaces(m_account);
  m_passwordCopy = RemoveAsciiSpaces(m_password);
  if (m_accountCopy.empty()) {
    Say(L"请输入有效帐号!");
    return;
  }
  if (m_passwordCopy.empty()) {
    Say(L"请输入有效密码!");
    return;
  }
  if (m_online)
    StartOnlineAttempt();
  else
    CheckOffline();
}

void CLoginDlg::StartOnlineAttempt() {
  auto attempt = std::make_shared<OnlineAttempt>();
  // The first attempt gets number 1. If it is given up and a second starts, a late message
  // carrying 1 no longer matches and is dropped.
  attempt->number = ++m_attempts;
  m_attempt = attempt;
  SetTimer(Handle(), IDT_LOGIN_TIME_LIMIT, m_timeLimitMs, nullptr);
  // The dialog keeps painting and its timer runs, but takes no input meanwhile.
  EnableWindow(Handle(), FALSE);
  // Everything is captured by value, because the detached thread may outlast the dialog and must
  // not reach for its members. The shared pointer keeps the attempt alive until the worker is done
  // with it.
  std::thread([attempt, check = m_onlineCheck, replies = m_replies.MakePoster(),
               account = ToGbk(m_accountCopy), password = ToGbk(m_passwordCopy)] {
    std::string reply = check(account, password);
    {
      std::lock_guard<std::mutex> hold(attempt->lock);
      attempt->reply = std::move(reply);
    }
    // Posted after the reply is stored, so the dialog finds the text in place when the message
    // arrives.
    replies.Post(kOnlineReplyMessage, attempt->number, 0);
  }).detach();
}

bool CLoginDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  (void)lParam;
  // From here on a worker that finishes late has no window to post to.
  if (message == WM_DESTROY) m_replies.Clear();
  if (message != kOnlineReplyMessage) return false;
  result = 0;
  // A reply of an attempt that was given up (time limit answered) is dropped.
  if (!m_attempt || wParam != m_attempt->number) return true;
  // A copy is passed on, since OnOnlineReply lets go of the attempt that holds the original.
  std::string reply;
  {
    std::lock_guard<std::mutex> hold(m_attempt->lock);
    reply = m_attempt->reply;
  }
  OnOnlineReply(reply);
  return true;
}

void CLoginDlg::OnTimer(UINT_PTR id) {
  if (id == IDT_LOGIN_TIME_LIMIT) OnOnlineTimeLimit();
}

void CLoginDlg::OnOnlineReply(const std::string& reply) {
  // The timer, the attempt and the disabled window are dealt with before the reply is judged: the
  // message boxes that may follow run their own message loop, in which a live timer could still
  // fire.
  KillTimer(Handle(), IDT_LOGIN_TIME_LIMIT);
  m_attempt.reset();
  EnableWindow(Handle(), TRUE);
  m_status = TakeOnlineReply(reply);
  ContinueAfterOnline();
}

void CLoginDlg::OnOnlineTimeLimit() {
  KillTimer(Handle(), IDT_LOGIN_TIME_LIMIT);
  // KillTimer does not remove a timer message that is already queued; one that comes after the
  // reply ends here.
  if (!m_attempt) return;
  // The attempt is over for the dialog: whatever it answers later is dropped.
  m_attempt.reset();
  EnableWindow(Handle(), TRUE);
  m_loginKey.clear();
  // Yes leaves the dialog open for another press of OK; No is treated like a network failure and
  // leads to the offline check.
  m_status = AskYes(kTimeOutQuestion) ? 1 : -1;
  ContinueAfterOnline();
}

// Turns the reply into a value for m_status. "1|abc" sets the key to "?key=abc", stores the
// account and gives 0; "error" gives -1. A code other than these and "0" is reported as an unknown
// account.
int CLoginDlg::TakeOnlineReply(const std::string& reply) {
  LoginReply split = SplitLoginReply(FromGbk(reply));
  m_loginKey = split.keySuffix;
  if (split.code == L"error") return -1;
  if (split.code == L"1") {
    StoreOnlineAccount();
    return 0;
  }
  if (split.code == L"0") {
    Say(L"密码错误，请核对后重新登录");
    return 1;
  }
  Say(L"帐号不存在,请核对后重新登录");
  return 1;
}

void CLoginDlg::ContinueAfterOnline() {
  if (m_status == 0) {
    EndDialog(IDOK);
    return;
  }
  if (m_status == 1) return;
  Say(kNetworkFailure);
  m_status = 9;
  CheckOffline();
}

// Several rows may carry the same name, so each is tried until a live one has the right password.
void CLoginDlg::CheckOffline() {
  ResultTable rows = m_database.Query(kSqlAccountsByName, {m_accountCopy});
  for (int row = 0; row < rows.Rows(); ++row) {
    // Only a live account logs in offline.
    if (rows.Text(row, 2) != L"0") continue;
    // Compared in clear, since protecting the same password twice gives different stored texts.
    if (UnprotectPassword(rows.Text(row, 1)) != m_passwordCopy) continue;
    m_userId = rows.Integer(row, 0);
    UpdateAccountRow(m_userId);
    EndDialog(IDOK);
    return;
  }
  // A name found only in deleted rows ends here too; the first online login is offered when the
  // name has no row at all.
  if (rows.Rows() > 0) {
    Say(L"密码错误，请核对后重新登录!");
    return;
  }
  if (!AskYes(kFirstLoginQuestion)) return;
  // Stays on while the dialog lives, so later presses of OK go online as well.
  m_online = 1;
  RunLoginCheck();
}

void CLoginDlg::StoreOnlineAccount() {
  ResultTable found = m_database.Query(kSqlAccountIdByName, {m_accountCopy});
  // A known name has its first row updated. A new one is inserted and then looked up again to
  // learn its ID, which is -1 if no row turned up.
  if (found.Rows() > 0) {
    m_userId = found.Integer(0, 0);
    UpdateAccountRow(m_userId);
    return;
  }
  m_database.Execute(kSqlInsertAccount, {m_accountCopy, ProtectPassword(m_passwordCopy),
                                         std::to_wstring(m_remember)});
  ResultTable added = m_database.Query(kSqlAccountIdByName, {m_accountCopy});
  m_userId = added.Rows() > 0 ? added.Integer(0, 0) : -1;
}

// The number is formatted into the statement while the texts are passed as parameters, so quotes
// in a password cannot break the SQL. IsDel is left as it was.
void CLoginDlg::UpdateAccountRow(int id) {
  m_database.Execute(FormatText(kSqlUpdateAccount, id),
                     {std::to_wstring(m_remember), ProtectPassword(m_passwordCopy)});
}

void CLoginDlg::Say(const std::wstring& text) { ShowMessage(Handle(), text, MB_OK); }

bool CLoginDlg::AskYes(const std::wstring& text) {
  return ShowMessage(Handle(), text, MB_YESNO) == IDYES;
}
