#pragma once
// The printable service history of one car, as an HTML page, without any
// window: a profile summary, every maintenance and repair visit with its
// parts and amounts, and the fuel and spending summary. Every text is UTF-8
// and escaped, so a comment can never become markup.
#include <string>
#include <utility>
#include <vector>

using LabelledValue = std::pair<std::string, std::string>;

struct HistoryPart {
  std::string name, number, quantity, cost, comments;
};

struct HistoryVisit {
  std::string kind;  // 保养 or 维修
  std::string date, description, odometer, orderNo, service, comments;
  std::string labor, parts, misc, discount, tax, total;  // as stored
  std::vector<HistoryPart> changedParts;
};

struct ServiceHistory {
  std::string carName;
  std::string madeOn;  // the day of the export
  std::vector<LabelledValue> profile;
  std::vector<HistoryVisit> visits;  // oldest first
  std::vector<LabelledValue> summary;
};

std::string HtmlEscape(const std::string& text);
std::string ServiceHistoryHtml(const ServiceHistory& history);
