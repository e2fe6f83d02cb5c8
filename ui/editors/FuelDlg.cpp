#include "ui/editors/FuelDlg.h"

#include "res/resource.h"
#include "ui/editors/ReadingField.h"
#include "ui/editors/RecordRules.h"
#include "win/Date.h"
#include "win/Format.h"
#include "ui/editors/ReminderButton.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr int kFuelInfoLimit = 50;  // bytes of GBK

// The car's odometer and the price of the latest fill-up of any car. The
// price comes from a subquery of its own, so the car's row (and with it the
// odometer) is found also before the first fill-up, and "latest" holds
// whatever order the query planner picks.
constexpr const wchar_t* kPresets =
    L"select VehicleInfo.CurrentOdometer,(select price from fuellog order by date desc,ID desc "
    L"limit 1) from VehicleInfo where VehicleInfo.ID=%d;";
constexpr const wchar_t* kFillUp = L"select * from FuelLog where ID=%d;";
constexpr const wchar_t* kInsert =
    L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments,IsFull) "
    L"values (%d,'%ls',%d,?,%ls,%ls,%ls,?,%d);";
constexpr const wchar_t* kUpdate =
    L"update FuelLog set Date='%ls',Odometer=%d,FuelInfo=?,Price=%ls,Amount=%ls,Cost=%ls,"
    L"Comments=?,IsFull=%d where ID=%d;";
constexpr int kIsFullColumn = 9;  // after the columns every reader knows

// A stored number as the fuel editor wrote it; an absent value stays empty.
std::wstring StoredNumber(const ResultTable& table, int column, int decimals) {
  return table.Cell(0, column) ? FormatFixed(table.Number(0, column), decimals) : L"";
}
}  // namespace

CFuelDlg::CFuelDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_FUEL, owner), m_database(database) {}

void CFuelDlg::DoDataExchange(CDataExchange& dx) {
  dx.Date(IDC_FUEL_DATE, m_date);
  RefuseUnfitReading(dx, Handle(), IDC_FUEL_ODOMETER);
  dx.Text(IDC_FUEL_ODOMETER, m_odometerText);
  dx.Text(IDC_FUEL_INFO, m_fuelInfo, kFuelInfoLimit);
  dx.Text(IDC_FUEL_MONEY, m_moneyText);
  dx.Text(IDC_FUEL_AMOUNT, m_amountText);
  dx.Text(IDC_FUEL_PRICE, m_priceText);
  dx.Text(IDC_FUEL_COMMENTS, m_comments);
  dx.Check(IDC_FUEL_FULL, m_isFull);
}

void CFuelDlg::ShowMembers() {
  m_showing = true;
  UpdateData(false);
  m_showing = false;
}

bool CFuelDlg::OnInit() {
  if (m_editMode == EditMode::Modify && m_recordId > -1)
    LoadFillUp();
  else
    LoadPresets();
  ShowMembers();
  return true;
}

void CFuelDlg::LoadFillUp() {
  ResultTable fillUp = m_database.Query(FormatText(kFillUp, m_recordId));
  if (fillUp.Rows() == 0) return;  // deleted meanwhile: the form keeps its initial values
  m_date = ParseDate(fillUp.Text(0, 2), DateTail::Allowed).value_or(m_date);
  m_odometerText = fillUp.Text(0, 3);
  m_fuelInfo = fillUp.Text(0, 4);
  // The columns hold numbers; shown as they were written, amount with three decimals.
  m_priceText = StoredNumber(fillUp, 5, 2);
  m_amountText = StoredNumber(fillUp, 6, kFuelAmountDecimals);
  m_moneyText = StoredNumber(fillUp, 7, 2);
  m_comments = fillUp.Text(0, 8);
  // A fill-up stored before the column existed filled the tank.
  m_isFull = fillUp.Cell(0, kIsFullColumn) && fillUp.Integer(0, kIsFullColumn) == 0 ? 0 : 1;
}

void CFuelDlg::LoadPresets() {
  ResultTable presets = m_database.Query(FormatText(kPresets, m_carId));
  if (presets.Rows() > 0) {
    m_odometerText = presets.Text(0, 0);
    if (presets.Cell(0, 1)) m_priceText = FormatFixed(presets.Number(0, 1), 2);
  }
  m_amountText = L"0";
  m_moneyText = L"0.00";
}

void CFuelDlg::Recompute() {
  m_moneyText = ItemText(IDC_FUEL_MONEY);
  m_amountText = ItemText(IDC_FUEL_AMOUNT);
  m_priceText = ItemText(IDC_FUEL_PRICE);
  FuelFigures figures{LeadingNumber(m_moneyText), LeadingNumber(m_amountText),
                      LeadingNumber(m_priceText)};
  switch (RecomputeFuel(figures)) {
    case FuelField::Money:
      ShowFigure(IDC_FUEL_MONEY, m_moneyText, figures.money);
      break;
    case FuelField::Amount:
      ShowFigure(IDC_FUEL_AMOUNT, m_amountText, figures.amount);
      break;
    case FuelField::Price:
      ShowFigure(IDC_FUEL_PRICE, m_priceText, figures.price);
      break;
    case FuelField::None:
      break;
  }
}

// Only the computed figure is rewritten: the box being typed in keeps its
// caret, as it would if its unchanged text were put back. Litres get the
// three decimals they are stored with: 100 yuan at 3.00 is 33.333 litres,
// where two decimals would store 33.330 and make the fill-up 99.99 yuan.
void CFuelDlg::ShowFigure(int box, std::wstring& text, double value) {
  text = FormatFixed(value, box == IDC_FUEL_AMOUNT ? kFuelAmountDecimals : 2);
  m_showing = true;
  SetItemText(box, text);
  m_showing = false;
}

bool CFuelDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_FUEL_MONEY:
    case IDC_FUEL_AMOUNT:
    case IDC_FUEL_PRICE:
      if (code != EN_CHANGE) return false;
      if (!m_showing) Recompute();
      return true;
    case IDC_FUEL_SAVE:
      Save();
      return true;
    case IDC_FUEL_EXIT:
      EndDialog(IDCANCEL);
      return true;
    case IDC_FUEL_REMINDER:
      OpenReminderEditor(Handle(), m_database, m_carId);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

bool CFuelDlg::RefuseUnfitFigure(const FuelFigures& figures) {
  // Negative litres or a price of 1e302 are no fill-up; the bound is that of
  // the other money fields, and the prompt theirs.
  int box = 0;
  switch (UnfitFuelFigure(figures)) {
    case FuelField::Money:
      box = IDC_FUEL_MONEY;
      break;
    case FuelField::Amount:
      box = IDC_FUEL_AMOUNT;
      break;
    case FuelField::Price:
      box = IDC_FUEL_PRICE;
      break;
    case FuelField::None:
      return true;
  }
  ShowMessage(Handle(), PromptNumberRange(L"0", FormatDouble(kMaxFuelFigure)),
              MB_OK | MB_ICONEXCLAMATION);
  SetFocus(Item(box));
  SendMessageW(Item(box), EM_SETSEL, 0, -1);
  return false;
}

void CFuelDlg::Save() {
  if (!UpdateData(true)) return;
  FuelFigures figures{LeadingNumber(m_moneyText), LeadingNumber(m_amountText),
                      LeadingNumber(m_priceText)};
  if (!(figures.money > 0)) {
    ShowMessageCaption(nullptr, L"请注意，标有\"*\"为必填项。", L"", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!RefuseUnfitFigure(figures)) return;
  double money = figures.money;
  std::wstring price = FormatFixed(figures.price, 2);
  std::wstring amount = FormatFixed(figures.amount, kFuelAmountDecimals);
  std::wstring date = DateText(m_date);
  int odometer = 0;
  ParseReading(m_odometerText, odometer);
  std::wstring cost = FormatFixed(money, 2);
  std::wstring sql =
      m_editMode == EditMode::Modify
          ? FormatText(kUpdate, date.c_str(), odometer, price.c_str(), amount.c_str(),
                       cost.c_str(), m_isFull ? 1 : 0, m_recordId)
          : FormatText(kInsert, m_carId, date.c_str(), odometer, price.c_str(), amount.c_str(),
                       cost.c_str(), m_isFull ? 1 : 0);
  // A statement that failed has shown SQLite's message; the form stays open
  // with what the user typed and reports no reading.
  if (!m_database.Execute(sql, {m_fuelInfo, m_comments})) return;
  m_enteredOdometer = odometer;
  ShowMembers();
  EndDialog(IDCANCEL);
}
