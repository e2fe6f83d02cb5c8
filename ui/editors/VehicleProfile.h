#pragma once
// What the vehicle profile sheet computes and stores, without a window: the
// columns of a VehicleInfo row with the form each value takes in the insert
// and the update, the loan payment, the purchase total and the picture name.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/BoundStatement.h"

// How a column's value reaches the statement.
enum class ColumnForm {
  Text,     // the page's text, bound as a parameter
  Integer,  // read as a whole number, written into the statement
  Money,    // read as a number, written "%.2f" in quotes
  Rate,     // read as a number, written in quotes with every digit kept
  Date,     // "2006-07-15" in quotes (DateText), empty when no day
  Empty,    // always an empty text
};

struct VehicleColumn {
  const wchar_t* name;
  ColumnForm form;
};

// The columns the sheet writes, in statement order (the insert's 71; the
// update leaves out StartOdometer and UserID).
const std::vector<VehicleColumn>& VehicleColumns();

// One text per column, as the pages hold them; dates as "YYYY-MM-DD".
using VehicleRecord = std::map<std::wstring, std::wstring>;

BoundStatement VehicleInsert(const VehicleRecord& record, int userId);
BoundStatement VehicleUpdate(const VehicleRecord& record, int carId);

// Applies the rules of a save to the texts the pages gave: the maker loses
// its blanks, a new car starts at its current odometer, a changed car bought
// without a purchase reading takes the current one.
void PrepareForSave(VehicleRecord& record, bool newVehicle);

// Every blank (space, tab) and line break removed; a field of blanks only is empty.
std::wstring RemoveBlanks(const std::wstring& text);

// Page texts are read as numbers with LeadingNumber (RecordRules.h): the
// leading decimal number, 0 when there is none (also for "inf", "nan" and overflow).
// The leading whole number (the digits before any decimal point), kept
// within the range of int.
int ReadInteger(const std::wstring& text);

std::wstring MoneyText(double value);  // "%.2f"
std::wstring RateText(double value);   // as few digits as give the number back

// The loan's monthly payment, "%0.2f": (rate + 1) x amount / term / 12.
// Nothing for a term that is empty, not a number or not above 0.
std::optional<std::wstring> MonthlyPayment(const std::wstring& amount, const std::wstring& term,
                                           const std::wstring& rate);

// Price, fee and tax, each taken as its whole number, added.
std::wstring PurchaseTotal(const std::wstring& price, const std::wstring& fee,
                           const std::wstring& tax);

// The name a car's imported picture takes in Img: car 7 and "JPG" give
// "Kaldo0007.JPG".
std::wstring PictureFileName(int carId, const std::wstring& extension);
// The extension of a path's file name, without the dot; "" when it has none.
std::wstring PictureExtension(const std::wstring& path);
// The file name of a path.
std::wstring PathFileName(const std::wstring& path);

// The default picture of a car without one.
constexpr const wchar_t* kDefaultCarPicture = L"car.jpg";
