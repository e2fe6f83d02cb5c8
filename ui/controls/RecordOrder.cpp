/*
 * Compares two cell texts by their part before the first ".", by length first and then by bytes.
 */
#include "ui/controls/RecordOrder.h"

int CompareRows(const std::string& a, const std::string& b, bool ascending) {
  // A text without "." is kept whole, because find then returns npos.
  std::string left = a.substr(0, a.find('.'));
  std::string right = b.substr(0, b.find('.'));
  int result = 0;
  // "9" against "10" gives -1 because it is shorter, although byte order alone would put it after.
  if (left.size() != right.size())
    result = left.size() > right.size() ? 1 : -1;
  else
    result = left.compare(right) < 0 ? -1 : (left.compare(right) > 0 ? 1 : 0);
  return ascending ? result : -result;
}
