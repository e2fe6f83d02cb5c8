// The installer under Wine's msiexec: what an install puts where, that the
// installed program runs from its shortcut, and that the user's records
// outlive the updater, an upgrade and an uninstall. The default run uses
// packages of the 64-bit program folder (same source, same tables); the
// Release test installs the release's own package with its 32-bit programs.
#include <windows.h>
// after windows.h
#include <msi.h>
#include <msiquery.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "TestSupport.h"
#include "res/resource.h"
#include "sqlite3.h"
#include "win/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wine shows the Unix root as drive Z:, so "/opt/a.msi" becomes "Z:\opt\a.msi". The path given
// must be absolute.
std::wstring WindowsPath(const char* unixPath) {
  std::wstring path = L"Z:" + FromUtf8(unixPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The paths come from macros set by the build and are worked out once, before any test runs.
const std::wstring kTestMsi = WindowsPath(TEST_MSI);
const std::wstring kNextMsi = WindowsPath(NEXT_MSI);
const std::wstring kReleaseMsi = WindowsPath(RELEASE_MSI);

// Adds the separator only where it is lacking; an empty folder stays empty, so a failed lookup
// does not turn into the root "\".
std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// The buffer starts zeroed, so a lookup that fails without writing gives an empty string.
std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return WithBackslash(path);
}

// These folders end in a backslash, so callers append file names directly. All of them belong to
// the current user's profile.
std::wstring InstallFolder() { return ShellFolder(CSIDL_LOCAL_APPDATA) + L"Programs\\Motavo\\"; }
std::wstring MenuFolder() { return ShellFolder(CSIDL_PROGRAMS) + L"Motavo\\"; }
std::wstring DesktopFolder() { return ShellFolder(CSIDL_DESKTOPDIRECTORY); }

// Runs msiexec with the arguments and returns its exit code.
DWORD Msiexec(const std::wstring& arguments) {
  // CreateProcessW may write into its command line, so the text is held in a string of its own and
  // passed as a writable buffer.
  std::wstring command = L"msiexec.exe " + arguments;
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return GetLastError();
  // This value stays if msiexec is not done after 5 * 60 * 1000 ms, five minutes. Like a failed
  // start, it is not 0, so callers that expect 0 see a failure.
  DWORD code = WAIT_TIMEOUT;
  if (WaitForSingleObject(process.hProcess, 5 * 60 * 1000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// The quotes keep a path with spaces in one argument, and /qn runs msiexec without any window that
// would wait for an answer.
DWORD Install(const std::wstring& package) { return Msiexec(L"/i \"" + package + L"\" /qn"); }
DWORD Uninstall(const std::wstring& package) { return Msiexec(L"/x \"" + package + L"\" /qn"); }

// Asks the package's own Property table and needs no installation. The result is empty if the
// package cannot be opened or has no such property. The name is pasted into the query, so it must
// hold no quote.
std::wstring PackageProperty(const std::wstring& package, const std::wstring& name) {
  MSIHANDLE database = 0;
  std::wstring value;
  if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS)
    return value;
  MSIHANDLE view = 0;
  std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'";
  if (MsiDatabaseOpenViewW(database, query.c_str(), &view) == ERROR_SUCCESS &&
      MsiViewExecute(view, 0) == ERROR_SUCCESS) {
    MSIHANDLE record = 0;
    if (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
      wchar_t text[256] = {};
      // The size counts characters, including room for the ending null.
      DWORD size = 256;
      MsiRecordGetStringW(record, 1, text, &size);
      value = text;
      MsiCloseHandle(record);
    }
  }
  // The view belongs to the database, so it is closed first; it is still 0 if opening it failed.
  if (view) MsiCloseHandle(view);
  MsiCloseHandle(database);
  return value;
}

// The installed products of Motavo's upgrade code.
std::vector<std::wstring> InstalledProducts() {
  // Read once, on the first call. The other packages are found through it as well, because the
  // upgrade code ties the versions of one product together.
  static const std::wstring upgradeCode = PackageProperty(kTestMsi, L"UpgradeCode");
  std::vector<std::wstring> products;
  // A product code is a GUID of 38 characters with its braces, plus the ending null.
  wchar_t product[39] = {};
  // The index rises from 0 until the call no longer succeeds. The list is complete before it is
  // returned, so a caller may uninstall while walking it without shifting the enumeration.
  for (DWORD i = 0; MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, product) == ERROR_SUCCESS;
       ++i)
    products.emplace_back(product);
  return products;
}

// The icon is looked up apart from the registry entry, so found says nothing about it.
struct UninstallEntry {
  bool found = false;
  std::wstring name, version, publisher, icon;
};

// A missing value and one that is not a plain string both give empty text. RegGetValueW counts the
// size in bytes and makes sure that the text ends in a null.
std::wstring RegistryText(HKEY key, const wchar_t* name) {
  wchar_t text[512] = {};
  DWORD size = sizeof(text);
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return L"";
  return text;
}

// The entry of the installed-programs list: a per-user install keeps it in
// the user's hive; it is looked for in the machine's too, in both views.
UninstallEntry ReadUninstallEntry(const std::wstring& product) {
  std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
  // Tried in this order, and the first key that opens wins. The two machine places differ only in
  // the registry view, which matters for 32-bit and 64-bit installers.
  struct Place {
    HKEY root;
    REGSAM view;
  } places[] = {{HKEY_CURRENT_USER, 0},
                {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
                {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}};
  UninstallEntry entry;
  for (const Place& place : places) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(place.root, path.c_str(), 0, KEY_READ | place.view, &key) != ERROR_SUCCESS)
      continue;
    entry = {true, RegistryText(key, L"DisplayName"), RegistryText(key, L"DisplayVersion"),
             RegistryText(key, L"Publisher"), L""};
    RegCloseKey(key);
    break;
  }
  // The list takes an installed package's icon from what the installer
  // published for the product.
  wchar_t icon[MAX_PATH] = {};
  // Counted in characters here, unlike the bytes in RegistryText.
  DWORD size = MAX_PATH;
  if (MsiGetProductInfoW(product.c_str(), INSTALLPROPERTY_PRODUCTICON, icon, &size) ==
      ERROR_SUCCESS)
    entry.icon = icon;
  return entry;
}

struct Shortcut {
  bool found = false;
  std::wstring target, workingFolder;
};

// COM must be initialised on the calling thread, which the fixture's SetUp does. A missing or
// unreadable link leaves found false.
Shortcut ReadShortcut(const std::wstring& path) {
  Shortcut shortcut;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return shortcut;
  IPersistFile* file = nullptr;
  // The link object reads its file through a second interface, which holds its own reference and
  // needs its own Release.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {};
      link->GetPath(target, MAX_PATH, nullptr, 0);
      link->GetWorkingDirectory(folder, MAX_PATH);
      // The folder gets its ending backslash so that it can be compared with InstallFolder().
      shortcut = {true, target, WithBackslash(folder)};
    }
    file->Release();
  }
  link->Release();
  return shortcut;
}

// Compares the paths as text without regard to case, as Windows file names are. It does not open
// the files, so two different spellings of one path would count as different.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool RunSql(const std::wstring& database, const std::wstring& sql) {
  sqlite3* db = nullptr;
  // SQLite takes the file name in UTF-8, while the statement is sent as GBK, so that its Chinese
  // literals land in the tables as GBK bytes.
  bool ok = sqlite3_open(ToUtf8(database).c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, ToGbk(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // The handle is closed after a failed open too, because SQLite may have allocated it.
  sqlite3_close(db);
  return ok;
}

// An account whose password is remembered, its car and one fill-up.
void SeedRecords(const std::wstring& database) {
  // The rows refer to each other by the fixed ID 1: the car to its user, the fill-up to its car.
  // This fits a newly installed database, where they are the first of their tables.
  ASSERT_TRUE(RunSql(database,
                     L"insert into UserInfo (UserName,PassWord,IsRemember,IsUsual,IsDel) "
                     L"values ('demo','motavo',1,1,'0');"
                     L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID,"
                     L"IsDel) values ('上海大众','Polo 1.4','2005-06-01',23456,1,0);"
                     L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                     L"Comments) values (1,'2026-01-15',23300,'93#',5.00,40.000,200.00,'');"))
      << "seeding the installed database failed";
}

int FuelRecords(const std::wstring& database) {
  sqlite3* db = nullptr;
  // -1 marks a database that could not be read, to tell it from one without fill-ups.
  int rows = -1;
  // Opened read-only, so that a missing database makes the check fail and is not created by it.
  if (sqlite3_open_v2(ToUtf8(database).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from FuelLog;", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      rows = sqlite3_column_int(count, 0);
    // The statement goes before the connection, since sqlite3_close refuses while one is still
    // open.
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  return rows;
}

// A missing file, section or key gives empty text. The full path is needed because the profile
// functions look for a bare file name in the Windows folder.
std::wstring Setting(const wchar_t* key) {
  wchar_t value[256] = {};
  GetPrivateProfileStringW(L"sys", key, L"", value, 256, (InstallFolder() + L"config.ini").c_str());
  return value;
}

void WriteSetting(const wchar_t* key, const wchar_t* value) {
  WritePrivateProfileStringW(L"sys", key, value, (InstallFolder() + L"config.ini").c_str());
}

// What an install must bring and an uninstall must take away. database.db and config.ini are left
// out because they have to stay behind.
const wchar_t* const kProgramFiles[] = {L"Motavo.exe",     L"Novaleap.exe",     L"Facadix.dll",
                                        L"xp.skin",        L"Motavo.chm",       L"Img\\Car.jpg",
                                        L"Source\\ad.gif", L"Source\\login.jpg"};

// Waits for a visible top-level window of the process with this caption and
// child, handling what is sent to this thread meanwhile.
HWND WaitForWindow(HANDLE process, const std::wstring& caption, int child, DWORD timeoutMs) {
  // Stays null if the time runs out or the process ends first, so callers check for null.
  HWND found = nullptr;
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < until) {
    found = FindProcessWindow(GetProcessId(process), caption, child);
    if (found || WaitForSingleObject(process, 0) == WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Wakes when the process ends, when a message arrives, or after 100 ms. The time limit is
    // needed because a window opened by another process does not wake this thread.
    MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT);
  }
  return found;
}

// Starts the program a shortcut names, in the shortcut's working folder, and
// logs in offline with the seeded account; ends it from the main window.
void LogInThroughShortcut(const std::wstring& shortcutPath, DWORD startMs) {
  // startMs limits each of the three waits below and not their sum: with 30000 a call may spend up
  // to 90 seconds in them. A fatal assertion leaves this helper only, not the test that called it.
  Shortcut shortcut = ReadShortcut(shortcutPath);
  ASSERT_TRUE(shortcut.found) << ToUtf8(shortcutPath);
  std::wstring command = L"\"" + shortcut.target + L"\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             shortcut.workingFolder.c_str(), &startup, &process));
  CloseHandle(process.hThread);
  // Ends the program on every way out, including an early return from a failed assertion. It waits
  // up to ten seconds after that, since a running program would keep its files in use during the
  // uninstall.
  struct Ender {
    HANDLE process;
    ~Ender() {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  } ender{process.hProcess};

  HWND login = WaitForWindow(process.hProcess, L"Motavo-登录", IDC_LOGIN_ACCOUNT, startMs);
  ASSERT_NE(login, nullptr) << "no login dialog";
  // The account is already filled in because the seeded user is marked as remembered.
  EXPECT_EQ(TextOf(GetDlgItem(login, IDC_LOGIN_ACCOUNT)), L"demo");
  // Posted and not sent: sending would hold this thread until the other process had handled the
  // click.
  PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(login, IDOK)));
  HWND main = WaitForWindow(process.hProcess, L"Motavo", IDC_MAIN_CARS, startMs);
  ASSERT_NE(main, nullptr) << "the offline login did not reach the main window";
  // The list joins maker and model and drops the space within the model: "Polo 1.4" is shown as
  // "Polo1.4".
  EXPECT_EQ(TextOf(GetDlgItem(main, IDC_MAIN_CARS)), L"上海大众Polo1.4");
  PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, startMs), WAIT_OBJECT_0);
  // Starts as a failure, so an exit code that cannot be read does not pass for 0.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

// Every test starts and ends without Motavo. The tests work on the real profile of the user who
// runs them: an installed Motavo and its whole folder, records included, are removed. They share
// that one folder, so they must not run at the same time.
class InstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    RemoveEverything();  // what a failed earlier run may have left
    ASSERT_TRUE(InstalledProducts().empty()) << "Motavo is installed and cannot be removed";
  }
  void TearDown() override {
    // googletest calls TearDown after a failed assertion too, so a broken test leaves nothing for
    // the next one.
    RemoveEverything();
    CoUninitialize();
  }
  static void RemoveEverything() {
    // Removal goes by the product codes found, so it does not matter which of the packages was
    // installed.
    for (const std::wstring& product : InstalledProducts()) Msiexec(L"/x " + product + L" /qn");
    // The uninstall leaves the user's data behind by design, so the folder is deleted afterwards;
    // otherwise the next test would start with old records.
    RemoveFolderTree(InstallFolder());
  }
  static std::wstring Installed(const std::wstring& file) { return InstallFolder() + file; }
};

}  // namespace

TEST_F(InstallerTest, InstallsFilesShortcutsAndTheUninstallEntryAndRemovesThem) {
  ASSERT_EQ(Install(kTestMsi), 0u);

  for (const wchar_t* file : kProgramFiles)
    EXPECT_TRUE(FileExists(Installed(file))) << ToUtf8(file);
  // Comparing whole contents shows that the installer delivers the files unchanged and that the
  // database is the one shipped, not yet touched by a program.
  EXPECT_EQ(ReadFileBytes(Installed(L"Motavo.exe")), ReadFileBytes(DistFolder() + L"Motavo.exe"));
  EXPECT_EQ(ReadFileBytes(Installed(L"database.db")), ReadFileBytes(DistFolder() + L"database.db"));
  EXPECT_EQ(Setting(L"Version"), FromUtf8(MOTAVO_VERSION));

  struct Link {
    const char* name;
    std::wstring path;
    std::wstring target;
  } links[] = {
      {"menu: the program", MenuFolder() + L"Motavo 爱车日志.lnk", Installed(L"Motavo.exe")},
      {"menu: the help", MenuFolder() + L"Motavo 帮助.lnk", Installed(L"Motavo.chm")},
      {"desktop", DesktopFolder() + L"Motavo 爱车日志.lnk", Installed(L"Motavo.exe")},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    Shortcut shortcut = ReadShortcut(link.path);
    ASSERT_TRUE(shortcut.found) << ToUtf8(link.path);
    EXPECT_TRUE(SameFile(shortcut.target, link.target)) << ToUtf8(shortcut.target);
    EXPECT_TRUE(SameFile(shortcut.workingFolder, InstallFolder()))
        << ToUtf8(shortcut.workingFolder);
  }

  std::vector<std::wstring> products = InstalledProducts();
  // Fatal because products[0] is used from here on.
  ASSERT_EQ(products.size(), 1u);
  UninstallEntry entry = ReadUninstallEntry(products[0]);
  ASSERT_TRUE(entry.found) << "no uninstall entry for " << ToUtf8(products[0]);
  EXPECT_EQ(entry.name, L"Motavo 爱车日志");
  EXPECT_EQ(entry.version, FromUtf8(MOTAVO_VERSION));
  EXPECT_EQ(entry.publisher, FromUtf8(MOTAVO_COMPANY));
  EXPECT_TRUE(!entry.icon.empty() && FileExists(entry.icon))
      << "icon: \"" << ToUtf8(entry.icon) << "\"";

  ASSERT_EQ(Uninstall(kTestMsi), 0u);
  for (const wchar_t* file : kProgramFiles)
    EXPECT_FALSE(FileExists(Installed(file))) << ToUtf8(file);
  for (const Link& link : links) EXPECT_FALSE(FileExists(link.path)) << link.name;
  EXPECT_TRUE(InstalledProducts().empty());
  // The product code was fetched before the uninstall, so this asks for the entry of the product
  // just removed.
  EXPECT_FALSE(ReadUninstallEntry(products[0]).found);
  // The user's data stays.
  EXPECT_TRUE(FileExists(Installed(L"database.db")));
  EXPECT_TRUE(FileExists(Installed(L"config.ini")));
}

TEST_F(InstallerTest, InstalledMotavoLogsInOfflineFromTheShortcutsFolder) {
  ASSERT_EQ(Install(kTestMsi), 0u);
  SeedRecords(Installed(L"database.db"));
  // The settings are written before the program starts, and the helper then expects a login
  // without the web.
  WriteSetting(L"WebLogin", L"0");
  WriteSetting(L"OpenUpdate", L"0");
  LogInThroughShortcut(MenuFolder() + L"Motavo 爱车日志.lnk", 30000);
}

// The user's records, settings, pictures and backups through the life of an
// install: Novaleap replaces a program file and writes its version, a newer
// package upgrades, an older one is refused, the uninstall, a new install.
TEST_F(InstallerTest, UserDataOutlivesTheUpdaterAnUpgradeAndAnUninstall) {
  ASSERT_EQ(Install(kTestMsi), 0u);
  SeedRecords(Installed(L"database.db"));
  WriteSetting(L"WebLogin", L"0");
  // CreateDirectoryW fails on an existing folder, so this also shows that the install itself makes
  // no Backup folder.
  ASSERT_TRUE(CreateDirectoryW(Installed(L"Backup").c_str(), nullptr));
  WriteFileBytes(Installed(L"Backup\\database-2026-01-15.db"), "a daily copy");
  // Img holds files of both kinds: Car.jpg comes and goes with the program, while this picture
  // must survive.
  WriteFileBytes(Installed(L"Img\\1.jpg"), "the user's picture of car 1");
  // What Novaleap does: a new Motavo.exe, a file the package does not know,
  // the new version in config.ini.
  WriteFileBytes(Installed(L"Motavo.exe"), "Motavo.exe as the updater delivered it");
  WriteFileBytes(Installed(L"Extra.dat"), "a file the updater added");
  WriteSetting(L"Version", L"1.0.0.7");

  // Run again after the upgrade, the uninstall and the new install, so each stage is held to the
  // same data as the one before.
  auto userDataKept = [&] {
    EXPECT_EQ(FuelRecords(Installed(L"database.db")), 1);
    EXPECT_EQ(Setting(L"WebLogin"), L"0");
    EXPECT_EQ(ReadFileBytes(Installed(L"Backup\\database-2026-01-15.db")), "a daily copy");
    EXPECT_EQ(ReadFileBytes(Installed(L"Img\\1.jpg")), "the user's picture of car 1");
    EXPECT_EQ(ReadFileBytes(Installed(L"Extra.dat")), "a file the updater added");
  };

  ASSERT_EQ(Install(kNextMsi), 0u);
  {
    SCOPED_TRACE("after the upgrade");
    userDataKept();
    EXPECT_EQ(ReadFileBytes(Installed(L"Motavo.exe")), ReadFileBytes(DistFolder() + L"Motavo.exe"))
        << "the package's program replaces the updater's";
    EXPECT_EQ(Setting(L"Version"), FromUtf8(NEXT_VERSION));
    std::vector<std::wstring> products = InstalledProducts();
    ASSERT_EQ(products.size(), 1u) << "the older product is still installed";
    EXPECT_EQ(ReadUninstallEntry(products[0]).version, FromUtf8(NEXT_VERSION));
  }

  // Msiexec also returns non-zero if it could not start or ran out of time, so the block below
  // checks that the newer product is still in place.
  EXPECT_NE(Install(kTestMsi), 0u) << "an older package went over a newer install";
  {
    SCOPED_TRACE("after the refused downgrade");
    std::vector<std::wstring> products = InstalledProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ReadUninstallEntry(products[0]).version, FromUtf8(NEXT_VERSION));
    EXPECT_TRUE(FileExists(Installed(L"Motavo.exe")));
  }

  // Removed through the newer package, since that is the product installed by now.
  ASSERT_EQ(Uninstall(kNextMsi), 0u);
  {
    SCOPED_TRACE("after the uninstall");
    userDataKept();
    for (const wchar_t* file : kProgramFiles)
      EXPECT_FALSE(FileExists(Installed(file))) << ToUtf8(file);
  }

  // A new install over the kept data installs the programs and keeps the data.
  ASSERT_EQ(Install(kTestMsi), 0u);
  {
    SCOPED_TRACE("after installing again");
    userDataKept();
    EXPECT_TRUE(FileExists(Installed(L"Motavo.exe")));
    // The older package is accepted once the newer product is gone, and it writes its own version
    // over the one left in config.ini.
    EXPECT_EQ(Setting(L"Version"), FromUtf8(MOTAVO_VERSION));
  }
}

// The release's own package: its 32-bit programs installed, started from the
// Start-menu shortcut's folder under emulation (one start) and removed.
TEST_F(InstallerTest, ReleasePackageInstallsARunningProgramAndRemovesIt) {
  // Checked first, so that a package not yet built gives this hint and not a bare msiexec error.
  ASSERT_TRUE(FileExists(kReleaseMsi)) << "no release package: run \"make win32\" first";
  ASSERT_EQ(Install(kReleaseMsi), 0u);
  std::wstring release = WindowsPath(RELEASE_DIST_DIR) + L"\\";
  // Compared with the release's own program folder, not with DistFolder(), which serves the other
  // packages.
  for (const wchar_t* file : kProgramFiles)
    EXPECT_EQ(ReadFileBytes(Installed(file)), ReadFileBytes(release + file)) << ToUtf8(file);
  SeedRecords(Installed(L"database.db"));
  WriteSetting(L"WebLogin", L"0");
  WriteSetting(L"OpenUpdate", L"0");
  // Each wait may take 6 * 60 * 1000 ms, six minutes, against 30 seconds in the other login test,
  // because emulation makes the start slow.
  LogInThroughShortcut(MenuFolder() + L"Motavo 爱车日志.lnk", 6 * 60 * 1000);
  ASSERT_EQ(Uninstall(kReleaseMsi), 0u);
  for (const wchar_t* file : kProgramFiles)
    EXPECT_FALSE(FileExists(Installed(file))) << ToUtf8(file);
  // Exactly one row means that neither the program run nor the uninstall lost or doubled the
  // fill-up.
  EXPECT_EQ(FuelRecords(Installed(L"database.db")), 1);
}
