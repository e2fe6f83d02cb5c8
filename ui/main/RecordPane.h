#pragma once
// The record part of the main window: the tab bar, the list of the chosen
// tab's records with its add, modify and delete commands, and the news page
// that takes the list's place on the news tab. It works on the main window's
// controls and tells the window what an edit set off.
#include <functional>
#include <string>

#include "data/CarDatabase.h"
#include "ui/controls/HoverTabCtrl.h"
#include "ui/controls/RecordListCtrl.h"
#include "ui/controls/WebBrowser2.h"
#include "ui/editors/EditMode.h"
#include "ui/editors/RecordEditors.h"
#include "ui/main/RecordTabs.h"
#include "win/Dialog.h"

using RecordEditor = std::function<RecordEditResult(HWND owner, const RecordEditRequest&)>;

class CRecordPane {
 public:
  // What the pane tells the window around it.
  class Owner {
   public:
    // An editor of the tab ran; before the list is read again.
    virtual void OnRecordEdited(const RecordTab& tab, const RecordEditResult& result) = 0;
    // Records may have been added, changed or deleted: the figures follow.
    virtual void OnRecordsChanged() = 0;
    // The list's context menu is asked for.
    virtual void OnListMenu() = 0;

   protected:
    ~Owner() = default;
  };

  CRecordPane(CDialog& window, Owner& owner);

  void UseDatabase(CCarDatabase& database) { m_database = &database; }
  // The editors to run in place of the program's own.
  void SetRecordEditor(RecordEditor editor) { m_recordEditor = std::move(editor); }
  // Appended to the news page's address.
  void SetLoginKey(std::wstring loginKey) { m_loginKey = std::move(loginKey); }
  // The car whose records the tabs list.
  void SetCarID(int carId) { m_carId = carId; }

  // At the window's start: the list, the tab bar and the news page.
  void Attach();
  void InsertTabs();
  // The news page, which shares the list's place.
  HWND NewsWindow() const { return m_news.Window(); }

  // The tab bar and the list's buttons; modify and delete need a selection.
  void Enable(bool on);
  void SelectTab(int tab);
  void Reload();
  void NavigateNews();

  void EditRecord(EditMode mode);
  void ModifyRecord();
  void DeleteRecord();

  // The tab bar's and the list's notifications; false for others.
  bool OnNotify(NMHDR& header, LRESULT& result);
  // Draws a tab of the bar; false when the request is not for the bar.
  bool DrawTab(const DRAWITEMSTRUCT& request);

 private:
  int SelectedTab() const;
  void OnTabChanged();
  void LoadRecordList(int tab);
  void ClearRecordList();
  void FillRecordList(ResultTable table);
  void ShowDefaultColumns(int tab);
  void UpdateListButtons();

  CDialog& m_window;
  Owner& m_owner;
  CCarDatabase* m_database;
  RecordEditor m_recordEditor;
  std::wstring m_loginKey;
  int m_carId = -1;

  CRecordListCtrl m_recordList;
  CHoverTabCtrl m_recordTabs;
  CWebBrowser2 m_news;
};
