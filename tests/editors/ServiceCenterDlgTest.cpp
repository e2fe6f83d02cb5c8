/*
 * Exercises the service centre form against the ServiceList table: completing an existing centre,
 * and adding one that at first lacks its name. The tests fill the boxes, press save, then compare
 * the stored row, and after a modification also what a second form shows.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/editors/ServiceCenterDlg.h"

namespace {
class ServiceCenterDlgTest : public EditorTest {
 protected:
  std::vector<std::wstring> Stored(int id) {
    return Row(L"select CompanyName,ContactName,Address,Phone,Comments from ServiceList where ID=" +
               std::to_wstring(id) + L";");
  }
  // The boxes are read in the column order of Stored, so one expected list serves for both the
  // table and the form.
  std::vector<std::wstring> Shown(const CServiceCenterDlg& editor) {
    std::vector<std::wstring> texts;
    for (int id : {IDC_SERVICE_COMPANY, IDC_SERVICE_CONTACT, IDC_SERVICE_ADDRESS,
                   IDC_SERVICE_PHONE, IDC_SERVICE_COMMENTS})
      texts.push_back(editor.ItemText(id));
    return texts;
  }
};
}  // namespace

// A centre may exist with nothing but its name; the form must show the other boxes empty and
// update that same row.
TEST_F(ServiceCenterDlgTest, ACentreNamedByTheMaintenanceEditorIsCompletedWithItsLineBreaks) {
  m_program.AddServiceCentre(L"城东修理厂");
  int id = Count(L"select max(ID) from ServiceList;");
  CServiceCenterDlg editor(nullptr, m_program.Database());
  editor.SetEditMode(EditMode::Modify);
  editor.SetRecordID(id);
  Open(editor);
  EXPECT_EQ(Shown(editor), (std::vector<std::wstring>{L"城东修理厂", L"", L"", L"", L""}));
  HWND dlg = editor.Handle();
  TypeInto(dlg, IDC_SERVICE_CONTACT, L"王师傅");
  TypeInto(dlg, IDC_SERVICE_PHONE, L"010-88886666");
  SetDlgItemTextW(dlg, IDC_SERVICE_ADDRESS, L"北京市东城区\r\n东四十条 8 号");
  SetDlgItemTextW(dlg, IDC_SERVICE_COMMENTS, L"周一休息\r\n\r\n可预约");
  ClickButton(dlg, IDC_SERVICE_SAVE);
  EXPECT_TRUE(editor.IsEnded());
  std::vector<std::wstring> expected = {L"城东修理厂", L"王师傅", L"北京市东城区\r\n东四十条 8 号",
                                        L"010-88886666", L"周一休息\r\n\r\n可预约"};
  EXPECT_EQ(Stored(id), expected);
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 1) << "modify adds no centre";

  // A second editor can take its texts only from the database, so this proves that they were
  // stored and did not merely remain in the first form's boxes.
  CServiceCenterDlg again(nullptr, m_program.Database());
  again.SetEditMode(EditMode::Modify);
  again.SetRecordID(id);
  Open(again);
  EXPECT_EQ(Shown(again), expected) << "the line breaks come back";
}

TEST_F(ServiceCenterDlgTest, ANewCentreNeedsItsName) {
  CServiceCenterDlg editor(nullptr, m_program.Database());
  editor.SetEditMode(EditMode::Add);
  editor.SetRecordID(0);
  Open(editor);
  HWND dlg = editor.Handle();
  TypeInto(dlg, IDC_SERVICE_CONTACT, L"李经理");
  {
    MessageRecorder messages;
    ClickButton(dlg, IDC_SERVICE_SAVE);
    // Fatal, since the lines below index the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], L"请注意，标有\"*\"为必填项。");
    EXPECT_EQ(messages.Messages()[0].caption, L"Motavo");
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_FALSE(editor.IsEnded());
    EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 0);
  }
  // The same form is used after the refusal: the contact typed before it must still be there, and
  // it is stored together with the name.
  TypeInto(dlg, IDC_SERVICE_COMPANY, L"4S 店");
  ClickButton(dlg, IDC_SERVICE_SAVE);
  EXPECT_TRUE(editor.IsEnded());
  EXPECT_EQ(Stored(Count(L"select max(ID) from ServiceList;")),
            (std::vector<std::wstring>{L"4S 店", L"李经理", L"", L"", L""}));
}
