/*
 * Makes a save refuse an odometer box whose text ParseReading turns down, unless an earlier field
 * has already failed.
 */
#include "ui/editors/ReadingField.h"

#include "ui/editors/RecordRules.h"
#include "win/DataExchange.h"
#include "win/Strings.h"

void RefuseUnfitReading(CDataExchange& dx, HWND dialog, int id) {
  if (!dx.Saving() || dx.Failed()) return;
  int reading = 0;
  if (!ParseReading(WindowText(GetDlgItem(dialog, id)), reading))
    dx.Refuse(id, PromptIntegerRange(0, kMaxOdometer));
}
