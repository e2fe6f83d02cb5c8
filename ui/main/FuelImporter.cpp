/*
 * Turns a chosen file into a plan of fuel log rows and, once the user agrees, into stored rows.
 * RunFuelImport leads the way: Plan reads the bytes, brings them to UTF-8 and passes them to
 * PlanFuelImport with the car's stored dates and readings; ImportPreviewText puts the plan into
 * words; Store writes it. Plan only reads the database, and the refusals and the question come
 * before Store, so a bad file or a "no" leaves the log as it was.
 */
#include "ui/main/FuelImporter.h"

#include <commdlg.h>

#include <cstdio>

#include "data/Csv.h"
#include "win/MessageBox.h"
#include "win/NumberText.h"
#include "win/Text.h"

namespace {
// A fuel log of a lifetime is far below this; a larger file is not one.
constexpr LONGLONG kLargestFile = 64LL * 1024 * 1024;
// Refused lines listed by line; the rest are counted.
constexpr std::size_t kListedRefusals = 15;

bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::wstring& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = L"无法打开文件 " + path + L"。";
    return false;
  }
  LARGE_INTEGER size = {};
  // The limit is tested before the size is narrowed: 64 MiB fits the DWORD that ReadFile takes, so
  // the casts below lose nothing.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kLargestFile;
  if (!ok) {
    CloseHandle(file);
    error = L"文件太大，不是加油记录文件。";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  // An empty file counts as read, without a ReadFile call. A short read counts as a failure, so
  // half a log is not planned as if it were whole.
  ok = bytes.empty() ||
       (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
        read == bytes.size());
  CloseHandle(file);
  if (!ok) error = L"无法读取文件 " + path + L"。";
  return ok;
}

// UTF-8 (with or without its mark) as it is; anything else is read as GBK.
std::string AsUtf8(const std::string& bytes) {
  // Plain ASCII is valid UTF-8 too and takes this way. The mark is left out for the test only; the
  // bytes go back with it.
  if (IsUtf8Text(WithoutUtf8Bom(bytes))) return bytes;
  return ToUtf8(FromGbk(bytes));
}

// The length in GBK bytes, proved by converting there and back: a character GBK lacks does not
// return as itself, so the answer is nothing instead of a misleading length.
std::optional<std::size_t> GbkLengthOf(const std::string& utf8) {
  const std::wstring text = FromUtf8(utf8);
  const std::string gbk = ToGbk(text);
  if (FromGbk(gbk) != text) return std::nullopt;  // a character GBK lacks
  return gbk.size();
}

std::wstring PickCsvFile(HWND owner) {
  std::wstring path(MAX_PATH * 4, L'\0');
  OPENFILENAMEW open = {};
  open.lStructSize = sizeof(open);
  open.hwndOwner = owner;
  open.lpstrFilter = L"逗号分隔文件 (*.csv)\0*.csv\0所有文件 (*.*)\0*.*\0";
  open.lpstrFile = path.data();
  open.nMaxFile = static_cast<DWORD>(path.size());
  open.lpstrTitle = L"导入加油记录";
  // OFN_NOCHANGEDIR keeps browsing from moving the process's current folder, on which relative
  // paths depend.
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&open)) return {};
  // The path ends at the first null; without the cut the string would keep the whole buffer's
  // length.
  path.resize(path.find(L'\0'));
  return path;
}
}  // namespace

CFuelImporter::CFuelImporter(CCarDatabase& database, int carId)
    : m_database(database), m_carId(carId) {}

FuelImportPlan CFuelImporter::Plan(const std::wstring& path) {
  FuelImportPlan plan;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, plan.fileError)) return plan;
  wchar_t sql[96];
  std::swprintf(sql, 96, L"select Date,Odometer from FuelLog where CarID=%d;", m_carId);
  ResultTable stored = m_database.Query(sql);
  std::vector<StoredFillUpKey> keys;
  keys.reserve(static_cast<std::size_t>(stored.Rows()));
  for (int r = 0; r < stored.Rows(); ++r) {
    // A null cell becomes an empty date, as a std::string must not be built from a null pointer.
    const char* date = stored.Cell(r, 0);
    keys.push_back({date ? date : "", stored.Integer(r, 1)});
  }
  return PlanFuelImport(AsUtf8(bytes), keys, GbkLengthOf);
}

bool CFuelImporter::Store(const FuelImportPlan& plan) {
  if (plan.rows.empty() || !plan.fileError.empty() || !plan.refused.empty()) return false;
  return m_database.ExecuteTogether([&](CCarDatabase::Transaction& transaction) {
    for (const ImportedFillUp& fill : plan.rows) {
      // The date is the plan's own "YYYY-MM-DD"; typed texts are bound.
      wchar_t sql[256];
      // The temporaries behind c_str() live until this call ends, so the pointers must not be kept
      // in variables beforehand.
      std::swprintf(sql, 256,
                    L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                    L"Comments,IsFull) values (%d,'%ls',%d,?,%ls,%ls,%ls,?,%d);",
                    m_carId, FromUtf8(fill.date).c_str(), fill.odometer,
                    FormatFixed(fill.price, 2).c_str(), FormatFixed(fill.litres, 3).c_str(),
                    FormatFixed(fill.cost, 2).c_str(), fill.isFull ? 1 : 0);
      if (!transaction.Execute(sql, {FromUtf8(fill.fuelInfo), FromUtf8(fill.comments)}))
        return false;
    }
    return true;
  });
}

std::wstring ImportPreviewText(const FuelImportPlan& plan) {
  std::wstring text = L"可添加 " + std::to_wstring(plan.rows.size()) + L" 条加油记录，" +
                      std::to_wstring(plan.duplicates) + L" 条与已有记录重复（日期和里程相同），将跳过。";
  if (plan.refused.empty()) return text + L"\n\n确定导入吗？";
  text += L"\n\n以下 " + std::to_wstring(plan.refused.size()) + L" 行无法导入：";
  // With 18 refused lines, 15 are listed and the closing line counts the other 3.
  for (std::size_t i = 0; i < plan.refused.size() && i < kListedRefusals; ++i)
    text += L"\n第" + std::to_wstring(plan.refused[i].line) + L"行：" + plan.refused[i].reason;
  if (plan.refused.size() > kListedRefusals)
    text += L"\n……另有 " + std::to_wstring(plan.refused.size() - kListedRefusals) + L" 行";
  return text + L"\n\n文件没有导入，什么也没有改变。请改正这些行后再导入。";
}

bool RunFuelImport(HWND owner, CCarDatabase& database, int carId, ImportFilePicker pickFile) {
  const std::wstring path = pickFile ? pickFile(owner) : PickCsvFile(owner);
  if (path.empty()) return false;
  CFuelImporter importer(database, carId);
  // The plan shown is the plan stored; the file is not read a second time, so a change to it
  // meanwhile has no effect.
  const FuelImportPlan plan = importer.Plan(path);
  if (!plan.fileError.empty()) {
    ShowMessage(owner, plan.fileError + L"\n什么也没有改变。", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!plan.refused.empty()) {
    ShowMessage(owner, ImportPreviewText(plan), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (plan.rows.empty()) {
    ShowMessage(owner,
                L"没有新的加油记录：" + std::to_wstring(plan.duplicates) +
                    L" 条都与已有记录重复，什么也没有改变。",
                MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (ShowMessage(owner, ImportPreviewText(plan), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (!importer.Store(plan)) return false;  // the database layer has shown why
  ShowMessage(owner, L"已导入 " + std::to_wstring(plan.rows.size()) + L" 条加油记录。",
              MB_OK | MB_ICONINFORMATION);
  return true;
}
