#include <gtest/gtest.h>

#include "win/Format.h"
#include "win/NumberText.h"

TEST(FormatText, AStatementIsNeverCutShort) {
  // The fuel update with money 1e308, litres -1e308 and price -1e302 is
  // longer than 1,024 characters; cut, it lost its where clause.
  std::wstring price = FormatFixed(-1e302, 2);
  std::wstring amount = FormatFixed(-1e308, 3);
  std::wstring cost = FormatFixed(1e308, 2);
  std::wstring sql = FormatText(
      L"update FuelLog set Date='%ls',Odometer=%d,FuelInfo=?,Price=%ls,Amount=%ls,Cost=%ls,"
      L"Comments=? where ID=%d;",
      L"2006-07-15", 0, price.c_str(), amount.c_str(), cost.c_str(), 1234567);
  EXPECT_GT(sql.size(), 1024u);
  const std::wstring tail = L" where ID=1234567;";
  EXPECT_EQ(sql.substr(sql.size() - tail.size()), tail);
  EXPECT_EQ(FormatText(L"%ls", std::wstring(100000, L'x').c_str()).size(), 100000u);
}

TEST(FormatText, TextsAroundTheFirstRoomComeBackWhole) {
  // The first try has room for 1,023 characters; the texts on either side
  // of it, and far past it, come back whole with their last character.
  for (std::size_t length : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 4095u, 4096u, 70000u}) {
    std::wstring body(length, L'a');
    if (length > 0) body.back() = L'z';
    std::wstring text = FormatText(L"%ls;%d", body.c_str(), 7);
    EXPECT_EQ(text, body + L";7") << length << " characters";
  }
}
