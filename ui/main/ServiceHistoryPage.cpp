/*
 * Builds a complete HTML page in one string, from the car's profile through the visits to the
 * summary. Values from the history pass through the escaping helper on their way in, while
 * headings and markup are fixed text. The style sheet is embedded, so the page needs no other
 * file. Stored amounts are printed as they are, and the one figure worked out here is the sum of
 * the visit totals.
 */
#include "ui/main/ServiceHistoryPage.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {
// The class names are used by the code below: td.n right-aligns numbers and keeps them on one
// line, table.parts is the indented table within a visit.
const char kStyle[] =
    "body{font-family:'Microsoft YaHei','WenQuanYi Micro Hei',SimSun,sans-serif;"
    "margin:24px;color:#222}"
    "h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:22px 0 6px;"
    "border-bottom:2px solid #36c;padding-bottom:3px}"
    "table{border-collapse:collapse;width:100%;font-size:13px}"
    "th,td{border:1px solid #bbb;padding:3px 6px;text-align:left;vertical-align:top}"
    "th{background:#e8eef8}td.n{text-align:right;white-space:nowrap}"
    "table.parts{width:auto;margin:2px 0 2px 16px}table.parts th{background:#f3f3f3}"
    ".note{color:#666;font-size:12px}@media print{body{margin:0}}";

// Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character are all above
// the ASCII range and match no case. Dropping the carriage return makes a Windows line end one
// break: "a<b\r\nc" becomes "a&lt;b<br>c".
void AppendEscaped(std::string& html, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      case '\n': html += "<br>"; break;
      case '\r': break;
      default: html += c;
    }
  }
}

// The page is written into one string from start to end: a car with
// thousands of visits makes no string per cell.
void AppendCell(std::string& html, const std::string& text, bool number = false) {
  html += number ? "<td class=\"n\">" : "<td>";
  AppendEscaped(html, text);
  html += "</td>";
}

// The texts go in unescaped, so pass fixed captions here and not stored values.
void AppendHeadings(std::string& html, std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    html += "<th>";
    html += text;
    html += "</th>";
  }
}

void AppendLabelledTable(std::string& html, const std::vector<LabelledValue>& rows) {
  html += "<table>";
  for (const LabelledValue& row : rows) {
    html += "<tr><th>";
    AppendEscaped(html, row.first);
    html += "</th>";
    AppendCell(html, row.second);
    html += "</tr>";
  }
  html += "</table>\n";
}

void AppendPartsTable(std::string& html, const std::vector<HistoryPart>& parts) {
  html += "<table class=\"parts\"><tr>";
  AppendHeadings(html, {"配件名称", "配件编号", "数量", "金额", "备注"});
  html += "</tr>";
  for (const HistoryPart& part : parts) {
    html += "<tr>";
    AppendCell(html, part.name);
    AppendCell(html, part.number);
    AppendCell(html, part.quantity, true);
    AppendCell(html, part.cost, true);
    AppendCell(html, part.comments);
    html += "</tr>";
  }
  html += "</table>";
}
}  // namespace

std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  // A lower bound that saves regrowth; escaped characters may still make the string longer.
  escaped.reserve(text.size());
  AppendEscaped(escaped, text);
  return escaped;
}

std::string ServiceHistoryHtml(const ServiceHistory& history) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<title>保养维修记录 - " + HtmlEscape(history.carName) + "</title><style>" + kStyle +
      "</style></head><body>\n";
  html += "<h1>" + HtmlEscape(history.carName) + " 保养维修记录</h1>";
  html += "<p class=\"note\">Motavo 导出于 " + HtmlEscape(history.madeOn) + "</p>\n";
  html += "<h2>车辆档案</h2>";
  AppendLabelledTable(html, history.profile);

  html += "<h2>保养与维修</h2>";
  if (history.visits.empty()) {
    html += "<p>没有保养或维修记录。</p>\n";
  } else {
    html += "<table><tr>";
    // Thirteen headings, matched by the thirteen cells of a visit. A column added or removed here
    // must also change the cells and both colspan values below.
    AppendHeadings(html, {"日期", "类别", "项目", "里程表", "单号", "维修地点", "工时费",
                          "配件费", "杂费", "折扣", "税", "总计", "备注"});
    html += "</tr>\n";
    double sum = 0;
    for (const HistoryVisit& visit : history.visits) {
      html += "<tr>";
      AppendCell(html, visit.date);
      AppendCell(html, visit.kind);
      AppendCell(html, visit.description);
      AppendCell(html, visit.odometer, true);
      AppendCell(html, visit.orderNo);
      AppendCell(html, visit.service);
      AppendCell(html, visit.labor, true);
      AppendCell(html, visit.parts, true);
      AppendCell(html, visit.misc, true);
      AppendCell(html, visit.discount, true);
      AppendCell(html, visit.tax, true);
      AppendCell(html, visit.total, true);
      AppendCell(html, visit.comments);
      html += "</tr>\n";
      // The parts go into a row of their own below the visit, one cell across the full width; a
      // visit without parts gets no such row.
      if (!visit.changedParts.empty()) {
        html += "<tr><td colspan=\"13\">";
        AppendPartsTable(html, visit.changedParts);
        html += "</td></tr>\n";
      }
      // The total is text, and atof turns an empty or non-numeric one into 0, so such a visit
      // still counts in the number of visits but adds nothing to the sum.
      sum += std::atof(visit.total.c_str());
    }
    char total[64];
    // Totals of "120.5" and "80" give "200.50".
    std::snprintf(total, sizeof(total), "%.2f", sum);
    // The label spans eleven columns, which puts the sum under the twelfth, the total; the empty
    // cell after it fills the comments column.
    html += "<tr><th colspan=\"11\">合计（" + std::to_string(history.visits.size()) + " 次）</th>";
    AppendCell(html, total, true);
    html += "<td></td></tr></table>\n";
  }
  // Written even when the car has no visits.
  html += "<h2>加油与支出</h2>";
  AppendLabelledTable(html, history.summary);
  return html + "</body></html>\n";
}
