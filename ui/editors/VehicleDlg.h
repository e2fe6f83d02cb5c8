#pragma once
// The car file of one vehicle: seven pages of facts kept in one row of
// VehicleInfo, and the car's picture in the program folder's Img. Opened by
// the main window to create a car for the user or to change the current one.
#include <array>
#include <memory>
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "ui/editors/BodyPage.h"
#include "ui/editors/VehicleProfile.h"
#include "win/Dialog.h"

class CBasicInfoPage;
class CPurchasePage;
class CProfilePage;

class CVehicleDlg : public CDialog {
 public:
  // programFolder: where database.db and Img are, with a trailing backslash.
  CVehicleDlg(HWND owner, CCarDatabase& database, std::wstring programFolder);
  ~CVehicleDlg() override;

  void SetUserID(int userId) { m_userId = userId; }
  // Add: a new car; Modify: change the car set with SetCarID.
  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetCarID(int carId) { m_carId = carId; }
  // How the body page asks for a picture file (the open-file dialog unless set).
  void SetPictureChooser(PictureChooser chooser);

  // After a save: the car that was stored (a new car's new ID).
  int CarID() const { return m_carId; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  void LayOut();
  void ShowPage(int index);
  void Load();
  bool Save();
  void ImportPicture(int carId);

  CCarDatabase& m_database;
  std::wstring m_programFolder;
  int m_userId = 0;
  EditMode m_editMode = EditMode::Add;
  int m_carId = 0;
  int m_currentPage = 0;
  VehicleRecord m_record;
  // The picture the row names: the loaded one, or the default.
  std::wstring m_storedPicture = kDefaultCarPicture;
  PictureChooser m_chooser;

  // Children of the page frame, made when the window opens.
  std::unique_ptr<CBasicInfoPage> m_basic;
  std::unique_ptr<CBodyPage> m_body;
  std::unique_ptr<CPurchasePage> m_purchase;
  std::array<std::unique_ptr<CProfilePage>, 4> m_otherPages;
  std::array<CProfilePage*, 7> m_pages{};  // in page-button order
};
