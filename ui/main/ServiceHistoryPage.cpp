#include "ui/main/ServiceHistoryPage.h"

#include <cstdio>
#include <cstdlib>

namespace {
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

std::string Cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + HtmlEscape(text) + "</td>";
}

std::string Heading(const char* text) { return std::string("<th>") + text + "</th>"; }

std::string LabelledTable(const std::vector<LabelledValue>& rows) {
  std::string html = "<table>";
  for (const LabelledValue& row : rows)
    html += "<tr><th>" + HtmlEscape(row.first) + "</th>" + Cell(row.second) + "</tr>";
  return html + "</table>\n";
}

std::string PartsTable(const std::vector<HistoryPart>& parts) {
  std::string html = "<table class=\"parts\"><tr>" + Heading("配件名称") + Heading("配件编号") +
                     Heading("数量") + Heading("金额") + Heading("备注") + "</tr>";
  for (const HistoryPart& part : parts)
    html += "<tr>" + Cell(part.name) + Cell(part.number) + Cell(part.quantity, true) +
            Cell(part.cost, true) + Cell(part.comments) + "</tr>";
  return html + "</table>";
}
}  // namespace

std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      case '\n': escaped += "<br>"; break;
      case '\r': break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string ServiceHistoryHtml(const ServiceHistory& history) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<title>保养维修记录 - " + HtmlEscape(history.carName) + "</title><style>" + kStyle +
      "</style></head><body>\n";
  html += "<h1>" + HtmlEscape(history.carName) + " 保养维修记录</h1>";
  html += "<p class=\"note\">Motavo 导出于 " + HtmlEscape(history.madeOn) + "</p>\n";
  html += "<h2>车辆档案</h2>" + LabelledTable(history.profile);

  html += "<h2>保养与维修</h2>";
  if (history.visits.empty()) {
    html += "<p>没有保养或维修记录。</p>\n";
  } else {
    html += "<table><tr>" + Heading("日期") + Heading("类别") + Heading("项目") +
            Heading("里程表") + Heading("单号") + Heading("维修地点") + Heading("工时费") +
            Heading("配件费") + Heading("杂费") + Heading("折扣") + Heading("税") +
            Heading("总计") + Heading("备注") + "</tr>\n";
    double sum = 0;
    for (const HistoryVisit& visit : history.visits) {
      html += "<tr>" + Cell(visit.date) + Cell(visit.kind) + Cell(visit.description) +
              Cell(visit.odometer, true) + Cell(visit.orderNo) + Cell(visit.service) +
              Cell(visit.labor, true) + Cell(visit.parts, true) + Cell(visit.misc, true) +
              Cell(visit.discount, true) + Cell(visit.tax, true) + Cell(visit.total, true) +
              Cell(visit.comments) + "</tr>\n";
      if (!visit.changedParts.empty())
        html += "<tr><td colspan=\"13\">" + PartsTable(visit.changedParts) + "</td></tr>\n";
      sum += std::atof(visit.total.c_str());
    }
    char total[64];
    std::snprintf(total, sizeof(total), "%.2f", sum);
    html += "<tr><th colspan=\"11\">合计（" + std::to_string(history.visits.size()) +
            " 次）</th>" + Cell(total, true) + "<td></td></tr></table>\n";
  }
  html += "<h2>加油与支出</h2>" + LabelledTable(history.summary);
  return html + "</body></html>\n";
}
