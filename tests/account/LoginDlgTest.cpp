// The login dialog driven as a user drives it: type, click, answer messages;
// then read what it admitted and what it stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "HttpDoubles.h"
#include "TestSupport.h"
#include "account/LoginDlg.h"
#include "account/Password.h"
#include "account/UserServiceClient.h"
#include "res/resource.h"
#include "win/Ini.h"
#include "win/Text.h"

namespace {

// The tests compare message texts character for character, punctuation included, so a change of
// wording in the dialog must be repeated here.
constexpr const wchar_t* kNetworkFailure =
    L"在线登录失败,请检查网络连接\n\n单击“确定”将离线登录";
constexpr const wchar_t* kTimeOutQuestion =
    L"在线登录超时,请检查网络连接\n\n是否尝试重新在线登录？单击“否”将离线登录";
constexpr const wchar_t* kFirstLoginQuestion =
    L"该账号第一次在本机登录需要在线登录!\n\n单击“是”尝试在线登录";
constexpr const wchar_t* kWrongOnline = L"密码错误，请核对后重新登录";
// Differs from kWrongOnline only in the final "!", which lets a test tell whether the service or
// the local account refused the password.
constexpr const wchar_t* kWrongOffline = L"密码错误，请核对后重新登录!";
constexpr const wchar_t* kUnknownOnline = L"帐号不存在,请核对后重新登录";
// A marker that Check compares by content; it is never returned as a reply.
constexpr const char* kNeverAnswers = "(never answers)";

// The login service in place of the web: answers what it is told and keeps
// what it was asked. Shared with the worker thread, so it outlives the dialog.
struct FakeService {
  std::mutex lock;
  std::string reply = "error";
  std::vector<std::pair<std::string, std::string>> calls;
  // Manual reset: once set it stays set, so a worker that starts waiting later passes straight
  // through.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~FakeService() { CloseHandle(release); }

  // The returned function holds its own shared_ptr, so the service and its event stay alive for a
  // worker still running after m_service has been replaced or the fixture has gone.
  static CLoginDlg::OnlineCheck Check(std::shared_ptr<FakeService> service) {
    return [service](const std::string& account, const std::string& password) {
      std::string reply;
      {
        std::lock_guard<std::mutex> hold(service->lock);
        service->calls.emplace_back(account, password);
        // The reply is copied under the lock and the wait happens after it is released; otherwise
        // Calls() would block for as long as the service stays silent.
        reply = service->reply;
      }
      if (reply == kNeverAnswers) {
        // The limit of 20 seconds lets the worker end even if nothing sets the event.
        WaitForSingleObject(service->release, 20000);
        // A reply that would admit the user with the key "late", so a dialog that wrongly accepted
        // it would fail the checks on admission and key.
        return std::string("1|late");
      }
      return reply;
    };
  }
  std::size_t Calls() {
    std::lock_guard<std::mutex> hold(lock);
    return calls.size();
  }
};

struct Account {
  int id;
  std::wstring password;  // as stored
  int remember;
  int usual;
  std::wstring isDel;
};

// Gives each test its own folder, working directory, database and fake service. A test sets
// m_service->reply and the accounts, calls Open and Login, then compares the dialog, the recorded
// messages and the table.
class LoginDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    // The members, m_database included, are constructed before SetUp runs, so the file has to be
    // in place before the first statement goes through it.
    ASSERT_TRUE(CopyFileW((DistFolder() + L"database.db").c_str(),
                          (m_folder.Path() + L"database.db").c_str(), FALSE));
    // The program folder's database may hold accounts of earlier runs.
    m_database.Execute(L"delete from UserInfo;");
    SetWebLogin(L"1");
  }
  // Lets a worker that still waits on the current service finish instead of sitting out its 20
  // seconds.
  void TearDown() override { SetEvent(m_service->release); }

  void SetWebLogin(const wchar_t* value) { WriteProfileText(L"sys", L"WebLogin", value); }

  int AddAccount(const std::wstring& name, const std::wstring& storedPassword, int remember = 0,
                 int usual = 0, const wchar_t* isDel = L"0") {
    m_database.Execute(L"insert into UserInfo(UserName,PassWord,IsRemember,IsUsual,IsDel) "
                       L"values(?,?,?,?,?);",
                       {name, storedPassword, std::to_wstring(remember), std::to_wstring(usual),
                        isDel});
    // Takes the highest ID for that of the new row, so nothing else may insert between the two
    // statements.
    return m_database.Query(L"select max(ID) from UserInfo;").Integer(0, 0);
  }

  // Reads the table itself rather than asking the dialog, so a test sees what was really stored;
  // nullopt means that no row has the name.
  std::optional<Account> Find(const std::wstring& name) {
    ResultTable row = m_database.Query(
        L"select ID,PassWord,IsRemember,IsUsual,IsDel from UserInfo where UserName=?;", {name});
    if (row.Rows() == 0) return std::nullopt;
    return Account{row.Integer(0, 0), row.Text(0, 1), row.Integer(0, 2), row.Integer(0, 3),
                   row.Text(0, 4)};
  }

  // The dialog is bound to the m_service of this moment; replacing m_service later does not reach
  // it. The limit of 300 ms keeps the time-out cases short, and a test with a real service has to
  // raise it.
  std::unique_ptr<CLoginDlg> Open() {
    auto dialog = std::make_unique<CLoginDlg>(m_database, m_folder.Path());
    dialog->SetOnlineCheck(FakeService::Check(m_service));
    dialog->SetOnlineTimeLimit(300);
    EXPECT_TRUE(dialog->Create());
    return dialog;
  }

  // Types the form, presses "登录" and waits until the dialog takes input again.
  void Login(CLoginDlg& dialog, const std::wstring& account, const std::wstring& password,
             bool remember = false) {
    dialog.SetItemText(IDC_LOGIN_ACCOUNT, account);
    dialog.SetItemText(IDC_LOGIN_PASSWORD, password);
    dialog.SetChecked(IDC_LOGIN_REMEMBER, remember);
    // SendMessageW returns when the click has been handled, but the reply of an online check
    // arrives later through the message queue, hence the wait that follows.
    SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(dialog.Item(IDOK)));
    WaitUntilIdle(dialog);
  }

  // The worker thread posts its reply to the dialog: waits until it is in
  // the queue, then delivers everything waiting. A closed dialog gets nothing.
  static bool LetTheWorkersReplyIn(CLoginDlg& dialog) {
    if (dialog.IsEnded()) return true;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG waiting;
    bool arrived = false;
    // PM_NOREMOVE only looks, so the message is still there for PumpWaitingMessages to dispatch.
    // The range from WM_APP to 0xBFFF is the one for an application's private messages. Each wait
    // lasts at most 100 ms, so the limit of 20 seconds is checked regularly.
    while (!(arrived = PeekMessageW(&waiting, dialog.Handle(), WM_APP, 0xBFFF, PM_NOREMOVE)) &&
           std::chrono::steady_clock::now() < until)
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
    PumpWaitingMessages();
    return arrived;
  }

  static void WaitUntilIdle(CLoginDlg& dialog) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The dialog's window is disabled while a login is being checked, so being enabled again or
    // ended means that the attempt is over. The 15 seconds keep a stuck dialog from holding the
    // test run.
    while (!dialog.IsEnded() && !IsWindowEnabled(dialog.Handle()) &&
           std::chrono::steady_clock::now() < until) {
      PumpWaitingMessages();
      Sleep(5);
    }
    PumpWaitingMessages();
  }

  // The order of these members matters: they are destroyed from last to first, so the database
  // goes and the working directory is changed back before the folder is removed. Windows does not
  // delete a folder that is a process's working directory.
  TempFolder m_folder;
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
  CCarDatabase m_database{m_folder.Path()};
  std::shared_ptr<FakeService> m_service = std::make_shared<FakeService>();
};

// What the table holds for "demo" before the attempt. Disabled has the right password but IsDel
// "1", so only the flag can be the reason for a refusal.
enum class Local { None, SamePassword, OtherPassword, Disabled };

// One case of the outcome table: the setup (online, reply, local, answers) and what must follow
// (admitted, messages, keySuffix).
struct Row {
  const char* name;
  bool online;
  std::string reply;  // the service's answer, or kNeverAnswers
  Local local;
  std::vector<int> answers;  // to the questions, in turn
  bool admitted;
  std::vector<std::wstring> messages;
  std::wstring keySuffix;
};

}  // namespace

// Runs each combination of login mode, service reply and local account through a new dialog and
// compares the whole result: admission, messages in order, key and stored row.
TEST_F(LoginDlgTest, EveryOutcomeOfTheLoginCheck) {
  // Messages beyond a row's answers get the recorder's default, IDOK. In the row "asked again"
  // IDYES goes to the first-login question, IDOK to the network failure and IDNO to the repeated
  // question, which ends the attempt. In the rows with replies "1|k9" and "1", the part after the
  // bar becomes the key suffix "?key=k9", and without a bar the suffix is empty.
  const Row rows[] = {
      {"online 1: admitted, row created", true, "1|k9", Local::None, {}, true, {}, L"?key=k9"},
      {"online 1: admitted, row updated", true, "1", Local::OtherPassword, {}, true, {}, L""},
      {"online 0: wrong password", true, "0", Local::SamePassword, {}, false, {kWrongOnline}, L""},
      {"online other code: unknown", true, "2", Local::SamePassword, {}, false, {kUnknownOnline}, L""},
      {"online |1: unknown", true, "|1", Local::None, {}, false, {kUnknownOnline}, L""},
      {"online error, known: offline", true, "error", Local::SamePassword, {}, true,
       {kNetworkFailure}, L""},
      {"online error, other password", true, "error", Local::OtherPassword, {}, false,
       {kNetworkFailure, kWrongOffline}, L""},
      {"online error, unknown: question, No", true, "error", Local::None, {IDNO}, false,
       {kNetworkFailure, kFirstLoginQuestion}, L""},
      {"time limit, Yes: stays open", true, kNeverAnswers, Local::SamePassword, {IDYES}, false,
       {kTimeOutQuestion}, L""},
      {"time limit, No: offline", true, kNeverAnswers, Local::SamePassword, {IDNO}, true,
       {kTimeOutQuestion, kNetworkFailure}, L""},
      {"offline, known", false, "", Local::SamePassword, {}, true, {}, L""},
      {"offline, other password", false, "", Local::OtherPassword, {}, false, {kWrongOffline}, L""},
      {"offline, unknown, No", false, "", Local::None, {IDNO}, false, {kFirstLoginQuestion}, L""},
      {"offline, unknown, Yes, service admits", false, "1|new", Local::None, {IDYES}, true,
       {kFirstLoginQuestion}, L"?key=new"},
      {"offline, unknown, Yes, service unreachable, asked again", false, "error", Local::None,
       {IDYES, IDOK, IDNO}, false, {kFirstLoginQuestion, kNetworkFailure, kFirstLoginQuestion}, L""},
      {"offline, disabled account refused", false, "", Local::Disabled, {}, false,
       {kWrongOffline}, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_database.Execute(L"delete from UserInfo;");
    SetWebLogin(row.online ? L"1" : L"0");
    // Frees a worker still waiting on the previous row's service; after the replacement below,
    // TearDown would reach only the new one.
    SetEvent(m_service->release);
    m_service = std::make_shared<FakeService>();
    m_service->reply = row.reply;
    // -1 stands for no account stored beforehand; the checks below use it to tell an updated row
    // from a created one.
    int existing = -1;
    if (row.local == Local::SamePassword) existing = AddAccount(L"demo", ProtectPassword(L"motavo123"));
    if (row.local == Local::OtherPassword) existing = AddAccount(L"demo", ProtectPassword(L"other"));
    if (row.local == Local::Disabled) existing = AddAccount(L"demo", ProtectPassword(L"motavo123"), 0, 0, L"1");

    // Declared before the dialog, so it answers messages from the dialog's creation on and is
    // destroyed after it.
    MessageRecorder recorder;
    recorder.QueueAnswers(row.answers);
    auto dialog = Open();
    Login(*dialog, L"demo", L"motavo123", true);
    if (row.reply == kNeverAnswers) {
      // The late reply of the given-up attempt changes nothing.
      PumpWaitingMessages();
      // Login has already returned, so the attempt was given up at its time limit. In the row
      // answered with Yes the dialog is still open and really receives "1|late"; it must stay open
      // with an empty key. In the row answered with No it has ended, and there is nothing to wait
      // for.
      SetEvent(m_service->release);
      EXPECT_TRUE(LetTheWorkersReplyIn(*dialog)) << "the late reply never came";
    }

    // No row cancels the dialog, so here having ended means that the user was admitted.
    EXPECT_EQ(dialog->IsEnded(), row.admitted);
    EXPECT_EQ(recorder.Texts(), row.messages);
    for (const MessageRecord& message : recorder.Messages()) {
      EXPECT_NE(message.owner, nullptr) << "owned by the dialog";
      EXPECT_EQ(message.caption, L"Motavo");
      EXPECT_EQ(message.type & MB_ICONMASK, 0u) << "plain messages, no icon";
    }
    EXPECT_EQ(dialog->GetLoginKey(), row.keySuffix);
    std::optional<Account> stored = Find(L"demo");
    if (row.admitted) {
      ASSERT_TRUE(stored);
      EXPECT_EQ(dialog->GetUserID(), stored->id);
      if (existing != -1) {
        // An account already known must be updated in place and keep its ID, not be inserted a
        // second time.
        EXPECT_EQ(stored->id, existing);
      }
      // The row shows the effects of the login itself: the account was added with both flags 0, or
      // not at all.
      EXPECT_EQ(stored->usual, 1);
      EXPECT_EQ(stored->remember, 1);
      EXPECT_EQ(UnprotectPassword(stored->password), L"motavo123");
      EXPECT_NE(stored->password, L"motavo123") << "stored protected";
    } else {
      EXPECT_EQ(dialog->GetUserID(), -1);
      // A refused login neither creates a row nor deletes the one that was there.
      EXPECT_EQ(stored.has_value(), existing != -1) << "nothing stored by a failed attempt";
    }
  }
}

TEST_F(LoginDlgTest, SpacesAreRemovedAndOnlyTheAsciiOnes) {
  m_service->reply = "1";
  MessageRecorder recorder;
  auto dialog = Open();
  Login(*dialog, L" 张 三 ", L"p w");
  ASSERT_TRUE(dialog->IsEnded());
  ASSERT_EQ(m_service->Calls(), 1u);
  // The service is handed GBK bytes, so they are converted back before the comparison. Account " 张
  // 三 " must arrive as 张三 and password "p w" as pw.
  EXPECT_EQ(FromGbk(m_service->calls[0].first), L"张三");
  EXPECT_EQ(FromGbk(m_service->calls[0].second), L"pw");
  EXPECT_TRUE(Find(L"张三"));

  auto again = Open();
  Login(*again, L"李　四", L"pw");  // a full-width space stays
  // Both dialogs share one fake service, so the second login is call 1.
  EXPECT_EQ(FromGbk(m_service->calls[1].first), L"李　四");
}

// Fields of nothing but spaces count as empty, because the spaces are removed before the check.
// Each case must give exactly one message and leave the dialog open.
TEST_F(LoginDlgTest, EmptyFieldsAreRefusedBeforeAnyCheck) {
  struct Case {
    std::wstring account;
    std::wstring password;
    std::wstring message;
  } cases[] = {
      {L"", L"pw", L"请输入有效帐号!"},
      {L"   ", L"pw", L"请输入有效帐号!"},
      {L"demo", L"", L"请输入有效密码!"},
      {L"demo", L"  ", L"请输入有效密码!"},
  };
  for (const Case& c : cases) {
    MessageRecorder recorder;
    auto dialog = Open();
    Login(*dialog, c.account, c.password);
    EXPECT_FALSE(dialog->IsEnded());
    EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{c.message});
  }
  // Counted over all four cases: the refusal comes before the service is asked.
  EXPECT_EQ(m_service->Calls(), 0u);
}

// The limit counts GBK bytes, not characters: nine Chinese characters are 9 * 2 = 18 bytes and
// refused, eight are 16 and pass, just like 16 letters.
TEST_F(LoginDlgTest, AccountsAboveSixteenBytesAreRefusedWhenTakenOver) {
  struct Case {
    std::wstring account;
    bool refused;
  } cases[] = {
      {L"abcdefghijklmnopq", true},      // 17 letters
      {L"一二三四五六七八九", true},      // 18 bytes
      {L"一二三四五六七八", false},       // exactly 16 bytes
      {L"abcdefghijklmnop", false},
  };
  // The service refuses the password, so an account that passes the length check also ends in
  // exactly one message, which tells the two outcomes apart.
  m_service->reply = "0";
  for (const Case& c : cases) {
    MessageRecorder recorder;
    auto dialog = Open();
    Login(*dialog, c.account, L"pw");
    ASSERT_FALSE(recorder.Messages().empty());
    if (c.refused) {
      EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{L"“请填入不多于16个的字符。”"});
      EXPECT_EQ(recorder.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
      // The account field is a combo box whose child window is the edit part; the focus must be
      // back there for the correction.
      EXPECT_EQ(GetFocus(), GetWindow(dialog->Item(IDC_LOGIN_ACCOUNT), GW_CHILD));
    } else {
      EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{kWrongOnline});
    }
  }
  EXPECT_EQ(m_service->Calls(), 2u) << "refused accounts are not sent";
}

// The limit applies per typed character and in GBK bytes. Of twelve letters the first ten stay; of
// six two-byte characters five stay, since the sixth would make 12 bytes.
TEST_F(LoginDlgTest, PasswordTakesTenBytesWhileTyping) {
  auto dialog = Open();
  HWND edit = dialog->Item(IDC_LOGIN_PASSWORD);
  // WM_CHAR sends the letters one by one through the edit control, as the keyboard does; setting
  // the whole text at once would not exercise the check on typing.
  for (wchar_t c : std::wstring(L"abcdefghijkl")) SendMessageW(edit, WM_CHAR, c, 0);
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"abcdefghij");
  SetWindowTextW(edit, L"");
  for (int i = 0; i < 6; ++i) SendMessageW(edit, WM_CHAR, L'码', 0);
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"码码码码码");
}

// Covers what choosing an account puts into the form, depending on its remember flag, the form of
// its stored password and its IsDel mark.
TEST_F(LoginDlgTest, AccountListFillsInRememberedPasswordsOfLiveAccountsOnly) {
  int seldom = AddAccount(L"seldom", ProtectPassword(L"s1"), 1, 0);
  int remembered = AddAccount(L"remembered", ProtectPassword(L"r1"), 1, 1);
  int forgotten = AddAccount(L"forgotten", ProtectPassword(L"f1"), 0, 1);
  int plain = AddAccount(L"plainstored", L"p1", 1, 1);
  int disabled = AddAccount(L"disabled", ProtectPassword(L"d1"), 1, 1, L"1");
  (void)seldom;
  auto dialog = Open();
  HWND list = dialog->Item(IDC_LOGIN_ACCOUNT);
  // The disabled account is listed as well; it differs only in what choosing it does.
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 5);
  // "seldom" was inserted first but has IsUsual 0, so it must stand last, behind the four accounts
  // with IsUsual 1.
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 4, 0), seldom) << "accounts used here come first";
  // Entry 0 is chosen at the start, and its password shown when remembered.
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 0, 0), remembered);
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_ACCOUNT), L"remembered");
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"r1");
  EXPECT_TRUE(dialog->IsChecked(IDC_LOGIN_REMEMBER));

  // Finds the entry by the account ID kept as its item data, so the order of the list does not
  // matter. CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand; without it
  // the dialog would not learn of the choice.
  auto choose = [&](int id) {
    for (int i = 0; i < 5; ++i) {
      if (SendMessageW(list, CB_GETITEMDATA, i, 0) != id) continue;
      SendMessageW(list, CB_SETCURSEL, i, 0);
      SendMessageW(dialog->Handle(), WM_COMMAND, MAKEWPARAM(IDC_LOGIN_ACCOUNT, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    }
  };
  choose(forgotten);
  // This account has a stored password too; its remember flag of 0 keeps it out of the form.
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"");
  EXPECT_FALSE(dialog->IsChecked(IDC_LOGIN_REMEMBER));
  choose(plain);
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"p1") << "a plain stored value is the password";
  // Typed text makes the next check meaningful: the field already showed p1, so without this line
  // a dialog that did nothing would pass.
  SetWindowTextW(dialog->Item(IDC_LOGIN_PASSWORD), L"typed");
  choose(disabled);
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_PASSWORD), L"p1")
      << "a disabled account is not filled in; the last loaded values show again";
  EXPECT_EQ(dialog->ItemText(IDC_LOGIN_ACCOUNT), L"disabled");
}

TEST_F(LoginDlgTest, WithRememberOffThePasswordIsStillStoredProtected) {
  // Offline, so the typed password is compared with the stored one and the service takes no part.
  SetWebLogin(L"0");
  AddAccount(L"demo", L"motavo123", 1);  // an old plain value still logs in
  MessageRecorder recorder;
  auto dialog = Open();
  Login(*dialog, L"demo", L"motavo123", false);
  ASSERT_TRUE(dialog->IsEnded());
  std::optional<Account> stored = Find(L"demo");
  ASSERT_TRUE(stored);
  // The row started with 1, so the cleared box must have been written back.
  EXPECT_EQ(stored->remember, 0);
  // rfind with position 0 can match only at the start, so the result 0 means that the text begins
  // with "dpapi:".
  EXPECT_EQ(stored->password.rfind(L"dpapi:", 0), 0u);
  EXPECT_EQ(UnprotectPassword(stored->password), L"motavo123");
}

TEST_F(LoginDlgTest, WebLoginMissingMeansOnline) {
  // SetUp has written the WebLogin value; deleting the file leaves the dialog without one.
  DeleteFileW((m_folder.Path() + L"config.ini").c_str());
  m_service->reply = "0";
  // Takes the message about the wrong password that reply "0" leads to; without a recorder that
  // box would fail the test.
  MessageRecorder recorder;
  auto dialog = Open();
  Login(*dialog, L"demo", L"pw");
  // One call to the service is the proof that the check went online.
  EXPECT_EQ(m_service->Calls(), 1u);
}

TEST_F(LoginDlgTest, CancelAfterFailedAttemptsGivesNoAccount) {
  m_service->reply = "0";
  MessageRecorder recorder;
  auto dialog = Open();
  Login(*dialog, L"demo", L"pw");
  Login(*dialog, L"demo", L"pw2");
  // The same command that the Esc key sends to a dialog. It ends the dialog as an admission does,
  // so a caller has to look at GetUserID, where -1 means no account, and not at IsEnded alone.
  SendMessageW(dialog->Handle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(dialog->IsEnded());
  EXPECT_EQ(dialog->GetUserID(), -1);
}

TEST_F(LoginDlgTest, BannerShowsTheProgramFoldersLoginPicture) {
  // Opened before the picture is copied. The second dialog is a new one, so the picture is there
  // when it is created, and the two banner sizes can be compared.
  auto bare = Open();
  RECT host;
  GetClientRect(bare->Item(IDC_LOGIN_BANNER), &host);
  EXPECT_LT(host.right, 320) << "no picture, no banner";

  CreateDirectoryW((m_folder.Path() + L"Source").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((DistFolder() + L"Source\\login.jpg").c_str(),
                        (m_folder.Path() + L"Source\\login.jpg").c_str(), FALSE));
  auto dialog = Open();
  GetClientRect(dialog->Item(IDC_LOGIN_BANNER), &host);
  EXPECT_EQ(host.right, 320);
  EXPECT_EQ(host.bottom, 80);
}

TEST_F(LoginDlgTest, ChineseAccountLogsInThroughTheTestSite) {
  std::string site = TestSiteAddress();
  ASSERT_FALSE(site.empty()) << "the test site (tools/test-site.sh) is not running";
  auto dialog = Open();
  // Replaces the fake check that Open installed, so this login goes through CUserServiceClient to
  // the running site.
  dialog->SetOnlineCheck([site](const std::string& account, const std::string& password) {
    CUserServiceClient client(site, ServiceNamespaceUri, "userLogin");
    return client.Invoke(account, password);
  });
  // A real round trip (the site hashes the password) can take longer than the
  // short limit of the other cases on a loaded machine.
  dialog->SetOnlineTimeLimit(10000);
  // The password mixes a Chinese character with & and <, which XML reserves, and at 6 GBK bytes
  // stays below the limit of ten.
  Login(*dialog, L"张三", L"码&<12");
  ASSERT_TRUE(dialog->IsEnded());
  EXPECT_EQ(dialog->GetLoginKey().rfind(L"?key=", 0), 0u);
  // "?key=" is 5 characters long, so a longer text means that the site really sent a key; its
  // value is not known in advance.
  EXPECT_GT(dialog->GetLoginKey().size(), 5u);
  ASSERT_TRUE(Find(L"张三"));
  EXPECT_EQ(dialog->GetUserID(), Find(L"张三")->id);
}
