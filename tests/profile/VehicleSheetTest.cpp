// The vehicle profile sheet driven as a user would: typing into its pages,
// choosing a picture, saving, and reading the database and Img afterwards.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "main/OpenMainWindow.h"
#include "MainTestSupport.h"
#include "res/resource.h"
#include "ui/editors/BodyPage.h"
#include "ui/editors/VehicleDlg.h"
#include "ui/main/MainDlg.h"
#include "win/Clock.h"
#include "win/DataExchange.h"
#include "win/Text.h"

namespace {
// Compared in full with the recorded message, line breaks included, so a change of wording in the
// program has to be made here as well.
const std::wstring kRequiredMissing = L"保存失败\n请注意标有'*'为必填项";
const std::wstring kImportFailed =
    L"导入图片失败，可能原因：\n1.图片类型超出范围\n2.图片尺寸超出范围\n请重新选择图片\n";

// Sixteen characters are enough for any 32-bit int: the longest, -2147483648, takes 11 and the
// terminating zero.
std::wstring Number(int value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", value);
  return text;
}

// Carries the wanted control number into the enumeration callback and the window it found back
// out; found stays null when nothing matches.
struct Search {
  int id;
  HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the search at the first match.
// EnumChildWindows walks the top-level windows when it is given a null parent, so a window without
// a grandparent is passed over even if its number fits.
BOOL CALLBACK FindById(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (GetDlgCtrlID(window) != search->id || !GetParent(GetParent(window))) return TRUE;
  search->found = window;
  return FALSE;
}

// A field of any page: the pages' control numbers differ from each other.
HWND Control(HWND sheet, int id) {
  Search search{id, nullptr};
  // The enumeration descends into the pages, hidden ones included, so a field can be reached
  // without showing its page first.
  EnumChildWindows(GetDlgItem(sheet, IDC_VEHICLE_PAGES), FindById,
                   reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Replaces the whole content in one step. An edit control applies its length limit and its
// digits-only style to typed keys, not to text set this way; TypeKeys is the helper for testing
// those.
void Type(HWND sheet, int id, const std::wstring& text) {
  SetWindowTextW(Control(sheet, id), text.c_str());
}

// Sends one WM_CHAR per key, so the control filters each character as it does for a keyboard. The
// keys add to what the field already holds.
void TypeKeys(HWND sheet, int id, const std::wstring& keys) {
  for (wchar_t key : keys) SendMessageW(Control(sheet, id), WM_CHAR, key, 0);
}

void SetDate(HWND sheet, int id, WORD year, WORD month, WORD day) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  DateTime_SetSystemtime(Control(sheet, id), GDT_VALID, &time);
}

// Uses the same year-month-day form as the database, so one expected text serves for the stored
// and the shown date.
std::wstring ShownDate(HWND sheet, int id) {
  SYSTEMTIME time = {};
  DateTime_GetSystemtime(Control(sheet, id), &time);
  wchar_t text[16];
  std::swprintf(text, 16, L"%04d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
  return text;
}

// "保 存" pressed with the mouse: the button has the focus when it acts.
void PressSave(HWND sheet) {
  SetFocus(GetDlgItem(sheet, IDOK));
  // The message is sent, not posted: the save has been handled when this returns, and callers can
  // check IsEnded() and the database at once.
  SendMessageW(GetDlgItem(sheet, IDOK), BM_CLICK, 0, 0);
}

// Fills the three fields without which a save is refused. The default maker contains a blank on
// purpose of the rule that removes it: "Great Wall" is stored as "GreatWall".
void FillRequired(HWND sheet, const std::wstring& maker = L"Great Wall") {
  Type(sheet, IDC_CAR_MAKER, maker);
  Type(sheet, IDC_CAR_MODEL, L"A 6");
  Type(sheet, IDC_CAR_VIN, L"LGW123");
}

// Each test gets its own program folder with a database and one user. The sheet is created without
// an owner and not run modally, so the test keeps control between typing, saving and checking.
// Messages are recorded and the picture chooser is replaced, so nothing waits for a person.
class VehicleSheetTest : public testing::Test {
 protected:
  VehicleSheetTest() {
    // Pins the current day, so nothing that depends on today varies with the day of the run.
    SetFixedToday(CalendarDate{2006, 5, 2});
    m_user = m_program.AddUser(L"demo");
  }
  // The fixed day is state outside the fixture and would carry over into later tests if it were
  // not reset.
  ~VehicleSheetTest() override { SetFixedToday(std::nullopt); }

  // User, mode, car and chooser are set before Create(), so the sheet has them when it builds and
  // fills its pages. The caller owns the sheet and has to keep it alive while using its handle.
  std::unique_ptr<CVehicleDlg> Open(EditMode mode, int carId = 0) {
    auto sheet = std::make_unique<CVehicleDlg>(nullptr, m_program.Database(), m_program.Path());
    sheet->SetUserID(m_user);
    sheet->SetEditMode(mode);
    sheet->SetCarID(carId);
    // The lambda reads m_chosen when the button is clicked, not when the sheet opens, so
    // ChoosePicture can still decide the file afterwards.
    sheet->SetPictureChooser([this](HWND) { return m_chosen; });
    EXPECT_TRUE(sheet->Create());
    // IsWindowVisible is true only if all parents are visible as well, so tests that look at pages
    // need the sheet itself on screen.
    ShowWindow(sheet->Handle(), SW_SHOW);
    PumpFor(sheet->Handle(), 30);
    return sheet;
  }

  // Chooses a picture file made of these bytes on the body page.
  void ChoosePicture(HWND sheet, const std::wstring& fileName, const std::string& bytes) {
    // The path and the file must both be in place before the click, because the click is what asks
    // the chooser. Choosing copies nothing into Img yet; that happens during the save.
    m_chosen = m_pictures.Path() + fileName;
    WriteFileBytes(m_chosen, bytes);
    SendMessageW(Control(sheet, IDC_CAR_CHANGE_PICTURE), BM_CLICK, 0, 0);
  }

  // The GBK bytes a column of a car holds; "<null>" for NULL.
  std::string Stored(int carId, const std::wstring& column) {
    // The column name is pasted into the statement, since a name cannot be bound as a parameter.
    ResultTable row = m_program.Database().Query(L"select " + column +
                                                 L" from VehicleInfo where ID=" + Number(carId));
    const char* cell = row.Cell(0, 0);
    // The text is copied out while the result table that supplied it still exists.
    return cell ? cell : "<null>";
  }
  int Cars() { return m_program.Count(L"select count(*) from VehicleInfo"); }
  // The highest ID stands for the car saved last, which relies on new cars getting rising IDs.
  int LastCar() { return m_program.Count(L"select max(ID) from VehicleInfo"); }
  // The program path already ends with a backslash, so the folder name follows it directly.
  std::wstring Img(const std::wstring& name) { return m_program.Path() + L"Img\\" + name; }
  // Inserts a live car directly, bypassing the sheet and its save rules. The ID is chosen by the
  // test so that picture names can be foreseen; columns not named here keep the table's defaults.
  int SeedCar(int id, const wchar_t* picture) {
    m_program.Database().Execute(
        L"insert into VehicleInfo (ID,Maker,Model,VIN,CarImage,CurrentOdometer,UserID,IsDel) "
        L"values (" +
            Number(id) + L",'BMW','X5','V7',?,100," + Number(m_user) + L",0);",
        {picture});
    return id;
  }
  // Lists the files in Img that carry the name pattern of imported pictures. Tests use an empty
  // list as proof that a refused or failed save copied nothing.
  std::vector<std::wstring> ImportedPictures() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Img(L"Kaldo*").c_str(), &found);
    // No match and a missing folder both end up here and count as no pictures.
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already delivered the first name, so it is stored before asking for the
    // next.
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // Declared first and therefore destroyed last among these members, after the recorder and the
  // picture folder. Sheets are locals of the tests and are gone before the fixture is.
  ProgramFolder m_program;
  TempFolder m_pictures{L"motavo-pictures"};
  // Catches the messages of the whole test; a test that needs a separate count per case puts a
  // recorder of its own on top.
  MessageRecorder m_messages;
  int m_user = 0;
  std::wstring m_chosen;
};
}  // namespace

// Types into the pages, saves, compares each column with the row, then opens the saved car in a
// second sheet and compares what the pages show.
TEST_F(VehicleSheetTest, ANewCarRoundTripsEveryColumn) {
  struct Field {
    int id;
    const wchar_t* column;
    const wchar_t* typed;  // nullptr: not typed, the page computes it
    const wchar_t* stored;
    const wchar_t* shown;  // after reopening
  };
  // Typed and stored differ where a rule applies: the maker loses its blank, and money gets two
  // decimals, as 150000.5 becomes 150000.50. The rate keeps its third digit, because rounding
  // 0.049 to 0.05 would turn the payment of 2000 * 1.049 = 2098.00 into 2100.00.
  const Field fields[] = {
      {IDC_CAR_MAKER, L"Maker", L"Great Wall", L"GreatWall", L"GreatWall"},
      {IDC_CAR_MODEL, L"Model", L"A 6", L"A 6", L"A 6"},
      {IDC_CAR_VIN, L"VIN", L"LGWEF4A5", L"LGWEF4A5", L"LGWEF4A5"},
      {IDC_CAR_STYLE, L"Style", L"越野车", L"越野车", L"越野车"},
      {IDC_CAR_AGE, L"ReleaseYear", L"3", L"3", L"3"},
      {IDC_CAR_TAG_NUMBER, L"TagNumber", L"车架123", L"车架123", L"车架123"},
      {IDC_CAR_ODOMETER, L"CurrentOdometer", L"12345", L"12345", L"12345"},
      {IDC_CAR_BASIC_COMMENTS, L"BasicComments", L"第一辆车\r\n第二行", L"第一辆车\r\n第二行",
       L"第一辆车\r\n第二行"},
      {IDC_CAR_PAINT_CODE, L"PaintCode", L"珍珠白", L"珍珠白", L"珍珠白"},
      {IDC_CAR_PAINT_COLOR, L"PaintColor", L"W01", L"W01", L"W01"},
      {IDC_CAR_INTERIOR_CODE, L"InteriorCode", L"米色", L"米色", L"米色"},
      {IDC_CAR_INTERIOR_COLOR, L"InteriorColor", L"B02", L"B02", L"B02"},
      {IDC_CAR_IGNITION_KEY, L"IgnitionKeyCode", L"K-77", L"K-77", L"K-77"},
      {IDC_CAR_DOOR_KEY, L"DoorKey", L"遥控", L"遥控", L"遥控"},
      {IDC_CAR_BODY_COMMENTS, L"BodyComments", L"无划痕", L"无划痕", L"无划痕"},
      {IDC_CAR_ENGINE_CODE, L"EngineCode", L"E1", L"E1", L"E1"},
      {IDC_CAR_ENGINE_SN, L"EngineSN", L"SN-2", L"SN-2", L"SN-2"},
      {IDC_CAR_DISPLACEMENT, L"Displacement", L"2.0L", L"2.0L", L"2.0L"},
      {IDC_CAR_BLOCK_CONFIG, L"BlockConfig", L"直列", L"直列", L"直列"},
      {IDC_CAR_CYLINDER, L"Cylinder", L"4", L"4", L"4"},
      {IDC_CAR_BHP, L"BHP", L"140", L"140", L"140"},
      {IDC_CAR_TORQUE, L"Torque", L"190", L"190", L"190"},
      {IDC_CAR_FUEL_SYSTEM, L"FuelSystem", L"电喷", L"电喷", L"电喷"},
      {IDC_CAR_ASPIRATION, L"Aspiration", L"涡轮", L"涡轮", L"涡轮"},
      {IDC_CAR_MAX_SPEED, L"MaxSpeed", L"180", L"180", L"180"},
      {IDC_CAR_ENGINE_COMMENTS, L"EngineComments", L"省油", L"省油", L"省油"},
      {IDC_CAR_TRANS_TYPE, L"TransType", L"手动", L"手动", L"手动"},
      {IDC_CAR_TRANS_CODE, L"TransCode", L"T5", L"T5", L"T5"},
      {IDC_CAR_DRIVE_RATIO, L"DriveRatio", L"4.1", L"4.1", L"4.1"},
      {IDC_CAR_WHEEL_FRONT, L"WheelFrontSize", L"16", L"16", L"16"},
      {IDC_CAR_WHEEL_REAR, L"WheelRearSize", L"17", L"17", L"17"},
      {IDC_CAR_TIRE_FRONT, L"TireFrontSize", L"205/55", L"205/55", L"205/55"},
      {IDC_CAR_TIRE_REAR, L"TireRearSize", L"225/50", L"225/50", L"225/50"},
      {IDC_CAR_FRONT_PRESSURE, L"FrontPressure", L"2.3", L"2.3", L"2.3"},
      {IDC_CAR_REAR_PRESSURE, L"RearPressure", L"2.5", L"2.5", L"2.5"},
      {IDC_CAR_DRIVETRAIN_COMMENTS, L"DrivetrainComments", L"四驱", L"四驱", L"四驱"},
      {IDC_CAR_PURCHASE_ODOMETER, L"PurchaseOdometer", L"35", L"35", L"35"},
      {IDC_CAR_PURCHASE_PRICE, L"PurchasePrice", L"150000.5", L"150000.50", L"150000.50"},
      {IDC_CAR_PURCHASE_FEE, L"PurchaseAdditionalFee", L"2000", L"2000.00", L"2000.00"},
      {IDC_CAR_PURCHASE_TAX, L"PurchaseTax", L"12000", L"12000.00", L"12000.00"},
      {IDC_CAR_PURCHASED_FROM, L"PurchasedFrom", L"长城4S店", L"长城4S店", L"长城4S店"},
      {IDC_CAR_PURCHASE_PHONE, L"PurchasePhone", L"010-1234", L"010-1234", L"010-1234"},
      {IDC_CAR_PURCHASE_ADDRESS, L"PurchaseAddress", L"北京", L"北京", L"北京"},
      {IDC_CAR_SALES_PERSON, L"SalesPerson", L"王五", L"王五", L"王五"},
      {IDC_CAR_SALES_PHONE, L"SalesPhone", L"139", L"139", L"139"},
      {IDC_CAR_PURCHASE_COMMENTS, L"PurchaseComments", L"现款", L"现款", L"现款"},
      {IDC_CAR_AMOUNT_BORROWED, L"AmountBorrowed", L"120000", L"120000.00", L"120000.00"},
      {IDC_CAR_INTEREST_RATE, L"InterestRate", L"0.049", L"0.049", L"0.049"},
      {IDC_CAR_TERM, L"TermInYears", L"5", L"5", L"5"},
      {IDC_CAR_MONTHLY_PAYMENT, L"MonthlyPayment", nullptr, L"2098.00", L"2098.00"},
      {IDC_CAR_LENDER_NAME, L"LenderName", L"工商银行", L"工商银行", L"工商银行"},
      {IDC_CAR_LENDER_ADDRESS, L"LenderAddress", L"西单", L"西单", L"西单"},
      {IDC_CAR_LENDER_PHONE, L"LenderPhone", L"95588", L"95588", L"95588"},
      {IDC_CAR_LOAN_COMMENTS, L"LoanComments", L"等额", L"等额", L"等额"},
      {IDC_CAR_POLICY, L"PolicyNo", L"全险", L"全险", L"全险"},
      {IDC_CAR_PREMIUM, L"Premium", L"3500", L"3500.00", L"3500.00"},
      {IDC_CAR_INSURANCE_COMPANY, L"InsuranceCompany", L"平安", L"平安", L"平安"},
      {IDC_CAR_INSURANCE_ADDRESS, L"InsuranceAddress", L"朝阳", L"朝阳", L"朝阳"},
      {IDC_CAR_INSURANCE_PHONE, L"InsurancePhone", L"95512", L"95512", L"95512"},
      {IDC_CAR_INSURANCE_AGENT, L"InsuranceAgent", L"赵六", L"赵六", L"赵六"},
      {IDC_CAR_AGENT_PHONE, L"InsuranceAgentPhone", L"138", L"138", L"138"},
      {IDC_CAR_INSURANCE_COMMENTS, L"InsuranceComments", L"续保", L"续保", L"续保"},
  };
  struct DateField {
    int id;
    const wchar_t* column;
    WORD year, month, day;
    const wchar_t* stored;
  };
  const DateField dates[] = {
      {IDC_CAR_PURCHASE_DATE, L"PurchaseDate", 2005, 6, 1, L"2005-06-01"},
      {IDC_CAR_LOAN_DATE, L"LoanDate", 2005, 6, 15, L"2005-06-15"},
      {IDC_CAR_INSURANCE_START, L"InsuranceStartDate", 2006, 1, 1, L"2006-01-01"},
      {IDC_CAR_INSURANCE_END, L"InsuranceExpiredDate", 2006, 12, 31, L"2006-12-31"},
  };
  // What no page shows.
  std::map<std::wstring, std::wstring> unshown = {{L"StartOdometer", L"12345"},
                                                  {L"CarImage", L"car.jpg"},
                                                  {L"WheelLockCode", L""},
                                                  {L"PurchaseWarranty", L""},
                                                  {L"UserID", Number(m_user)}};

  auto sheet = Open(EditMode::Add);
  HWND dlg = sheet->Handle();
  for (const Field& f : fields)
    if (f.typed) Type(dlg, f.id, f.typed);
  for (const DateField& d : dates) SetDate(dlg, d.id, d.year, d.month, d.day);
  PressSave(dlg);
  // Stops here if the save was refused, since there would be no new car for the following checks
  // to read.
  ASSERT_TRUE(sheet->IsEnded());
  EXPECT_EQ(sheet->Result(), IDOK);
  EXPECT_TRUE(m_messages.Texts().empty());
  int car = LastCar();
  EXPECT_EQ(sheet->CarID(), car);

  std::map<std::wstring, std::wstring> expected = unshown;
  for (const Field& f : fields) expected[f.column] = f.stored;
  for (const DateField& d : dates) expected[d.column] = d.stored;
  // Walks the program's own column list, not the tables above, so a column added there fails until
  // this test covers it. Today 62 fields, 4 dates and 5 unshown columns make up the 71.
  for (const VehicleColumn& column : VehicleColumns()) {
    auto want = expected.find(column.name);
    ASSERT_NE(want, expected.end()) << ToUtf8(column.name) << " is not checked";
    // The database holds GBK bytes, so the expected text is converted before comparing; a cell
    // written in another encoding fails on the Chinese values.
    EXPECT_EQ(Stored(car, column.name), ToGbk(want->second))
        << ToUtf8(column.name) << " is stored wrong (GBK expected)";
  }
  // Checked by itself because IsDel is not among VehicleColumns().
  EXPECT_EQ(Stored(car, L"IsDel"), "0") << "a new car is live";

  auto again = Open(EditMode::Modify, car);
  HWND shown = again->Handle();
  for (const Field& f : fields)
    EXPECT_EQ(ToUtf8(WindowText(Control(shown, f.id))), ToUtf8(f.shown))
        << ToUtf8(f.column) << " shows wrong after reopening";
  for (const DateField& d : dates)
    EXPECT_EQ(ToUtf8(ShownDate(shown, d.id)), ToUtf8(d.stored)) << ToUtf8(d.column);
  // The total has no column and is worked out from the loaded parts: 150000 + 2000 + 12000, with
  // the half of 150000.50 cut off.
  EXPECT_EQ(ToUtf8(WindowText(Control(shown, IDC_CAR_PURCHASE_TOTAL))), "164000");

  // The rate came back as typed, so the payment computed now is the same.
  Type(shown, IDC_CAR_TERM, L"5");
  EXPECT_EQ(ToUtf8(WindowText(Control(shown, IDC_CAR_MONTHLY_PAYMENT))), "2098.00");
}

// Checks the same arithmetic through the page, and what is stored when the payment box stays
// empty: the column then receives 0.00.
TEST_F(VehicleSheetTest, MonthlyPaymentOnlyForATermAboveZero) {
  struct Case {
    const char* name;
    const wchar_t *amount, *rate, *term;
    const char* box;
    const char* stored;
  };
  const Case cases[] = {
      {"five years at 5 %", L"120000", L"0.05", L"5", "2100.00", "2100.00"},
      {"no interest", L"120000", L"0", L"5", "2000.00", "2000.00"},
      {"empty term: the box stays as it was", L"120000", L"0.05", L"", "", "0.00"},
      {"zero term: the box stays as it was", L"120000", L"0.05", L"0", "", "0.00"},
  };
  // A fresh sheet per case means the payment box starts empty, so "stays as it was" can be checked
  // as an empty text.
  for (const Case& c : cases) {
    auto sheet = Open(EditMode::Add);
    HWND dlg = sheet->Handle();
    FillRequired(dlg);
    Type(dlg, IDC_CAR_AMOUNT_BORROWED, c.amount);
    Type(dlg, IDC_CAR_INTEREST_RATE, c.rate);
    // The term comes last, so amount and rate are in place when it is typed and the box shows the
    // final result.
    Type(dlg, IDC_CAR_TERM, c.term);
    EXPECT_EQ(ToUtf8(WindowText(Control(dlg, IDC_CAR_MONTHLY_PAYMENT))), c.box) << c.name;
    PressSave(dlg);
    ASSERT_TRUE(sheet->IsEnded()) << c.name;
    EXPECT_EQ(Stored(LastCar(), L"MonthlyPayment"), c.stored) << c.name;
  }
}

TEST_F(VehicleSheetTest, AMissingRequiredFieldStoresNothingAndCopiesNoPicture) {
  struct Case {
    const char* name;
    const wchar_t *maker, *model, *vin;
  };
  const Case cases[] = {
      {"maker of blanks only", L"   ", L"A 6", L"LGW123"},
      {"no model", L"BMW", L"", L"LGW123"},
      {"VIN of blanks only", L"BMW", L"A 6", L" "},
  };
  for (const Case& c : cases) {
    // A recorder per case keeps the messages of earlier cases out of the count of exactly one.
    MessageRecorder messages;
    auto sheet = Open(EditMode::Add);
    HWND dlg = sheet->Handle();
    // A picture is chosen first so that the check on Img means something: there is a file the
    // refused save could have copied.
    ChoosePicture(dlg, L"new.jpg", "picture bytes");
    Type(dlg, IDC_CAR_MAKER, c.maker);
    Type(dlg, IDC_CAR_MODEL, c.model);
    Type(dlg, IDC_CAR_VIN, c.vin);
    PressSave(dlg);
    EXPECT_FALSE(sheet->IsEnded()) << c.name << ": the sheet stays open";
    // Has to hold before the first message is read below.
    ASSERT_EQ(messages.Messages().size(), 1u) << c.name;
    EXPECT_EQ(messages.Messages()[0].text, kRequiredMissing) << c.name;
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(Cars(), 0) << c.name;
    EXPECT_TRUE(ImportedPictures().empty()) << c.name << ": a refused save copied the picture";
  }
}

TEST_F(VehicleSheetTest, ATooLongTextOnAnotherPageStopsTheSaveAndShowsThatPage) {
  auto sheet = Open(EditMode::Add);
  HWND dlg = sheet->Handle();
  FillRequired(dlg);
  ChoosePicture(dlg, L"new.jpg", "picture bytes");
  // Set by a program, not typed: the limit while typing did not apply.
  Type(dlg, IDC_CAR_PURCHASE_COMMENTS, std::wstring(112, L'x'));
  PressSave(dlg);
  // 112 characters are one more than the 111 the field allows, and the prompt names the limit, not
  // the length found.
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{PromptTooLong(111)});
  EXPECT_FALSE(sheet->IsEnded());
  // The sheet opens on its first page and this field is on another one, so it can be visible only
  // if the refused save switched pages.
  EXPECT_TRUE(IsWindowVisible(Control(dlg, IDC_CAR_PURCHASE_COMMENTS)))
      << "the user sees the field that was refused";
  EXPECT_EQ(Cars(), 0);
  EXPECT_TRUE(ImportedPictures().empty());
}

// The copy is named after the car and not after the chosen file: a.JPG for car 7 becomes
// Kaldo0007.JPG, and the row must point to that same name instead of old.jpg.
TEST_F(VehicleSheetTest, AChangedCarsPictureIsImportedUnderItsID) {
  int car = SeedCar(7, L"old.jpg");
  auto sheet = Open(EditMode::Modify, car);
  HWND dlg = sheet->Handle();
  EXPECT_EQ(ToUtf8(WindowText(Control(dlg, IDC_CAR_MAKER))), "BMW");
  ChoosePicture(dlg, L"a.JPG", "the new picture");
  PressSave(dlg);
  ASSERT_TRUE(sheet->IsEnded());
  EXPECT_EQ(sheet->CarID(), 7);
  EXPECT_EQ(ReadFileBytes(Img(L"Kaldo0007.JPG")), "the new picture");
  EXPECT_EQ(Stored(7, L"CarImage"), "Kaldo0007.JPG");
  EXPECT_EQ(Cars(), 1) << "a change inserts nothing";
}

// A new car's ID is not known while its picture is being chosen, yet the file name depends on it.
// Saving two cars in a row shows that each name is built from the ID the car really received.
TEST_F(VehicleSheetTest, TwoNewCarsNeverShareAPictureFile) {
  const std::pair<const wchar_t*, const char*> pictures[] = {{L"one.jpg", "first car"},
                                                             {L"two.jpg", "second car"}};
  std::vector<int> cars;
  for (const auto& [file, bytes] : pictures) {
    auto sheet = Open(EditMode::Add);
    FillRequired(sheet->Handle());
    ChoosePicture(sheet->Handle(), file, bytes);
    PressSave(sheet->Handle());
    ASSERT_TRUE(sheet->IsEnded());
    // After a successful save the sheet reports the ID of the inserted row.
    cars.push_back(sheet->CarID());
  }
  ASSERT_NE(cars[0], cars[1]);
  // Checking the content as well as the name catches a second car overwriting the first one's
  // file.
  for (std::size_t i = 0; i < cars.size(); ++i) {
    std::wstring name = PictureFileName(cars[i], L"jpg");
    EXPECT_EQ(Stored(cars[i], L"CarImage"), ToGbk(name));
    EXPECT_EQ(ReadFileBytes(Img(name)), pictures[i].second) << "car " << cars[i];
  }
}

TEST_F(VehicleSheetTest, AFailedStatementCopiesNoPictureAndKeepsTheSheetOpen) {
  int car = SeedCar(7, L"old.jpg");
  // The triggers make SQLite reject each insert and update of the table with the text "disk full".
  // They are created after the car is seeded, as its insert would be rejected too.
  m_program.Database().Execute(
      L"create trigger refuse_insert before insert on VehicleInfo "
      L"begin select raise(abort, 'disk full'); end;"
      L"create trigger refuse_update before update on VehicleInfo "
      L"begin select raise(abort, 'disk full'); end;");
  // 0 opens an empty sheet for a new car and 1 the seeded one, so both the insert and the update
  // are made to fail.
  for (int mode : {0, 1}) {
    auto sheet = Open(static_cast<EditMode>(mode), mode ? car : 0);
    HWND dlg = sheet->Handle();
    // The maker differs from the seeded BMW, so an update that got through would be seen in the
    // checks after the loop.
    FillRequired(dlg, L"Audi");
    ChoosePicture(dlg, L"a.jpg", "picture bytes");
    PressSave(dlg);
    EXPECT_FALSE(sheet->IsEnded()) << "mode " << mode << ": what was typed is still there";
    // The statement must succeed before the file is copied; in the other order a failed save would
    // leave a picture no car refers to.
    EXPECT_TRUE(ImportedPictures().empty()) << "mode " << mode;
  }
  // One message per mode, carrying the database's own error text.
  EXPECT_EQ(m_messages.Texts(), (std::vector<std::wstring>{L"disk full", L"disk full"}));
  EXPECT_EQ(Cars(), 1);
  EXPECT_EQ(Stored(car, L"Maker"), "BMW");
  EXPECT_EQ(Stored(car, L"CarImage"), "old.jpg");
}

// The opposite failure to a rejected statement: the row is saved but the file cannot be copied.
// The new model is kept, the sheet closes, and CarImage goes on naming the old picture.
TEST_F(VehicleSheetTest, AFailedCopyKeepsThePreviousPicture) {
  int car = SeedCar(7, L"old.jpg");
  auto sheet = Open(EditMode::Modify, car);
  HWND dlg = sheet->Handle();
  ChoosePicture(dlg, L"gone.jpg", "picture bytes");
  DeleteFileW(m_chosen.c_str());  // gone before the save
  Type(dlg, IDC_CAR_MODEL, L"X6");
  PressSave(dlg);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{kImportFailed});
  EXPECT_EQ(m_messages.Messages()[0].type & MB_ICONMASK, 0u) << "the message has no icon";
  EXPECT_TRUE(sheet->IsEnded()) << "the rest of the save stands";
  EXPECT_EQ(Stored(car, L"Model"), "X6");
  EXPECT_EQ(Stored(car, L"CarImage"), "old.jpg");
  EXPECT_TRUE(ImportedPictures().empty());
}

TEST_F(VehicleSheetTest, FieldsTakeNoMoreThanTheirLimit) {
  struct Case {
    const char* name;
    int id;
    std::wstring keys;
    std::wstring shown;
  };
  // Limits on text count GBK bytes, not characters: the Chinese character takes two, so 15 of the
  // 20 typed fit into 30 bytes. Keys that are not digits are dropped from number fields without
  // ending the input, so 1a2 leaves 12.
  const Case cases[] = {
      {"maker: 30 bytes of GBK", IDC_CAR_MAKER, std::wstring(20, L'长'), std::wstring(15, L'长')},
      {"VIN: 20 bytes", IDC_CAR_VIN, std::wstring(25, L'A'), std::wstring(20, L'A')},
      {"age: three digits", IDC_CAR_AGE, L"12345", L"123"},
      {"age: digits only", IDC_CAR_AGE, L"1a2", L"12"},
      {"odometer: six digits", IDC_CAR_ODOMETER, L"12345678", L"123456"},
      {"purchase odometer: digits only", IDC_CAR_PURCHASE_ODOMETER, L"3x5", L"35"},
  };
  auto sheet = Open(EditMode::Add);
  for (const Case& c : cases) {
    // The cases share one sheet and the age field appears twice; without clearing, the 123 of the
    // first case would already fill it.
    Type(sheet->Handle(), c.id, L"");
    TypeKeys(sheet->Handle(), c.id, c.keys);
    EXPECT_EQ(ToUtf8(WindowText(Control(sheet->Handle(), c.id))), ToUtf8(c.shown)) << c.name;
  }
}

TEST_F(VehicleSheetTest, EnterMovesOnInsteadOfSaving) {
  auto sheet = Open(EditMode::Add);
  HWND dlg = sheet->Handle();
  // With the required fields filled a save would succeed, so an open sheet and an empty table show
  // that Enter did not start one.
  FillRequired(dlg);
  HWND maker = Control(dlg, IDC_CAR_MAKER);
  SetFocus(maker);
  // Posted, not sent, so the key passes through the message loop, where dialog keys are handled
  // before the control sees them.
  PostMessageW(maker, WM_KEYDOWN, VK_RETURN, 0);
  PumpFor(dlg, 50);
  EXPECT_FALSE(sheet->IsEnded());
  EXPECT_NE(GetFocus(), maker);
  EXPECT_EQ(Cars(), 0);
}

TEST_F(VehicleSheetTest, PageButtonsShowOnePageAtATime) {
  // Pairs each button with one field that stands for its page. The first page comes last, because
  // it is already visible at the start and its button proves nothing until another page has been
  // shown.
  const std::pair<int, int> pages[] = {{IDC_VEHICLE_BODY, IDC_CAR_PAINT_CODE},
                                       {IDC_VEHICLE_ENGINE, IDC_CAR_ENGINE_CODE},
                                       {IDC_VEHICLE_DRIVETRAIN, IDC_CAR_TRANS_TYPE},
                                       {IDC_VEHICLE_PURCHASE, IDC_CAR_PURCHASE_PRICE},
                                       {IDC_VEHICLE_LOAN, IDC_CAR_AMOUNT_BORROWED},
                                       {IDC_VEHICLE_INSURANCE, IDC_CAR_POLICY},
                                       {IDC_VEHICLE_BASIC, IDC_CAR_MAKER}};
  auto sheet = Open(EditMode::Add);
  HWND dlg = sheet->Handle();
  EXPECT_TRUE(IsWindowVisible(Control(dlg, IDC_CAR_MAKER))) << "the sheet opens on its first page";
  for (const auto& [button, field] : pages) {
    ClickButton(dlg, button);
    // After each click all seven fields are checked, which also catches a previous page left
    // visible behind the new one.
    for (const auto& [other, otherField] : pages)
      EXPECT_EQ(IsWindowVisible(Control(dlg, otherField)) != FALSE, otherField == field)
          << "after button " << button << ", field " << otherField;
  }
  RECT page;
  // A field's parent is its page, so this measures the page itself and not the frame around it.
  GetWindowRect(GetParent(Control(dlg, IDC_CAR_MAKER)), &page);
  EXPECT_EQ(page.right - page.left, 450);
  EXPECT_EQ(page.bottom - page.top, 330);
}

// The main window opens the sheet with its own program folder and follows
// what was saved.
class MainWindowSheetTest : public VehicleSheetTest {
 protected:
  std::unique_ptr<CMainDlg> OpenMain() {
    return OpenMainWindow(m_program, m_user);
  }
  // Waits until the driver has answered every expected window.
  void Await(ModalDriver& driver, HWND window) {
    // Pumps in short rounds and stops as soon as nothing is pending. The limit of 200 rounds turns
    // a window that does not open into a failed test instead of an endless wait.
    for (int i = 0; i < 200 && driver.Pending(); ++i) PumpFor(window, 20);
    EXPECT_FALSE(driver.Pending()) << "a window did not open";
  }
  // Builds the action the driver runs once the sheet is open. The texts are captured by value
  // because it runs later, when the caller's arguments may be gone.
  static std::function<void(HWND)> SaveCar(const std::wstring& maker,
                                           const std::wstring& odometer) {
    return [maker, odometer](HWND sheet) {
      FillRequired(sheet, maker);
      Type(sheet, IDC_CAR_ODOMETER, odometer);
      SetFocus(GetDlgItem(sheet, IDOK));
      PressButton(sheet, IDOK);
    };
  }
  std::wstring SelectedCar(HWND window) {
    HWND combo = GetDlgItem(window, IDC_MAIN_CARS);
    auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    wchar_t text[128] = {};
    // CB_GETLBTEXT takes no buffer length, so the entry has to fit into 128 characters. With
    // nothing selected it fails and the zeroed buffer gives an empty text.
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
};

TEST_F(MainWindowSheetTest, TheGuidesYesCreatesACarThatBecomesTheSelectedOne) {
  ModalDriver driver;
  // Both answers are registered before the main window opens, since with no car in the database it
  // starts by asking and then leads on to the profile sheet.
  driver.Expect(L"地图", [](HWND guide) { PressButton(guide, IDOK); });
  driver.Expect(L"爱车档案", SaveCar(L"Great Wall", L"1234"));
  auto window = OpenMain();
  HWND dlg = window->Handle();
  Await(driver, dlg);
  // The list joins maker and model without blanks: the model is stored as "A 6" but appears here
  // as A6.
  EXPECT_EQ(ToUtf8(SelectedCar(dlg)), "GreatWallA6");
  // The odometer fills six digits from the right, so 1234 is shown as 001234.
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 1, 2, 3, 4}));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_PROFILE)));

  driver.Expect(L"爱车档案", SaveCar(L"Audi", L"77"));
  ClickButton(dlg, IDC_MAIN_NEW_CAR);
  Await(driver, dlg);
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_MAIN_CARS, CB_GETCOUNT, 0, 0), 2);
  // With a second car in the list, falling back to the first entry after reloading would show
  // GreatWallA6 instead.
  EXPECT_EQ(ToUtf8(SelectedCar(dlg)), "AudiA6") << "the new car, not the first one, is shown";
  EXPECT_EQ(window->CarID(), LastCar());
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 0, 0, 7, 7}));
}

TEST_F(MainWindowSheetTest, AChangedProfileShowsAtOnce) {
  // Cars already exist, so the guide is not expected here. The second one is used because a list
  // that fell back to its first entry would otherwise go unnoticed.
  SeedCar(3, L"");
  int second = SeedCar(9, L"");
  ModalDriver driver;
  auto window = OpenMain();
  HWND dlg = window->Handle();
  HWND combo = GetDlgItem(dlg, IDC_MAIN_CARS);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL does not notify the parent, so the selection change a user would cause is sent by
  // hand.
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_MAIN_CARS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  // Confirms that entry 1 is car 9 before the change; otherwise the wrong profile would be edited.
  ASSERT_EQ(window->CarID(), second);
  driver.Expect(L"爱车档案", SaveCar(L"Volvo", L"4321"));
  // Sent as a menu command, with no control handle and a zero notification code.
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(ID_CAR_CHANGE, 0), 0);
  Await(driver, dlg);
  EXPECT_EQ(ToUtf8(SelectedCar(dlg)), "VolvoA6") << "the changed car stays selected";
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 4, 3, 2, 1}));
}

// The open-file dialog of 更换图片, answered from another thread as a user
// would: the file's full path typed into the name box, then 打开.
TEST(PictureFileDialogTest, ChoosingAPictureKeepsTheWorkingFolder) {
  // Two separate folders, so that a working folder moved to the picture's place can be told from
  // the one at the start.
  TempFolder start(L"motavo-start"), photos(L"motavo-photos");
  std::wstring photo = photos.Path() + L"car.bmp";
  WriteFileBytes(photo, "BM");
  ScopedWorkingDirectory here(start.Path());
  // Taken here because the dialog will belong to this thread, while the search for it runs on the
  // other one.
  DWORD caller = GetCurrentThreadId();
  // OpenPictureFile does not return until the dialog is closed, so the answer must come from a
  // second thread that is started first.
  std::thread user([caller, photo] {
    constexpr int kFileNameBox = 0x47C;
    // Up to 400 tries with 25 ms between them, about 10 seconds for the dialog to appear.
    for (int tries = 0; tries < 400; ++tries) {
      Sleep(25);
      HWND dialog = nullptr;
      // Looks at the caller thread's top-level windows and keeps the first visible one. The lambda
      // must not capture anything to serve as a Windows callback, so the result goes through the
      // LPARAM.
      EnumThreadWindows(
          caller,
          [](HWND window, LPARAM found) {
            if (!IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&dialog));
      // The window can exist before its controls do, so a dialog without the name box is tried
      // again.
      if (!dialog || !GetDlgItem(dialog, kFileNameBox)) continue;
      SendDlgItemMessageW(dialog, kFileNameBox, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(photo.c_str()));
      // Posted so that this thread does not wait for the dialog to close; the text before it is
      // sent, and is therefore in the box when the command arrives.
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      return;
    }
  });
  std::wstring chosen = OpenPictureFile(nullptr);
  // A thread object must be joined before it is destroyed, or the program terminates.
  user.join();
  EXPECT_EQ(ToUtf8(chosen), ToUtf8(photo));
  wchar_t now[MAX_PATH] = {};
  // For a folder below the root the result has no trailing backslash, while TempFolder's path ends
  // with one, so it is added before comparing.
  GetCurrentDirectoryW(MAX_PATH, now);
  // config.ini is read from the working folder for the rest of the run.
  EXPECT_EQ(ToUtf8(std::wstring(now) + L"\\"), ToUtf8(start.Path()))
      << "choosing a car picture moved the working folder to the picture's";
}
