/*
 * Builds a throwaway program folder under the temporary folder, opens its own SQLite connection to
 * the copied database and fills it with plain SQL. The constructor must finish first, because the
 * user row it inserts gives the id that both car methods store in VehicleInfo. Each car method
 * then keeps the new car's id for the records it adds, so CarID() is -1 until one has run and
 * afterwards names the latest car. SQL goes through Run, which turns a database error into an
 * exception.
 */
#include "SeedProgram.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <stdexcept>

#include "TestSupport.h"
#include "sqlite3.h"
#include "win/Clock.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
void Copy(const std::wstring& from, const std::wstring& to) {
  // FALSE lets the copy overwrite a file already in the folder.
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + ToUtf8(from));
}
}  // namespace

// m_reporter is declared before m_previousReporter, so it is already constructed when its address
// is handed over here.
SeededProgram::SeededProgram() : m_previousReporter(SetDataReporter(&m_reporter)) {
  wchar_t name[64];
  // The process id keeps programs running at the same time in separate folders; two objects in one
  // process would share one.
  std::swprintf(name, 64, L"motavo-run-%lu\\", GetCurrentProcessId());
  m_path = GetTempFolder() + name;
  CreateDirectoryW(m_path.c_str(), nullptr);
  CreateDirectoryW((m_path + L"Img").c_str(), nullptr);
  CreateDirectoryW((m_path + L"Source").c_str(), nullptr);
  std::wstring dist = DistFolder();
  Copy(dist + L"database.db", m_path + L"database.db");
  Copy(dist + L"Img\\Car.jpg", m_path + L"Img\\Car.jpg");
  Copy(dist + L"Source\\ad.gif", m_path + L"Source\\ad.gif");
  Copy(dist + L"config.ini", m_path + L"config.ini");
  // Relative paths now resolve inside the copy.
  SetCurrentDirectoryW(m_path.c_str());
  // The file name must be UTF-8 for sqlite3_open, while the statements' text is stored as GBK
  // bytes.
  sqlite3_open(ToUtf8(m_path + L"database.db").c_str(), &m_db);
  Run(ToGbk(L"insert into UserInfo (UserName,PassWord,IsRemember,IsUsual,IsDel) "
            L"values ('demo','demo',1,1,0);"));
  m_user = static_cast<int>(sqlite3_last_insert_rowid(m_db));
}

// The order matters: the old reporter returns before m_reporter is destroyed, and the connection
// and the current directory let go of the folder before it is deleted, since Windows refuses to
// remove either while in use.
SeededProgram::~SeededProgram() {
  SetDataReporter(m_previousReporter);
  sqlite3_close(m_db);
  SetCurrentDirectoryW(GetTempFolder().c_str());
  // pFrom is a list ended by two nulls: one is appended here, c_str() supplies the other.
  std::wstring from = m_path + L'\0';
  SHFILEOPSTRUCTW remove = {};
  remove.wFunc = FO_DELETE;
  remove.pFrom = from.c_str();
  remove.fFlags = FOF_NO_UI;
  SHFileOperationW(&remove);
}

// Runs all statements in the string in turn and stops at the first that fails. The message is
// copied before sqlite3_free releases it.
void SeededProgram::Run(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

void SeededProgram::AddExampleCar() {
  CalendarDate today = Today();
  char month[16];
  std::snprintf(month, 16, "%04d-%02d", today.year, today.month);
  std::string m = month;
  char sql[4096];
  Run(ToGbk(L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID) values "
            L"('上海大众','Polo 1.4','2005-06-01',23456," +
            std::to_wstring(m_user) + L");"));
  // Read before the batch below, whose inserts change the last row id.
  m_car = static_cast<int>(sqlite3_last_insert_rowid(m_db));
  // Days are appended to the current month, so '%s-01' becomes 2024-05-01 in May 2024. The month's
  // maintenance is 12.30 + 5.00 = 17.30; the 80.00 repair of 2006 counts only in all-time sums.
  std::snprintf(sql, sizeof(sql),
                "insert into MaintenanceLog (CarID,IsRepairType,Description,Date,Odometer,ServiceID,"
                "Comments,Total) values (%d,0,'%s','%s-01',23000,'%s','','12.30'),"
                "(%d,0,'%s','%s-02',23100,'%s','','5.00'),"
                "(%d,1,'%s','2006-01-20',21000,'%s','','80.00');"
                "insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) values "
                "(%d,'%s-03',23300,'93#',4.80,41.667,200.00,''),(%d,'2006-01-20',20800,'93#',4.60,"
                "43.478,200.00,'');"
                "insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) values "
                "(%d,1,'%s','%s-02',120.00,''),(%d,0,'%s','%s-02',15.00,'');"
                "insert into ReminderList (CarID,Description,Type,Odometer,Date,IsFinished,Comments)"
                " values (%d,'%s',0,30000,'2099-01-01',0,'');"
                "insert into ServiceList (CompanyName,ContactName,Address,Phone,Comments) values "
                "('%s','%s','%s','010-88886666','');",
                m_car, ToGbk(L"更换机油").c_str(), m.c_str(), ToGbk(L"城东修理厂").c_str(), m_car,
                ToGbk(L"轮胎换位").c_str(), m.c_str(), ToGbk(L"城东修理厂").c_str(), m_car,
                ToGbk(L"更换刹车片").c_str(), ToGbk(L"城东修理厂").c_str(), m_car, m.c_str(),
                m_car, m_car, ToGbk(L"保险费").c_str(), m.c_str(), m_car, ToGbk(L"洗车").c_str(),
                m.c_str(), m_car, ToGbk(L"更换机油").c_str(), ToGbk(L"城东修理厂").c_str(),
                ToGbk(L"王师傅").c_str(), ToGbk(L"北京市东城区").c_str());
  Run(sql);
}

void SeededProgram::AddLargeCar(int fuelRecords, int recordsPerKind) {
  Run(ToGbk(L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID) values "
            L"('一汽','捷达','2001-01-01',1,") + std::to_string(m_user) + ");");
  m_car = static_cast<int>(sqlite3_last_insert_rowid(m_db));
  // One transaction for all rows; otherwise each Run would commit to disk by itself and seeding
  // would take far longer.
  Run("begin;");
  char sql[1024];
  auto date = [](int i) {
    char text[16];
    std::snprintf(text, 16, "%04d-%02d-%02d", 2001 + (i / 336) % 20, 1 + (i / 28) % 12, 1 + i % 28);
    return std::string(text);
  };
  // Fill-ups as a car makes them: the reading grows with the date, one in
  // ten is a partial fill, so nearly every one gets a consumption figure.
  for (int i = 0; i < fuelRecords; ++i) {
    char day[16];
    // A year here is 12 months of 28 days, 336 records, so each date is valid and used once:
    // record 335 falls on 1960-12-28, record 336 on 1961-01-01.
    std::snprintf(day, 16, "%04d-%02d-%02d", 1960 + i / 336, 1 + (i / 28) % 12, 1 + i % 28);
    std::snprintf(sql, sizeof(sql),
                  "insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments,"
                  "IsFull) values (%d,'%s',%d,'93#',%.2f,%.3f,%.2f,'note %d',%d);",
                  m_car, day, 1000 + i * 400, 4.5 + (i % 7) * 0.1, 30.0 + i % 20,
                  150.0 + i % 97, i, i % 10 == 5 ? 0 : 1);
    Run(sql);
  }
  for (int i = 0; i < recordsPerKind; ++i) {
    // Steps of four days give 84 records a year, and the dates start again after 20 years: record
    // 1680 is back on 2001-01-01.
    std::string d = date(i * 4);
    // Each pass adds two maintenance rows and two payments, one of either type, so 5,000 passes
    // leave 10,000 rows in each of those tables.
    std::snprintf(sql, sizeof(sql),
                  "insert into MaintenanceLog (CarID,IsRepairType,Description,Date,Odometer,"
                  "ServiceID,Comments,Total) values (%d,0,'m%d','%s',%d,'s','c','%.2f'),"
                  "(%d,1,'r%d','%s',%d,'s','c','%.2f');"
                  "insert into PartsBook (CarID,PartDesc,PartNo,Price,Comments) values "
                  "(%d,'p%d','n%d',%.2f,'c');"
                  "insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) values "
                  "(%d,1,'f%d','%s',%.2f,'c'),(%d,0,'o%d','%s',%.2f,'c');"
                  "insert into ReminderList (CarID,Description,Type,Odometer,Date,IsFinished,"
                  "Comments) values (%d,'r%d',1,0,'2099-01-01',0,'c');"
                  "insert into ServiceList (CompanyName,ContactName,Address,Phone,Comments) values "
                  "('c%d','n','a','p','c');",
                  m_car, i, d.c_str(), 1000 + i, 100.0 + i % 50, m_car, i, d.c_str(), 1000 + i,
                  200.0 + i % 50, m_car, i, i, 10.0 + i % 9, m_car, i, d.c_str(), 50.0 + i % 5,
                  m_car, i, d.c_str(), 20.0 + i % 5, m_car, i, i);
    Run(sql);
  }
  Run("commit;");
}
