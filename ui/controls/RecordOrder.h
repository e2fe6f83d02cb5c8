#pragma once
// The order of the record list when the user clicks a column caption. The
// texts are compared as stored (GBK bytes) after cutting them at their first
// ".": a longer text sorts after a shorter one, equally long texts byte by
// byte. Whole numbers then sort by value, decimals by their integer part only
// (12.9 and 12.1 are equal), the program's dates by day, other texts by
// length first.
#include <string>

// Negative, zero or positive; descending negates the ascending result.
int CompareRows(const std::string& a, const std::string& b, bool ascending);
