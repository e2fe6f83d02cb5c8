/*
 * Checks the HTML built for a car's service history: typed text has to come out escaped so that it
 * cannot add tags, the visits' totals have to add up, and a car without visits gets a sentence in
 * place of a total.
 */
#include <gtest/gtest.h>

#include "ui/main/ServiceHistoryPage.h"

TEST(ServiceHistoryPageTest, TypedTextNeverBecomesMarkup) {
  EXPECT_EQ(HtmlEscape("<script>alert('x')</script> & \"车\"\r\n第二行"),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;车&quot;<br>第二行");

  ServiceHistory history;
  history.carName = "大众<b>Polo</b>";
  history.madeOn = "2026-12-16";
  history.profile = {{"车牌号", "沪A-12345"}};
  HistoryVisit visit;
  visit.kind = "保养";
  visit.date = "2026-03-01";
  visit.description = "换机油";
  // Copied in as it is, this would end the cell and the table and start a tag.
  visit.comments = "</td></tr></table><img src=x onerror=alert(1)>";
  visit.total = "350.50";
  visit.changedParts = {{"机油滤芯", "W712", "1", "45.00", "原厂"}};
  HistoryVisit repair = visit;
  repair.kind = "维修";
  // The other visit keeps 350.50, so the sum looked for below is 450.50.
  repair.total = "100";
  repair.changedParts.clear();
  history.visits = {visit, repair};
  history.summary = {{"加油次数", "12"}};
  const std::string html = ServiceHistoryHtml(history);

  EXPECT_EQ(html.find("<b>Polo"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos) << "a comment closed the table";
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(html.find("机油滤芯"), std::string::npos) << "the visit's parts are listed";
  EXPECT_NE(html.find("合计（2 次）</th><td class=\"n\">450.50</td>"), std::string::npos)
      << "the visits' totals add up";
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
}

TEST(ServiceHistoryPageTest, ACarWithoutVisitsSaysSo) {
  ServiceHistory history;
  history.carName = "车";
  const std::string html = ServiceHistoryHtml(history);
  EXPECT_NE(html.find("没有保养或维修记录。"), std::string::npos);
  // With no visits there is no total line either.
  EXPECT_EQ(html.find("合计"), std::string::npos);
}
