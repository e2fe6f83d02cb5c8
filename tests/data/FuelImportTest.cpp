/*
 * Runs CSV texts through PlanFuelImport and checks the plan it returns, without a database. A file
 * that cannot be used yields one fileError. Otherwise its lines end up as accepted rows, as
 * refusals with line number and reason, or in the count of duplicates. The stored fill-ups and the
 * GBK measuring function are passed in.
 */
#include <gtest/gtest.h>

#include "data/FuelImport.h"
#include "win/Text.h"

namespace {
// What GBK cannot carry does not come back from it.
std::optional<std::size_t> GbkBytes(const std::string& utf8) {
  std::wstring text = FromUtf8(utf8);
  std::string gbk = ToGbk(text);
  if (FromGbk(gbk) != text) return std::nullopt;
  return gbk.size();
}

FuelImportPlan Plan(const std::string& text, const std::vector<StoredFillUpKey>& stored = {}) {
  return PlanFuelImport(text, stored, GbkBytes);
}

const char kHeader[] = "日期,里程表,油量,单价,金额,燃油信息,备注,加满\r\n";
}  // namespace

TEST(FuelImportTest, ReadsTheUsualColumnsInAnyOrder) {
  // The header shuffles the columns, pads one name with spaces and uses the short names. Of
  // litres, price and money, any one may be blank and is worked out from the other two: 40 x 7.00
  // = 280, 210 / 7.00 = 30, 210 / 30 = 7.00.
  FuelImportPlan plan = Plan(
      "金额, 升 ,日期,单价,里程\r\n"
      "300.00,40,2026/3/1,7.50,12000\r\n"
      ",40,2026-03-10,7.00,12500\r\n"   // money from litres and price
      "210,,2026-03-20,7.00,13000\r\n"   // litres from money and price
      "210,30,2026-03-30,,13400\r\n");   // price from money and litres
  ASSERT_TRUE(plan.fileError.empty());
  ASSERT_EQ(plan.rows.size(), 4u);
  EXPECT_TRUE(plan.refused.empty());
  EXPECT_EQ(plan.rows[0].date, "2026-03-01");
  EXPECT_EQ(plan.rows[0].odometer, 12000);
  EXPECT_DOUBLE_EQ(plan.rows[1].cost, 280.0);
  EXPECT_DOUBLE_EQ(plan.rows[2].litres, 30.0);
  EXPECT_DOUBLE_EQ(plan.rows[3].price, 7.0);
  EXPECT_TRUE(plan.rows[3].isFull) << "a file without 加满 fills the tank";
}

TEST(FuelImportTest, RefusesBadLinesWithTheirNumberAndReason) {
  struct Case {
    const char* name;
    std::string line;
    const wchar_t* reason;  // nullptr: accepted
  };
  // The limit on fuel info counts GBK bytes: the long text has 28 Chinese characters, so 56 bytes
  // against 50. The "no money" line has 0 litres and a blank money cell, so price times litres
  // gives nothing above 0.
  const Case cases[] = {
      {"good", "2026-03-01,12000,40,7.50,300.00,92#,\"早上, 加满\",是", nullptr},
      {"partial fill", "2026-03-02,12100,10,7.50,75.00,,,否", nullptr},
      {"no such day", "2026-02-30,12000,40,7.50,300.00,,,是", L"日期不对（应为 年-月-日）"},
      {"date in words", "三月一日,12000,40,7.50,300.00,,,是", L"日期不对（应为 年-月-日）"},
      {"negative reading", "2026-03-03,-5,40,7.50,300.00,,,是", L"里程不对（应为整数公里）"},
      {"no reading", "2026-03-03,,40,7.50,300.00,,,是", L"里程不对（应为整数公里）"},
      {"thousands separator", "2026-03-04,12000,40,7.50,\"1,300.00\",,,是",
       L"升、单价或金额不是数字"},
      {"no money", "2026-03-05,12000,0,7.50,,,,是", L"金额须大于0"},
      {"too few columns", "2026-03-06,12000,40,7.50", L"列数与第一行不同"},
      {"stray quote", "2026-03-07,12\"000,40,7.50,300,,,是", L"引号用得不对"},
      {"full in words", "2026-03-08,12000,40,7.50,300,,,满", L"加满 应为 是 或 否"},
      {"text GBK cannot carry", "2026-03-09,12000,40,7.50,300,,加油😀,是",
       L"含有无法保存的文字（GBK 中没有的字符）"},
      {"fuel info over 50 bytes",
       "2026-03-10,12000,40,7.50,300,中国石化中国石化中国石化中国石化中国石化中国石化中国石化,,是",
       L"燃油信息超过50个字节"},
  };
  for (const Case& c : cases) {
    FuelImportPlan plan = Plan(std::string(kHeader) + c.line + "\r\n");
    ASSERT_TRUE(plan.fileError.empty()) << c.name;
    if (!c.reason) {
      EXPECT_EQ(plan.rows.size(), 1u) << c.name;
      EXPECT_TRUE(plan.refused.empty()) << c.name;
      continue;
    }
    EXPECT_TRUE(plan.rows.empty()) << c.name;
    ASSERT_EQ(plan.refused.size(), 1u) << c.name;
    EXPECT_EQ(plan.refused[0].line, 2) << c.name;
    EXPECT_EQ(plan.refused[0].reason, c.reason) << c.name;
  }
  // Relies on the "good" case staying first in the table. Its quoted comment holds a comma, which
  // must not split the field.
  FuelImportPlan good = Plan(std::string(kHeader) + cases[0].line + "\r\n");
  ASSERT_EQ(good.rows.size(), 1u);
  EXPECT_EQ(good.rows[0].comments, "早上, 加满");
  EXPECT_EQ(good.rows[0].fuelInfo, "92#");
}

TEST(FuelImportTest, SkipsWhatIsStoredAlreadyOrTwiceInTheFile) {
  FuelImportPlan plan = Plan(std::string(kHeader) +
                                 "2026-03-01,12000,40,7.50,300,,,是\r\n"
                                 "2026-03-01,12000,40,7.50,300,,,是\r\n"  // twice in the file
                                 "2026-03-10,12500,40,7.50,300,,,是\r\n"  // stored
                                 "2026-03-10,12600,40,7.50,300,,,是\r\n",  // same day, new reading
                             {{"2026-03-10", 12500}});
  // Date and reading together make a fill-up the same. The first line and the one with 12600 are
  // kept. The repeated line and the stored 12500 are the two duplicates.
  EXPECT_EQ(plan.rows.size(), 2u);
  EXPECT_EQ(plan.duplicates, 2);
}

TEST(FuelImportTest, AnUnreadableFileIsOneMessage) {
  struct Case {
    const char* name;
    std::string text;
    const wchar_t* message;
  } const cases[] = {
      {"empty", "", L"文件是空的，没有可导入的加油记录。"},
      {"only the header", kHeader, L"文件是空的，没有可导入的加油记录。"},
      {"not a fuel file", "名称,电话\r\n壳牌,123\r\n",
       L"无法识别这个文件：第一行须有列名 日期、里程(或里程表)、升(或油量)、单价、金额。"},
      {"cut inside a quote", std::string(kHeader) + "2026-03-01,12000,40,7.50,300,\"92#",
       L"文件已损坏：第2行的引号没有结束。"},
  };
  for (const Case& c : cases) {
    FuelImportPlan plan = Plan(c.text);
    EXPECT_EQ(plan.fileError, c.message) << c.name;
    // A file error stands alone: no row is offered for import beside it.
    EXPECT_TRUE(plan.rows.empty() && plan.refused.empty()) << c.name;
  }
}
