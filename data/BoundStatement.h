#pragma once
// One statement whose "?" marks take the user's texts as bound parameters.
#include <string>
#include <vector>

struct BoundStatement {
  std::wstring sql;
  std::vector<std::wstring> parameters;
};
