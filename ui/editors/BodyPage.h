#pragma once
// The body and the car's picture: colours, keys, and the picture shown in
// 240 x 160 pixels, which the user may replace. A page of the vehicle
// profile sheet; the sheet imports a new picture when it saves.
#include <functional>
#include <string>

#include "ui/controls/PictureEx.h"
#include "ui/editors/ProfilePage.h"

// Asks the user for a picture file; "" when he cancels.
using PictureChooser = std::function<std::wstring(HWND owner)>;

// The system's open-file dialog for a car picture: the chosen file's full
// path, or "" when the user cancels.
std::wstring OpenPictureFile(HWND owner);

class CBodyPage : public CProfilePage {
 public:
  CBodyPage(HWND frame, VehicleRecord& record);

  // The open-file dialog unless a caller puts another chooser in its place.
  void SetPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }

  void SetPicturePath(const std::wstring& path) { m_picturePath = path; }
  void SetPictureName(const std::wstring& name) { m_pictureName = name; }
  // Draws the picture at the picture path; a file that is no picture draws nothing.
  void ShowPicture();
  const std::wstring& PicturePath() const { return m_picturePath; }
  const std::wstring& PictureName() const { return m_pictureName; }
  // Empty until the user chose a picture.
  const std::wstring& PictureExtension() const { return m_pictureExtension; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ChoosePicture();

  CPictureEx m_picture;
  PictureChooser m_chooser;
  std::wstring m_picturePath;
  std::wstring m_pictureName;
  std::wstring m_pictureExtension;
};
