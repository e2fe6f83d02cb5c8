// Comma-separated files and the fill-up import over any bytes: written
// fields read back as they were, every line of the file is added, skipped as
// a duplicate or refused with its line number, and what would be added is a
// fill-up the form could have stored.
#include <cmath>

#include "data/Csv.h"
#include "data/FuelImport.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> fields(input.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::string& field : fields) field = input.ConsumeRandomLengthString(16);
  const CsvFile written = ReadCsv(std::string(kUtf8Bom) + CsvRecord(fields));  // as files are written
  // A lone empty field writes a blank line, which the reader skips.
  if (!(fields.size() == 1 && fields[0].empty())) {
    FUZZ_CHECK(written.rows.size() == 1 && written.rows[0].fields == fields);
    FUZZ_CHECK(!written.rows[0].malformed && written.unclosedQuoteLine == 0);
  }

  const std::string header = input.ConsumeBool()
                                 ? std::string("日期,里程表,油量,单价,金额,燃油信息,备注,加满\n")
                                 : input.ConsumeRandomLengthString(40);
  const std::string text = header + input.ConsumeRemainingBytesAsString();
  const FuelImportPlan plan = PlanFuelImport(
      text, {{"2026-01-01", 1000}},
      [](const std::string& utf8) -> std::optional<std::size_t> {
        if (!IsUtf8Text(utf8)) return std::nullopt;
        return utf8.size();
      });
  const CsvFile file = ReadCsv(text);
  if (!plan.fileError.empty()) {
    FUZZ_CHECK(plan.rows.empty() && plan.refused.empty() && plan.duplicates == 0);
    return 0;
  }
  FUZZ_CHECK(plan.rows.size() + plan.refused.size() + static_cast<std::size_t>(plan.duplicates) ==
             file.rows.size() - 1);
  int lastLine = 1;
  for (const RefusedLine& refused : plan.refused) {
    FUZZ_CHECK(refused.line > lastLine && !refused.reason.empty());
    lastLine = refused.line;
  }
  for (const ImportedFillUp& fill : plan.rows) {
    FUZZ_CHECK(fill.date.size() == 10 && fill.date[4] == '-' && fill.date[7] == '-');
    FUZZ_CHECK(fill.odometer >= 0);
    FUZZ_CHECK(std::isfinite(fill.cost) && fill.cost > 0);
    FUZZ_CHECK(std::isfinite(fill.litres) && fill.litres >= 0);
    FUZZ_CHECK(std::isfinite(fill.price) && fill.price >= 0);
    FUZZ_CHECK(fill.fuelInfo.size() <= kFuelInfoLimit);
  }
  return 0;
}
