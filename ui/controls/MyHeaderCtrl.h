#pragma once
// The column header of Motavo's record lists, drawn by the program: every
// caption sits on a blue gradient picture in white text, the sorted column
// carries an orange triangle at its right end, a pressed caption looks
// sunken. It keeps the sort state of each column. The pictures are the
// program's bitmaps, named by the caller (LoadPictures); without them the
// captions are drawn on the plain face.
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

// The face of the header font: the menu font's own when its character set is
// above 2 (a Chinese menu font, for one), else Tahoma when it is installed,
// else MS Sans Serif.
std::wstring HeaderFontFace(const LOGFONTW& menuFont, bool tahomaInstalled);

// Bitmap resources of the program file: the caption background, and the
// sort triangles pointing up and down.
struct HeaderPictureIds {
  UINT caption;
  UINT up;
  UINT down;
};

class CMyHeaderCtrl {
 public:
  CMyHeaderCtrl();
  virtual ~CMyHeaderCtrl();  // gives the window back to the standard header
  CMyHeaderCtrl(const CMyHeaderCtrl&) = delete;
  CMyHeaderCtrl& operator=(const CMyHeaderCtrl&) = delete;

  // Draws the given header window from now on; false when it is none.
  bool Attach(HWND header);
  void Detach();
  HWND Window() const { return m_header; }
  // Loads the pictures from the program file, in place of any loaded before.
  void LoadPictures(const HeaderPictureIds& ids);

  // column < 0 clears every state (no redraw). Otherwise the column becomes
  // ascending (+1) or descending (-1), replacing the others unless add is
  // asked and several sorted columns are allowed; redrawn at once.
  void SetSortColumn(int column, bool ascending, bool add);
  // +1 ascending, -1 descending, 0 unsorted.
  int GetColumnState(int column) const;
  bool MultipleSort() const { return m_multipleSort; }
  HFONT Font() const { return m_font; }

  // Paints the whole header into dc; WM_PAINT and WM_PRINTCLIENT use it.
  void Paint(HDC dc);

 protected:
  virtual void OnDrawSortArrow(HDC dc, const RECT& square);
  // column -1: the strip right of the last caption.
  virtual void OnDrawItem(HDC dc, int column, const RECT& rect, bool pressed);
  virtual void OnFillBackground(HDC dc);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  void PaintInto(HDC dc, const RECT& client);
  int CaptionUnderCursor() const;
  void DrawCaptionContent(HDC dc, int column, RECT content);
  void DeletePictures();

  HWND m_header = nullptr;
  std::map<int, int> m_sortStates;
  bool m_multipleSort = false;
  bool m_leftButtonDown = false;
  bool m_ascending = true;  // direction the arrow being drawn shows
  HFONT m_font = nullptr;
  COLORREF m_face, m_shadow, m_highlight, m_text, m_frame, m_darkShadow, m_light;
  HBRUSH m_background = nullptr;  // a system colour brush: never deleted
  HBITMAP m_captionPicture = nullptr;
  HBITMAP m_upPicture = nullptr;
  HBITMAP m_downPicture = nullptr;
};
