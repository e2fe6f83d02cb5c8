/*
 * Turns a vehicle record, a map from column names to text, into statements for VehicleInfo, and
 * holds conversions used around it. VehicleColumns is the one table behind both statements: a
 * column's form decides whether Value writes it as a literal made here or as a question mark with
 * a bound parameter. PrepareForSave has to run before either builder, since it settles the
 * odometer readings they store. The other public functions work on their arguments alone: numbers,
 * a payment, a total and picture file names.
 */
#include "ui/editors/VehicleProfile.h"

#include "ui/editors/RecordRules.h"
#include "win/Date.h"
#include "win/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>

namespace {

using F = ColumnForm;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring Number(long long value) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%lld", value);
  return text;
}

// Does not double quotes inside the text, so it is meant for text made here from numbers and
// dates; typed text goes through a parameter instead.
std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// A column absent from the record reads as empty, so a statement can be built from a partly filled
// record.
std::wstring Field(const VehicleRecord& record, const wchar_t* column) {
  auto found = record.find(column);
  return found == record.end() ? std::wstring() : found->second;
}

// Only program-made text goes into the statement itself: numbers written
// here and dates taken apart and written again.
std::wstring Value(const VehicleRecord& record, const VehicleColumn& column,
                   std::vector<std::wstring>& parameters) {
  std::wstring text = Field(record, column.name);
  switch (column.form) {
    case F::Integer:
      return Number(ReadInteger(text));
    case F::Money:
      return Quoted(MoneyText(LeadingNumber(text)));
    case F::Rate:
      return Quoted(RateText(LeadingNumber(text)));
    case F::Date: {
      // A date that cannot be parsed, or has anything after it, is stored as an empty string.
      std::optional<CalendarDate> date = ParseDate(text, DateTail::Refused);
      return Quoted(date ? DateText(*date) : std::wstring());
    }
    case F::Empty:
      return L"''";
    case F::Text:
      break;
  }
  // Appended in the order the question marks are written, which is what pairs each parameter with
  // its column.
  parameters.push_back(text);
  return L"?";
}

// The starting odometer and the owning user are written by the insert and left alone by updates.
bool OnUpdate(const VehicleColumn& column) {
  return std::wcscmp(column.name, L"StartOdometer") != 0 &&
         std::wcscmp(column.name, L"UserID") != 0;
}

}  // namespace

const std::vector<VehicleColumn>& VehicleColumns() {
  // Each name has to match a column of VehicleInfo, and the record uses the same names as keys.
  // Adding a line here puts the column into the insert and, unless OnUpdate excludes it, into the
  // update.
  static const std::vector<VehicleColumn> columns = {
      {L"Maker", F::Text},
      {L"Model", F::Text},
      {L"VIN", F::Text},
      {L"Style", F::Text},
      {L"ReleaseYear", F::Text},
      {L"TagNumber", F::Text},
      {L"StartOdometer", F::Integer},
      {L"CurrentOdometer", F::Integer},
      {L"BasicComments", F::Text},
      {L"PaintCode", F::Text},
      {L"PaintColor", F::Text},
      {L"InteriorCode", F::Text},
      {L"InteriorColor", F::Text},
      {L"IgnitionKeyCode", F::Text},
      {L"DoorKey", F::Text},
      {L"CarImage", F::Text},
      {L"BodyComments", F::Text},
      {L"EngineCode", F::Text},
      {L"EngineSN", F::Text},
      {L"Displacement", F::Text},
      {L"BlockConfig", F::Text},
      {L"Cylinder", F::Text},
      {L"BHP", F::Text},
      {L"Torque", F::Text},
      {L"FuelSystem", F::Text},
      {L"Aspiration", F::Text},
      {L"MaxSpeed", F::Text},
      {L"EngineComments", F::Text},
      {L"TransType", F::Text},
      {L"TransCode", F::Text},
      {L"DriveRatio", F::Text},
      {L"WheelFrontSize", F::Text},
      {L"WheelRearSize", F::Text},
      {L"WheelLockCode", F::Empty},
      {L"TireFrontSize", F::Text},
      {L"TireRearSize", F::Text},
      {L"FrontPressure", F::Text},
      {L"RearPressure", F::Text},
      {L"DrivetrainComments", F::Text},
      {L"PurchaseDate", F::Date},
      {L"PurchaseOdometer", F::Integer},
      {L"PurchasePrice", F::Money},
      {L"PurchaseAdditionalFee", F::Money},
      {L"PurchaseTax", F::Money},
      {L"PurchaseWarranty", F::Empty},
      {L"PurchasedFrom", F::Text},
      {L"PurchasePhone", F::Text},
      {L"PurchaseAddress", F::Text},
      {L"SalesPerson", F::Text},
      {L"SalesPhone", F::Text},
      {L"PurchaseComments", F::Text},
      {L"AmountBorrowed", F::Money},
      {L"LoanDate", F::Date},
      {L"InterestRate", F::Rate},
      {L"TermInYears", F::Integer},
      {L"MonthlyPayment", F::Money},
      {L"LenderName", F::Text},
      {L"LenderAddress", F::Text},
      {L"LenderPhone", F::Text},
      {L"LoanComments", F::Text},
      {L"PolicyNo", F::Text},
      {L"Premium", F::Money},
      {L"InsuranceStartDate", F::Date},
      {L"InsuranceExpiredDate", F::Date},
      {L"InsuranceCompany", F::Text},
      {L"InsuranceAddress", F::Text},
      {L"InsurancePhone", F::Text},
      {L"InsuranceAgent", F::Text},
      {L"InsuranceAgentPhone", F::Text},
      {L"InsuranceComments", F::Text},
      {L"UserID", F::Integer},
  };
  return columns;
}

BoundStatement VehicleInsert(const VehicleRecord& record, int userId) {
  // Works on a copy, so the caller's record does not gain a UserID entry.
  VehicleRecord withUser = record;
  withUser[L"UserID"] = Number(userId);
  BoundStatement statement;
  std::wstring names;
  std::wstring values;
  for (const VehicleColumn& column : VehicleColumns()) {
    if (!names.empty()) {
      names += L",";
      values += L",";
    }
    // Names and values grow together, so the two lists stay aligned: Maker, Model and
    // StartOdometer give "Maker,Model,StartOdometer" and, for a reading of 500, "?,?,500".
    names += column.name;
    values += Value(withUser, column, statement.parameters);
  }
  statement.sql = L"insert into VehicleInfo (" + names + L") values (" + values + L");";
  return statement;
}

BoundStatement VehicleUpdate(const VehicleRecord& record, int carId) {
  BoundStatement statement;
  std::wstring assignments;
  for (const VehicleColumn& column : VehicleColumns()) {
    if (!OnUpdate(column)) continue;
    if (!assignments.empty()) assignments += L",";
    // The column has to be tested before this call: Value may push a parameter, and a skipped
    // column must not leave one behind.
    assignments += std::wstring(column.name) + L"=" + Value(record, column, statement.parameters);
  }
  statement.sql = L"update VehicleInfo set " + assignments + L" where ID=" + Number(carId) + L";";
  return statement;
}

// Normalises the odometer columns in place. For a new vehicle the current reading also becomes the
// starting one. For an existing one, a purchase reading that is empty or below 1 takes the current
// reading: "42000 km" and "" give 42000 for both.
void PrepareForSave(VehicleRecord& record, bool newVehicle) {
  record[L"Maker"] = RemoveBlanks(record[L"Maker"]);
  int odometer = ReadInteger(record[L"CurrentOdometer"]);
  record[L"CurrentOdometer"] = Number(odometer);
  if (newVehicle) {
    record[L"StartOdometer"] = Number(odometer);
  } else if (ReadInteger(record[L"PurchaseOdometer"]) < 1) {
    record[L"PurchaseOdometer"] = Number(odometer);
  }
}

// Removes blanks inside the text as well as around it: " A 4 " becomes "A4".
std::wstring RemoveBlanks(const std::wstring& text) {
  std::wstring kept;
  for (wchar_t c : text)
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') kept += c;
  return kept;
}

// Reads the leading whole number: "12.5" gives 12, an empty or non-numeric text 0. A number beyond
// the range of int becomes the nearest limit instead of wrapping.
int ReadInteger(const std::wstring& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  long long value = 0;
  constexpr long long kLimit = std::numeric_limits<int>::max();
  for (; at < text.size() && IsDigit(text[at]); ++at)
    value = std::min(kLimit + 1, value * 10 + (text[at] - L'0'));
  if (negative) return static_cast<int>(std::max(-value, -kLimit - 1));
  return static_cast<int>(std::min(value, kLimit));
}

std::wstring MoneyText(double value) { return FormatFixed(value, 2); }

std::wstring RateText(double value) { return FormatShortest(value); }

std::optional<std::wstring> MonthlyPayment(const std::wstring& amount, const std::wstring& term,
                                           const std::wstring& rate) {
  double years = LeadingNumber(RemoveBlanks(term));
  // An empty, zero or negative term gives no payment, which also keeps the division below from
  // dividing by zero.
  if (!(years > 0)) return std::nullopt;
  // An amount of "36 000" over "3" years is 1000 a month; with a rate of "0.05" that is multiplied
  // by 1.05, giving "1050.00".
  double payment = (LeadingNumber(rate) + 1) * (LeadingNumber(RemoveBlanks(amount)) / years / 12);
  // A minute term such as "1e-320" would make the quotient infinite.
  if (!std::isfinite(payment)) return std::nullopt;
  return FormatFixed(payment, 2);
}

std::wstring PurchaseTotal(const std::wstring& price, const std::wstring& fee,
                           const std::wstring& tax) {
  long long total = 0;
  // Summed as long long because three parts at the int limit come to 6442450941.
  for (const std::wstring* part : {&price, &fee, &tax}) total += ReadInteger(*part);
  return Number(total);
}

std::wstring PictureFileName(int carId, const std::wstring& extension) {
  // Car 12 with extension "jpg" gives "Kaldo00012.jpg". The zeros are a fixed prefix, not padding
  // to a width.
  return L"Kaldo000" + Number(carId) + L"." + extension;
}

std::wstring PathFileName(const std::wstring& path) {
  // The colon covers a path such as "D:car.jpg"; a path that ends in a separator gives an empty
  // name.
  std::size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring PictureExtension(const std::wstring& path) {
  // The folder part is dropped first, so a dot in a folder name is not taken for an extension:
  // "D:\my.pics\car" gives an empty one.
  std::wstring name = PathFileName(path);
  std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

