#pragma once
// The chart window: where the money of one car went, split into the five
// categories, for this month (the figures the main window shows), a range of
// days or the car's whole history; and, as a second view, the fuel
// consumption of each closed tank over time. It only reads the database.
#include "data/CarDatabase.h"
#include "ui/controls/MSChart.h"
#include "ui/stats/ChartFigures.h"
#include "win/Clock.h"
#include "win/Dialog.h"

class CChartDlg : public CDialog {
 public:
  explicit CChartDlg(HWND owner = nullptr);

  void SetCarID(int carId) { m_carId = carId; }
  // This month's amounts as the main window shows them, and its total as
  // shown (not added up again here).
  void SetMonthTotals(float maintenance, float repair, float fuel, float otherExpenses,
                      float fees, float total);
  // The database to read instead of the program's own; tests and tools.
  void UseDatabase(CCarDatabase& database) { m_database = &database; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override {}  // the window closes only by its button or close box
  LRESULT OnNotify(NMHDR& header) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void SetUpChart();
  void ShowMonth();
  void ShowRange();
  void ShowHistory();
  void ShowConsumption();
  void UseMoneyLayout();
  ChartTotals TotalsOf(const std::wstring& statement);
  void ShowTotals(const ChartTotals& totals);
  void EnablePickers(bool enable);

  CCarDatabase* m_database;
  int m_carId = -1;
  ChartTotals m_month;
  CalendarDate m_start;
  CalendarDate m_end;
  CMSChart m_chart;
  bool m_consumptionShown = false;  // the chart holds the consumption layout
};
