#pragma once
// Numbers as forms and settings show and read them. No windows.h: the rules
// read and test on their own.
#include <string>

// Blanks and tabs removed from both ends.
std::wstring TrimBlanks(const std::wstring& text);

// A number with this many significant digits, as "%.*g" writes it.
std::wstring FormatSignificant(double value, int digits);
// A number with this many decimals, as "%.*f" writes it (money "%.2f", fuel
// quantities "%.3f"). Sized to the number: a huge sum has hundreds of digits.
std::wstring FormatFixed(double value, int decimals);
// The shortest text that reads back as the same number: 0.175 stays 0.175
// where "%.2f" would store 0.18.
std::wstring FormatShortest(double value);
// How numbers are shown in forms: 15 significant digits, 6 for single precision.
std::wstring FormatDouble(double value);
std::wstring FormatFloat(float value);

// A double as a float, kept within the float range (NaN gives 0).
float ClampedFloat(double value);

// Whole-text number parsing as forms do it: blanks around are allowed, nothing
// else. A number too large for a double is no number.
bool ParseFormDouble(const std::wstring& text, double& value);
bool ParseFormInt(const std::wstring& text, int& value);

// A stored cell's number as atof reads it (0 for none). A plain decimal, the
// form every stored number has, is read without the C library, which is
// several times slower at it; the same number, rounded as exactly.
double CellNumber(const char* cell);

// The integer value of the leading digits of a settings value: "10" is 10,
// "abc" and "" are 0; beyond the int range it stays at the nearest limit.
int ProfileInt(const std::wstring& value);
