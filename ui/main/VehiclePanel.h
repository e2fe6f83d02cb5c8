#pragma once
// The vehicle panel of the main window: the car list, the chosen car's
// picture, maker, model, purchase date and odometer, and the figures of the
// expense and statistics panels; the car commands (new, change, delete,
// odometer, due reminders, chart). It works on the main window's controls
// and tells the window when the chosen car changes.
#include <functional>
#include <string>

#include "data/CarDatabase.h"
#include "ui/controls/PictureEx.h"
#include "ui/editors/EditMode.h"
#include "ui/main/OdometerWheels.h"
#include "win/Dialog.h"

class CDataExchange;

// The vehicle profile sheet: the ID of the car it stored, 0 when cancelled.
using VehicleSheet = std::function<int(HWND owner, EditMode mode, int userId, int carId)>;

class CVehiclePanel {
 public:
  // What the panel tells the window around it.
  class Owner {
   public:
    // Another car is chosen (-1: none), before its details show.
    virtual void OnCarChosen(int carId) = 0;
    // There is a car to work on: the commands that need one become usable.
    virtual void OnCarAvailable() = 0;
    // The user has no car yet.
    virtual void OnNoCar() = 0;

   protected:
    ~Owner() = default;
  };

  // window: the main window whose controls the panel fills; its data
  // exchange calls Exchange.
  CVehiclePanel(CDialog& window, Owner& owner);

  void UseProgramFolder(CCarDatabase& database, const std::wstring& folder);
  void SetUserID(int userId) { m_userId = userId; }
  void SetVehicleSheet(VehicleSheet sheet) { m_vehicleSheet = std::move(sheet); }
  int CarID() const { return m_carId; }
  int Odometer() const;

  // At the window's start: the picture control and the odometer wheels.
  void Attach();
  void Exchange(CDataExchange& dx);

  // The user's cars into the list, the first one chosen.
  void FillCarList();
  // The car chosen in the list is shown.
  void ShowChosenCar();
  // This month's sums, the overall total and the statistics, recomputed.
  void RefreshFigures();
  // A stored reading above the car's becomes the car's.
  void RaiseOdometer(int reading);
  // Shows the due reminders of the car; how many there were.
  int RunDueCheck();

  void NewCar();
  void ChangeProfile();
  void DeleteCar();
  void ChangeOdometer();
  void ShowDueReminders();
  void ShowChart();

 private:
  int ChosenCarID() const;
  void ShowCarPicture(const std::wstring& imageName);
  void UpdateOdometer(int value);
  void RefreshStatistics(double overallTotal);
  int RunVehicleSheet(EditMode mode);
  void SelectCar(int carId);

  CDialog& m_window;
  Owner& m_owner;
  CCarDatabase* m_database;
  std::wstring m_programFolder;
  VehicleSheet m_vehicleSheet;

  int m_userId = -1;
  int m_carId = -1;
  std::wstring m_odometerText = L"0";
  std::wstring m_maker, m_model, m_purchaseDate;
  std::wstring m_monthMaintenance = L"0.00", m_monthRepair = L"0.00", m_monthFuel = L"0.00",
               m_monthFees = L"0.00", m_monthOther = L"0.00", m_monthTotal = L"0.00";
  std::wstring m_overallTotal, m_perDay = L"0.00", m_perMonth = L"0.00", m_perKilometre;
  std::wstring m_consumptionAll = L"-", m_consumptionMonth = L"-";

  CPictureEx m_carPicture;
  COdometerWheels m_wheels;
};
