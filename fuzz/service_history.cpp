// The printable service history over any texts: no typed character ever
// reaches the page as markup, and the chart's value axis always holds the
// tallest bar with a round top.
#include <algorithm>
#include <cmath>

#include "fuzz/FuzzCheck.h"
#include "ui/main/ServiceHistoryPage.h"
#include "ui/stats/ChartFigures.h"

namespace {
std::string WithoutBreaks(std::string text) {
  for (std::size_t at; (at = text.find("<br>")) != std::string::npos;) text.erase(at, 4);
  return text;
}

std::size_t Tags(const std::string& page) {
  const std::string markup = WithoutBreaks(page);
  return static_cast<std::size_t>(std::count(markup.begin(), markup.end(), '<'));
}

std::string PageOf(const std::string& typed, const std::string& total) {
  ServiceHistory history;
  history.carName = typed;
  history.profile = {{typed, typed}};
  HistoryVisit visit;
  visit.comments = typed;
  visit.description = typed;
  visit.total = total;
  visit.changedParts.push_back({typed, typed, typed, typed, typed});
  history.visits.push_back(visit);
  history.summary = {{typed, typed}};
  return ServiceHistoryHtml(history);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string typed = input.ConsumeRandomLengthString(64);
  // The only tag the escape writes is its line break.
  const std::string escaped = HtmlEscape(typed);
  FUZZ_CHECK(WithoutBreaks(escaped).find_first_of("<>\"'") == std::string::npos);

  // The page has the same markup whatever was typed.
  const std::string total = input.ConsumeRandomLengthString(12);
  FUZZ_CHECK(Tags(PageOf(typed, total)) == Tags(PageOf("x", total)));

  std::array<float, kChartCategories> amounts{};
  for (float& amount : amounts) amount = input.ConsumeFloatingPoint<float>();
  const double top = ValueAxisTop(amounts.data(), amounts.size());
  FUZZ_CHECK(std::isfinite(top) && top > 0);
  for (float amount : amounts)
    if (std::isfinite(amount)) FUZZ_CHECK(amount <= top);
  return 0;
}
