// LoadSkin: unpacking, settings, defaults and reloads, on the real file system.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "skin/SkinSettings.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
// Takes the list by value, so the caller's copy can serve several cases. The new entry goes last.
std::vector<SkinEntry> With(std::vector<SkinEntry> entries, SkinEntry more) {
  entries.push_back(std::move(more));
  return entries;
}

// LoadSkin unpacks into a folder of this name below the temporary folder. GetTempFolder's result
// is joined without a separator, so it has to end in one.
std::wstring ExtractionFolder(const wchar_t* name) { return GetTempFolder() + name; }

// The build's own folder of drawn skin files, reached through Wine's drive Z:.
std::wstring XpSourceFolder() {
  std::wstring path = L"Z:" + FromUtf8(XP_SKIN_FOLDER) + L"\\";
  // The build passes a path with forward slashes, and the names appended later expect Windows
  // separators.
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}
}  // namespace

TEST_F(SkinTest, LoadSkinBeforeInitFacadixIsRefused) {
  WritePackage(Path(L"test.skin"), With(TitleBitmaps(), SettingFile({})));
  // Undoes the fixture's SetUp, which has already installed the hooks. They are put back below, so
  // the last load runs with them and TearDown finds them installed.
  ExitFacadix();
  EXPECT_FALSE(LoadSkin("test.skin"));
  EXPECT_FALSE(TheSkinSettings().IsLoaded());
  ASSERT_NE(InitFacadix(GetCurrentThreadId()), nullptr);
  EXPECT_TRUE(LoadSkin("test.skin")) << "the same package loads once the hooks are in";
}

TEST_F(SkinTest, DeliveredXpSkinIsWhatThePackerWroteFromTheDrawnFolder) {
  const std::string package = ReadFileBytes(DistFolder() + L"xp.skin");
  ASSERT_FALSE(package.empty()) << "dist has no xp.skin";
  std::string plain = package;
  // RC4 is its own inverse, so the call that enciphers a package also deciphers it.
  Rc4Transform(TestPackageKey(), plain);
  std::vector<SkinEntry> entries;
  ASSERT_TRUE(ParseSkinPackage(plain, entries)) << "the library cannot read the packer's output";
  std::vector<std::string> names;
  for (const SkinEntry& entry : entries) {
    names.push_back(entry.name);
    // Names inside the package are GBK bytes and must be converted before they can name a file on
    // disk.
    EXPECT_EQ(entry.data, ReadFileBytes(XpSourceFolder() + FromGbk(entry.name))) << entry.name;
  }
  // The vector comparison checks the order as well as the names: the packer writes its entries
  // sorted by name.
  EXPECT_EQ(names, (std::vector<std::string>{"setting.dat", "title_exit.bmp", "title_max.bmp",
                                             "title_min.bmp", "title_res.bmp", "title_top.bmp"}));
  // Packer and library agree byte for byte on layout and cipher.
  std::string rebuilt = BuildSkinPackage(entries);
  Rc4Transform(TestPackageKey(), rebuilt);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binary packages.
  EXPECT_TRUE(rebuilt == package);

  // LoadSkin gets a bare file name, which is resolved against the working directory.
  ScopedWorkingDirectory inDist(DistFolder());
  EXPECT_TRUE(LoadSkin("xp.skin"));
  EXPECT_EQ(Skin_GetDialogBkColor(), RGB(236, 233, 216));
  EXPECT_EQ(TheSkinSettings().Frame().buttonWidth, 21);
  EXPECT_FALSE(FileExists(ExtractionFolder(L"xp.skin"))) << "the unpacked skin stays on disk";
}

TEST_F(SkinTest, LoadResultsFollowWhatThePackageHolds) {
  const auto settings = SettingFile({ColourSetting("dialog_back", RGB(1, 2, 3))});
  std::vector<SkinEntry> noClose = TitleBitmaps();
  // Index 3 is title_exit.bmp, the strip of the close button.
  noClose.erase(noClose.begin() + 3);
  struct Case {
    const char* label;
    std::vector<SkinEntry> entries;
    bool loaded;
  };
  // A button strip is required, while title_top.bmp and setting.dat may be missing. The extraction
  // folder must be gone after a failed load as well as after a good one.
  const Case cases[] = {
      {"complete skin", With(TitleBitmaps(), settings), true},
      {"no entries", {}, false},
      {"close button strip missing", With(noClose, settings), false},
      {"title bar strip missing", With(TitleBitmaps(false), settings), true},
      {"setting.dat missing", TitleBitmaps(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadPackage(c.entries) != FALSE, c.loaded) << c.label;
    EXPECT_EQ(TheSkinSettings().IsLoaded(), c.loaded) << c.label;
    EXPECT_FALSE(FileExists(ExtractionFolder(L"test.skin"))) << c.label << ": folder left behind";
  }
}

TEST_F(SkinTest, RefusedPackagesWriteNothing) {
  struct Case {
    const char* label;
    std::string plain;
  };
  std::string wrongMark = BuildSkinPackage({{"setting.dat", "x"}});
  // The first byte after the package header is the mark of the first entry, and 7 is not an
  // accepted one.
  wrongMark[kSkinHeaderBytes] = 7;
  // The good entry comes first on purpose. Code that wrote entries while still reading would leave
  // setting.dat behind before it met the bad name.
  std::string escaping = BuildSkinPackage({{"setting.dat", "x"}, {"..\\escaped.txt", "x"}});
  std::string pastEnd = BuildSkinPackage({{"setting.dat", "x"}, {"big.bmp", "12345"}});
  // Cutting two bytes leaves the package shorter than its entries claim, again with a good entry
  // in front.
  pastEnd.resize(pastEnd.size() - 2);
  const Case cases[] = {{"wrong mark", wrongMark}, {"escaping name", escaping}, {"data past the end", pastEnd}};
  const std::wstring folder = Path(L"out\\");
  for (const Case& c : cases) {
    std::string bytes = c.plain;
    // Enciphered after the damage, so that the library deciphers exactly the damaged bytes and
    // meets the intended error.
    Rc4Transform(TestPackageKey(), bytes);
    WriteFileBytes(Path(L"bad.skin"), bytes);
    EXPECT_FALSE(TheSkinSettings().ExtractSkinPackage(Path(L"bad.skin"), folder)) << c.label;
    EXPECT_FALSE(FileExists(folder + L"setting.dat")) << c.label << ": wrote before checking";
    // Seen from the out folder, "..\escaped.txt" would land here in the test's own folder.
    EXPECT_FALSE(FileExists(Path(L"escaped.txt"))) << c.label;
    EXPECT_FALSE(LoadSkin("bad.skin")) << c.label;
  }
}

TEST_F(SkinTest, ExtractionFolderIsTheLastPathComponentInsideTemp) {
  CreateDirectoryW(Path(L"skins").c_str(), nullptr);
  WritePackage(Path(L"skins\\my.skin"), With(TitleBitmaps(), SettingFile({})));
  EXPECT_TRUE(LoadSkin("skins\\my.skin"));
  // The path stays readable after the load, though the folder it points into has already been
  // removed.
  EXPECT_EQ(TheSkinSettings().SettingsPath(), ExtractionFolder(L"my.skin\\setting.dat"));
  EXPECT_FALSE(FileExists(ExtractionFolder(L"my.skin")));
  // Nothing may be unpacked next to the package either.
  EXPECT_FALSE(FileExists(Path(L"skins\\my.skin\\setting.dat")));
}

TEST_F(SkinTest, PathsWhoseLastPartIsNoFileNameNeverRemoveAFolder) {
  // Removing the extraction folder of these would remove the temporary folder or a parent.
  const std::wstring canary = GetTempFolder() + L"facadix-canary.txt";
  WriteFileBytes(canary, "still here");
  CreateDirectoryW(Path(L"sub").c_str(), nullptr);
  // The last parts are empty, "..", "." and empty again. Appended to the temporary folder, they
  // name that folder itself or its parent, so cleaning up after a load would delete far too much.
  for (const char* path : {"sub\\", "sub\\..", "sub/.", "nowhere\\..\\sub/..\\"}) {
    EXPECT_FALSE(LoadSkin(path)) << path;
    EXPECT_TRUE(FileExists(canary)) << path << " removed the temporary folder";
    EXPECT_TRUE(FileExists(Path(L"sub"))) << path;
  }
  EXPECT_FALSE(LoadSkin("missing.skin"));
  EXPECT_FALSE(FileExists(ExtractionFolder(L"missing.skin"))) << "no folder for a missing package";
  // The canary sits directly in the temporary folder, so the test deletes it itself.
  DeleteFileW(canary.c_str());
}

TEST_F(SkinTest, SettingValuesAreReadWithTheirChecksum) {
  struct Case {
    const char* label;
    const char* digits;
    COLORREF dialogBack;
  };
  // The last byte is the low byte of the sum of those before it: D2 + DD + F3 + 00 = 2A2, so A2.
  // In the last row A2 is still right for its three bytes, so that value is refused for its length
  // alone.
  const Case cases[] = {
      {"valid colour", "D2DDF300A2", RGB(210, 221, 243)},
      {"lower-case digits", "d2ddf300a2", RGB(210, 221, 243)},
      {"wrong checksum counts as missing", "D2DDF300A3", GetSysColor(COLOR_BTNFACE)},
      {"wrong length counts as missing", "D2DDF3A2", GetSysColor(COLOR_BTNFACE)},
  };
  for (const Case& c : cases) {
    // Written by hand because SettingFile would encode a correct checksum. The second value holds
    // 19 00 00 00, lowest byte first, which is 25, and it must be read even when the colour before
    // it is refused.
    const std::string text = std::string("[setting]\r\ndialog_back=") + c.digits +
                             "\r\ntitle_btn_wid=1900000019\r\n";
    ASSERT_TRUE(LoadPackage(With(TitleBitmaps(), {"setting.dat", text}))) << c.label;
    EXPECT_EQ(Skin_GetDialogBkColor(), c.dialogBack) << c.label;
    EXPECT_EQ(TheSkinSettings().Frame().buttonWidth, 25) << c.label;
  }
}

TEST_F(SkinTest, MissingFrameValuesTakeDefaultsWhileButtonValuesKeepTheLastSkins) {
  ASSERT_TRUE(LoadPackage(With(TitleBitmaps(), SettingFile({
      ColourSetting("title_back", RGB(4, 5, 6)), IntSetting("dialog_border_wid", 9),
      ColourSetting("button_back_norm", RGB(1, 2, 3)), FlagSetting("button_xp_style", false),
      ColourSetting("button_text_disab", RGB(7, 8, 9))}))));
  // Confirms that the first skin's values took effect, otherwise the checks after the second load
  // would prove little.
  EXPECT_EQ(TheSkinSettings().Frame().titleBack, RGB(4, 5, 6));
  EXPECT_EQ(TheSkinSettings().Button().back[kStateNormal], RGB(1, 2, 3));

  // The second skin sets a single button colour, so every other value checked below is either a
  // default or left over from the first skin.
  ASSERT_TRUE(LoadPackage(With(TitleBitmaps(), SettingFile({ColourSetting("button_back_press", RGB(0, 0, 1))}))));
  const FrameSkin& frame = TheSkinSettings().Frame();
  const ButtonSkin& button = TheSkinSettings().Button();
  EXPECT_EQ(frame.titleBack, RGB(0, 100, 255)) << "a missing title_back falls back";
  // The first skin's 9 is gone: frame values start from their defaults on each load.
  EXPECT_EQ(frame.borderWidth, 4);
  EXPECT_EQ(frame.dialogBack, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(frame.buttonHeight, 25);
  EXPECT_EQ(frame.useBorderLine, 1);
  EXPECT_EQ(button.back[kStateNormal], RGB(1, 2, 3)) << "a missing button_back_norm keeps its value";
  EXPECT_FALSE(button.xpStyle);
  EXPECT_EQ(button.text[kStateDisabled], RGB(7, 8, 9));
  EXPECT_EQ(button.back[kStatePressed], RGB(0, 0, 1));
}

TEST_F(SkinTest, LastCellSizeIsThatOfTheLastStripLoaded) {
  ASSERT_TRUE(LoadPackage(With(TitleBitmaps(), SettingFile({}))));
  EXPECT_EQ(TheSkinSettings().LastCellSize().cx, 6) << "title_top.bmp loads last";
  // title_top.bmp is 6 by 40 pixels with two cells stacked, so one cell is 20 high.
  EXPECT_EQ(TheSkinSettings().LastCellSize().cy, 20);
  std::vector<SkinEntry> withButton = With(TitleBitmaps(), ButtonBitmap());
  withButton.push_back(SettingFile({FlagSetting("button_use_bmp", true)}));
  ASSERT_TRUE(LoadPackage(withButton));
  // button.bmp is loaded after the title bitmaps when the settings ask for it. It is 120 pixels
  // wide with four cells side by side, so one cell is 30.
  EXPECT_EQ(TheSkinSettings().LastCellSize().cx, 30);
  EXPECT_NE(TheSkinSettings().ButtonCell(3), nullptr);
  // button.bmp missing while asked for: still loaded, no button cells.
  ASSERT_TRUE(LoadPackage(With(TitleBitmaps(), SettingFile({FlagSetting("button_use_bmp", true)}))));
  EXPECT_EQ(TheSkinSettings().ButtonCell(0), nullptr);
}
