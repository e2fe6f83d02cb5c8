// The profile sheet's arithmetic and statements, without a window.
#include <gtest/gtest.h>

#include <set>

#include "ui/editors/RecordRules.h"
#include "ui/editors/VehicleProfile.h"
#include "win/Text.h"

namespace {
// Texts are compared as UTF-8 so that a failed expectation prints readable characters next to the
// case name.
std::string Utf8(const std::wstring& text) { return ToUtf8(text); }
}  // namespace

// The rate is added once to the plain monthly share, not compounded per year: 120000 over 5 years
// is 120000 / 60 = 2000, and 2000 * 1.05 gives 2100.00. With 0.049 it is 2098.00.
TEST(MonthlyPayment, RateOnTopOfTheMonthlyShareAndNothingWithoutATerm) {
  struct Case {
    const char* name;
    const wchar_t *amount, *term, *rate;
    // nullopt stands for "no payment can be computed", which differs from a computed payment of
    // 0.00 for an empty amount.
    std::optional<std::wstring> payment;
  };
  const Case cases[] = {
      {"five years at 5 %", L"120000", L"5", L"0.05", L"2100.00"},
      {"no interest", L"120000", L"5", L"0", L"2000.00"},
      {"empty rate counts 0", L"120000", L"5", L"", L"2000.00"},
      {"blanks inside amount and term", L"120 000", L" 5 ", L"0.05", L"2100.00"},
      {"rate with three digits", L"120000", L"5", L"0.049", L"2098.00"},
      {"empty amount counts 0", L"", L"5", L"0.05", L"0.00"},
      {"empty term: no division by zero", L"120000", L"", L"0.05", std::nullopt},
      {"zero term", L"120000", L"0", L"0.05", std::nullopt},
      {"negative term", L"120000", L"-2", L"0.05", std::nullopt},
      {"term that is no number", L"120000", L"abc", L"0.05", std::nullopt},
      {"both empty", L"", L"", L"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::wstring> payment = MonthlyPayment(c.amount, c.term, c.rate);
    EXPECT_EQ(payment.has_value(), c.payment.has_value()) << c.name;
    // A mismatch in presence is already reported above; this guard keeps the comparison from
    // dereferencing an empty optional.
    if (payment && c.payment) {
      EXPECT_EQ(Utf8(*payment), Utf8(*c.payment)) << c.name;
    }
  }
}

// Each part loses its fraction before the addition. Three times 0.99 is 2.97, so cutting only the
// sum would give 2, while the expected total is 0. The sum must also hold 4000000000, beyond a
// 32-bit int.
TEST(PurchaseTotal, WholeNumbersOfPriceFeeAndTaxAdded) {
  struct Case {
    const char* name;
    const wchar_t *price, *fee, *tax, *total;
  };
  const Case cases[] = {
      {"loaded values", L"150000.50", L"2000", L"12000", L"164000"},
      {"fractions are cut, not rounded", L"0.99", L"0.99", L"0.99", L"0"},
      {"empty parts count 0", L"", L"2000.00", L"", L"2000"},
      {"no int overflow", L"2000000000", L"2000000000", L"0", L"4000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(PurchaseTotal(c.price, c.fee, c.tax)), Utf8(c.total)) << c.name;
}

// One text goes through three readings: as money with two decimals, as a rate with its digits
// kept, and as an integer. Text without a leading number counts as 0 in each of them.
TEST(ProfileNumbers, PageTextsReadAsTheStoredValuesExpect) {
  struct Case {
    const char* name;
    const wchar_t* text;
    const wchar_t* money;  // "%.2f"
    const wchar_t* rate;   // every digit kept
    int integer;
  };
  // ReadInteger does not go through the double. For 1e999 it stops at the 'e' and yields 1, while
  // LeadingNumber rejects the value and yields 0. A number beyond int is held at 2147483647, and
  // -3.5 is cut toward zero to -3.
  const Case cases[] = {
      {"plain", L"150000.5", L"150000.50", L"150000.5", 150000},
      {"rate of 4.9 %", L"0.049", L"0.05", L"0.049", 0},
      {"empty", L"", L"0.00", L"0", 0},
      {"leading number of a word", L"12abc", L"12.00", L"12", 12},
      {"no number", L"abc", L"0.00", L"0", 0},
      {"infinity is no number", L"inf", L"0.00", L"0", 0},
      {"nan is no number", L"nan", L"0.00", L"0", 0},
      {"too large for a double", L"1e999", L"0.00", L"0", 1},
      {"too large for an int", L"99999999999", L"99999999999.00", L"99999999999", 2147483647},
      {"negative", L"-3.5", L"-3.50", L"-3.5", -3},
      {"a round number without an exponent", L"10", L"10.00", L"10", 10},
      {"a round thousand", L"3000", L"3000.00", L"3000", 3000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(MoneyText(LeadingNumber(c.text))), Utf8(c.money)) << c.name;
    EXPECT_EQ(Utf8(RateText(LeadingNumber(c.text))), Utf8(c.rate)) << c.name;
    EXPECT_EQ(ReadInteger(c.text), c.integer) << c.name;
  }
}

// The three zeros are a fixed part of the name, not padding to a width: car 7 gives Kaldo0007 and
// car 12 gives Kaldo00012. The extension keeps the case it had in the chosen path.
TEST(PictureName, CarIdAndTheChosenExtension) {
  struct Case {
    const char* name;
    int carId;
    const wchar_t* path;
    const wchar_t* extension;
    const wchar_t* file;
  };
  const Case cases[] = {
      {"car 7, upper-case extension", 7, L"D:\\photos\\a.JPG", L"JPG", L"Kaldo0007.JPG"},
      {"car 12", 12, L"C:\\a.b\\car.gif", L"gif", L"Kaldo00012.gif"},
      {"dot only in the folder: no extension, nothing to import", 3, L"C:\\pics.old\\car", L"",
       L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(PictureExtension(c.path)), Utf8(c.extension)) << c.name;
    // Without an extension there is no picture to import, so no file name is expected for that
    // case.
    if (*c.extension) {
      EXPECT_EQ(Utf8(PictureFileName(c.carId, PictureExtension(c.path))), Utf8(c.file)) << c.name;
    }
  }
}

// Text columns travel as bound parameters, while the other forms are written into the SQL itself.
// Filling all columns with SQL fragments shows that neither way lets typed text through.
TEST(VehicleStatements, InsertNamesTheColumnsInOrderAndBindsEveryUserText) {
  VehicleRecord record;
  for (const VehicleColumn& column : VehicleColumns())
    record[column.name] = L"x'); drop table VehicleInfo; --";
  // A date ends up as a quoted literal in the statement, so one column needs a real date for the
  // check on '2006-07-15' below.
  record[L"PurchaseDate"] = L"2006-07-15";
  BoundStatement insert = VehicleInsert(record, 3);
  std::wstring names;
  std::size_t texts = 0;
  for (const VehicleColumn& column : VehicleColumns()) {
    names += (names.empty() ? L"" : L",") + std::wstring(column.name);
    if (column.form == ColumnForm::Text) ++texts;
  }
  EXPECT_EQ(VehicleColumns().size(), 71u) << "the insert writes 71 columns";
  // Comparing the whole head of the statement pins the order of the columns too, which must match
  // the order of the values.
  EXPECT_EQ(Utf8(insert.sql.substr(0, insert.sql.find(L" values"))),
            Utf8(L"insert into VehicleInfo (" + names + L")"));
  EXPECT_EQ(insert.parameters.size(), texts);
  EXPECT_EQ(insert.sql.find(L"drop table"), std::wstring::npos) << "typed text reached the SQL";
  EXPECT_NE(insert.sql.find(L"'2006-07-15'"), std::wstring::npos);
  EXPECT_NE(insert.sql.find(L",3);"), std::wstring::npos) << "UserID closes the values";

  BoundStatement update = VehicleUpdate(record, 7);
  // The reading a car started with and its owner are fixed at the insert, so a change must leave
  // both alone: 71 - 2 = 69 columns.
  EXPECT_EQ(update.sql.find(L"StartOdometer"), std::wstring::npos);
  EXPECT_EQ(update.sql.find(L"UserID"), std::wstring::npos);
  EXPECT_NE(update.sql.find(L" where ID=7;"), std::wstring::npos);
  EXPECT_EQ(update.parameters.size(), texts);
  EXPECT_EQ(update.sql.find(L"drop table"), std::wstring::npos);
  std::set<std::wstring> assigned;
  // Each round takes the name up to '=' and then jumps past the next comma. This works because the
  // values used here contain neither a comma nor an '='. The set counts a name that is assigned
  // twice just once.
  for (std::size_t at = update.sql.find(L"set ") + 4; at < update.sql.find(L" where");) {
    std::size_t end = update.sql.find(L'=', at);
    assigned.insert(update.sql.substr(at, end - at));
    at = update.sql.find(L',', end);
    if (at == std::wstring::npos) break;
    ++at;
  }
  EXPECT_EQ(assigned.size(), 69u) << "the update rewrites 69 columns";
}

// PrepareForSave changes the record in place. A new car starts at its current reading; a changed
// car bought without a reading takes the current one instead, here 5000.
TEST(VehicleStatements, SaveRulesForMakerAndOdometers) {
  struct Case {
    const char* name;
    bool newVehicle;
    const wchar_t *maker, *odometer, *purchaseOdometer;
    const wchar_t *storedMaker, *start, *purchase;
  };
  const Case cases[] = {
      {"new car: maker loses its blanks, starts at its odometer", true, L"Great Wall", L"1200", L"",
       L"GreatWall", L"1200", L"0"},
      {"new car keeps its purchase reading", true, L"BMW", L"1200", L"35", L"BMW", L"1200", L"35"},
      {"changed car bought without a reading takes the current one", false, L"BMW", L"5000", L"",
       L"BMW", L"", L"5000"},
      {"changed car with a reading keeps it", false, L"BMW", L"5000", L"12", L"BMW", L"", L"12"},
      {"line feeds go too", true, L"Great\r\nWall", L"", L"", L"GreatWall", L"0", L"0"},
  };
  for (const Case& c : cases) {
    VehicleRecord record{{L"Maker", c.maker},
                         {L"Model", L"A 6"},
                         {L"CurrentOdometer", c.odometer},
                         {L"PurchaseOdometer", c.purchaseOdometer}};
    PrepareForSave(record, c.newVehicle);
    EXPECT_EQ(Utf8(record[L"Maker"]), Utf8(c.storedMaker)) << c.name;
    // Only the maker loses its blanks; the model keeps the one typed inside it.
    EXPECT_EQ(Utf8(record[L"Model"]), "A 6") << c.name;
    // A changed car expects an empty text here: no start reading was put into the record.
    EXPECT_EQ(Utf8(record[L"StartOdometer"]), Utf8(c.start)) << c.name;
    // Compared as numbers, because an empty purchase reading and "0" mean the same.
    EXPECT_EQ(ReadInteger(record[L"PurchaseOdometer"]), ReadInteger(c.purchase)) << c.name;
  }
}
