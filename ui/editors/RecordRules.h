#pragma once
// The record editors' arithmetic and texts that need no window: the fuel
// figures kept consistent while the user types, odometer readings and the
// reminder editor's pick-list entries.
#include <string>

#include "win/NumberText.h"  // FormatFixed: money and quantities as stored

// The highest odometer reading a form accepts: the main window shows six
// odometer wheels, and the reminder editor takes kilometres up to it.
constexpr int kMaxOdometer = 999999;

// The longest leading decimal number of a text ("12.5元" gives 12.5); an
// empty or non-numeric text gives 0.
double LeadingNumber(const std::wstring& text);

// The text of an odometer box as a reading: an empty or non-numeric text is
// 0. False when the reading does not fit 0..kMaxOdometer.
bool ParseReading(const std::wstring& text, int& reading);

// Money paid, litres and price per litre of one fill-up.
struct FuelFigures {
  double money = 0;
  double amount = 0;
  double price = 0;
};
enum class FuelField { None, Money, Amount, Price };

// Derives the missing figure from the other two after the user changed one:
// with a price, the amount from the money (or the money from the amount while
// no money is given); without a price, the price from money and amount.
// Returns the figure it changed.
FuelField RecomputeFuel(FuelFigures& figures);

// The largest money, litres or price per litre a fill-up stores, as for the
// other money fields; litres are computed and stored with three decimals.
constexpr double kMaxFuelFigure = 1000000000;
constexpr int kFuelAmountDecimals = 3;
// The first figure a fuel form must not store: below 0 or above
// kMaxFuelFigure; None when all three fit. (Money must also be above 0,
// which the form asks for with its own warning.)
FuelField UnfitFuelFigure(const FuelFigures& figures);


// A Category row as the reminder editor offers it: the kind's Chinese word
// (or the code itself), "-", the description.
std::wstring CategoryEntryText(const std::wstring& categoryCode, const std::wstring& description);
