// The main window driven through its real widgets: modes from the menu and from the keyboard,
// option clicks reaching their handlers, drops, the icon chooser and the settings round trip.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <map>

#include "WindowHarness.h"
#include "gui/IconSelectView.h"
#include "gui/PictureView.h"

namespace molvar::testing {
namespace {

namespace fs = std::filesystem;

// The mode frames are pages of one QStackedLayout on TrackFrame's parent, so the page in front
// names the current mode.
std::string FrontFrame(WindowHarness& w) {
  auto* frame = w.Widget<QGroupBox>("TrackFrame");
  auto* stack = qobject_cast<QStackedLayout*>(frame->parentWidget()->layout());
  return stack->currentWidget()->objectName().toStdString();
}

// A check box takes clicks on its box and caption only, at its left end.
void Check(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2)); }

// isEnabled is also false when a parent is disabled, so a control inside a disabled OptionsFrame
// counts as disabled here.
bool Enabled(WindowHarness& w, const char* name) { return w.Widget<QWidget>(name)->isEnabled(); }

// One row per mode: its menu index and function key, the expected window title and front frame,
// and some widgets that must be enabled or disabled in that mode. The lists are samples, not every
// control.
struct ModeCase {
  int index;
  Qt::Key key;
  const char* caption;
  const char* front;
  std::vector<const char*> enabled;
  std::vector<const char*> disabled;
};

// Rows are in index order 0 to 5, with F1 to F6 in step. The reverse loops and the six-item check
// in ExpectMode rely on this order.
const ModeCase kModes[] = {
    {0,
     Qt::Key_F1,
     " Molvar - Convert Tracks ",
     "TrackFrame",
     {"cmdSetColor", "chkDetailed", "OptionsFrame", "cmdDisplayArray"},
     {"cmdOpen"}},
    {1,
     Qt::Key_F2,
     " Molvar - Convert Waypoints ",
     "WptFrame",
     {"OptionsFrame", "txtHeading"},
     {"cmdSetColor", "chkDetailed", "sldrWidth", "chkCollapse", "chkFastest"}},
    {2,
     Qt::Key_F3,
     " Molvar - Download Garmin Track ",
     "GpsTrackFrame",
     {"cmdSetColor", "chkCollapse", "cmdDisplayArray"},
     {"cmdOpen"}},
    {3,
     Qt::Key_F4,
     " Molvar - Real-time Location (NMEA mode) ",
     "GpsNmeaFrame",
     {"chkDetailed"},
     {"cmdDisplayArray", "chkCollapse", "chkAuto", "txtHeading", "txtSpltCount"}},
    {4,
     Qt::Key_F5,
     " Molvar - Download Track from Findu ",
     "WebpageFrame",
     {"chkAuto", "cmdDisplayArray"},
     {"cmdViewInBrowser"}},
    {5,
     Qt::Key_F6,
     " AGW Packet Engine ",
     "AgwFrame",
     {"cmdRefresh"},
     {"OptionsFrame", "cmdOpen", "chkAuto", "chkDetailed"}},
};

void ExpectMode(WindowHarness& w, const ModeCase& c) {
  EXPECT_EQ(w.desktop->Main().windowTitle().toStdString(), c.caption);
  EXPECT_EQ(FrontFrame(w), c.front);
  // The six mode items act as a radio group: only this mode's item may be checked.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.Action("mnuModeItem", i)->isChecked(), i == c.index) << "item " << i;
  for (const char* name : c.enabled) EXPECT_TRUE(Enabled(w, name)) << name;
  for (const char* name : c.disabled) EXPECT_FALSE(Enabled(w, name)) << name;
}

TEST(WindowModes, EachModeFromItsMenuItemShowsTheModesCaptionFrameAndEnabledStates) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  // Start in the last mode so every case is a real change.
  for (auto it = std::rbegin(kModes); it != std::rend(kModes); ++it) {
    SCOPED_TRACE(it->caption);
    // Entering index 3 asks a question, and the scripted platform answers boxes from this queue.
    // The answer must therefore be queued before the trigger.
    if (it->index == 3) w.platform.msgAnswers.push_back(kAnswerYes);  // the icon hint box
    w.Action("mnuModeItem", it->index)->trigger();
    ExpectMode(w, *it);
  }
}

TEST(WindowModes, EachModeFromItsShortcutShowsTheModesCaptionFrameAndEnabledStates) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  MainView& main = w.desktop->Main();
  // Key clicks reach the shortcuts only on the active window, so the test stops at once if the
  // window never becomes active.
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  for (auto it = std::rbegin(kModes); it != std::rend(kModes); ++it) {
    SCOPED_TRACE(it->caption);
    if (it->index == 3) w.platform.msgAnswers.push_back(kAnswerNo);
    QTest::keyClick(&main, it->key);
    ExpectMode(w, *it);
  }
  // "No" to the hint: the next visit of the real-time mode asks nothing.
  const std::size_t boxes = w.platform.Messages().size();
  // The loop ended in mode 0, so F4 is a real change, yet the message count stays the same.
  QTest::keyClick(&main, Qt::Key_F4);
  EXPECT_EQ(FrontFrame(w), "GpsNmeaFrame");
  EXPECT_EQ(w.platform.Messages().size(), boxes);
}

TEST(WindowOptions, ClicksReachTheirHandlersAndTheModelsChangesShow) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  // Collapse segments: its handler unchecks and disables the split controls and empties the count.
  w.Widget<QLineEdit>("txtSpltCount")->setText("12");
  // setText leaves the cursor at the end, so the typed 3 is appended and the model reads "123".
  // This shows that key input reaches the model.
  QTest::keyClick(w.Widget<QLineEdit>("txtSpltCount"), Qt::Key_3);
  EXPECT_EQ(w.m->frmMain.txtSpltCount.Text, "123");
  Check(w.Widget<QCheckBox>("chkCollapse"));
  EXPECT_EQ(w.m->CollapseSegments, 1);
  EXPECT_TRUE(w.Widget<QCheckBox>("chkCollapse")->isChecked());
  EXPECT_FALSE(w.Widget<QCheckBox>("chkUseSplit")->isEnabled());
  EXPECT_FALSE(w.Widget<QLineEdit>("txtSpltCount")->isEnabled());
  EXPECT_EQ(w.Widget<QLineEdit>("txtSpltCount")->text().toStdString(), "");

  // The colour choices exclude each other.
  Check(w.Widget<QCheckBox>("chkSplitColor", 0));
  // Checking box 2 after box 0 unchecks box 0, and the model keeps the mode of the box checked
  // last.
  Check(w.Widget<QCheckBox>("chkSplitColor", 2));
  EXPECT_FALSE(w.Widget<QCheckBox>("chkSplitColor", 0)->isChecked());
  EXPECT_TRUE(w.Widget<QCheckBox>("chkSplitColor", 2)->isChecked());
  EXPECT_EQ(w.m->ColorVaryMode, kColorBySpeed);

  // A radio group of the menus: one item checked; the altitude unit label follows.
  w.Action("mnuUnitsItem", 1)->trigger();
  EXPECT_EQ(w.m->SpeedUnitLabel, " mph");
  EXPECT_FALSE(w.Action("mnuUnitsItem", 0)->isChecked());
  EXPECT_TRUE(w.Action("mnuUnitsItem", 1)->isChecked());
  // The distance item, not the units item, sets Label2: item 1 shows "Meters".
  w.Action("mnuDistItem", 1)->trigger();
  EXPECT_EQ(w.Widget<QLabel>("Label2")->text().toStdString(), "Meters");

  // A toggle flips once per use.
  w.Action("mnuIgnore")->trigger();
  EXPECT_TRUE(w.Action("mnuIgnore")->isChecked());
  w.Action("mnuIgnore")->trigger();
  EXPECT_FALSE(w.Action("mnuIgnore")->isChecked());

  // Speed as altitude makes the gain slider usable.
  EXPECT_FALSE(w.Widget<QWidget>("sldrGain")->isEnabled());
  auto* altitude = w.Widget<QComboBox>("comboAltitude");
  altitude->setFocus();
  // Three Down presses from the default selection land on the speed item. A different default or
  // item order would move where they land.
  for (int i = 0; i < 3; ++i) QTest::keyClick(altitude, Qt::Key_Down);
  EXPECT_EQ(w.m->AltitudeMode, kAltitudeSpeed);
  EXPECT_TRUE(w.Widget<QWidget>("sldrGain")->isEnabled());

  // The GMT offset typed in.
  auto* gmt = w.Widget<QLineEdit>("txtGMT");
  // selectAll makes the typed text replace the default instead of adding to it. -2.5 hours is
  // stored as -150 minutes.
  gmt->selectAll();
  QTest::keyClicks(gmt, "-2.5");
  EXPECT_EQ(w.m->GmtMinutes, -150);
}

// The call sign to centre on is chosen from the stations heard or typed, and can be emptied.
TEST(WindowAgw, TheCentreCallSignIsChosenTypedOrCleared) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  w.Action("mnuModeItem", kModeAgw)->trigger();
  auto* frame = w.desktop->Main().findChild<QWidget*>("AgwFrame");
  ASSERT_NE(frame, nullptr);
  // The button must live on the AGW page of the stack, not elsewhere in the window.
  EXPECT_TRUE(frame->isAncestorOf(w.Widget<QWidget>("cmdOpenBrowser")));
  auto* far = w.Widget<QComboBox>("cmbFarCallSign");
  ASSERT_TRUE(far->isEditable());
  // The list is set in the model inside Run, and the combo then holds these two entries, which the
  // count at the end checks.
  w.desktop->Run([&] { w.m->frmMain.cmbFarCallSign.List = {"N0CALL", "VE3XYZ"}; });
  QTest::keyClicks(far->lineEdit(), "VE3ABC");
  EXPECT_EQ(w.m->Agw.FarCallSign, "VE3ABC");
  // Emitting activated(1) acts as picking the second entry from the list: both the model and the
  // edit text become VE3XYZ.
  emit far->activated(1);
  EXPECT_EQ(w.m->Agw.FarCallSign, "VE3XYZ");
  EXPECT_EQ(far->currentText().toStdString(), "VE3XYZ");
  far->lineEdit()->selectAll();
  // Backspace over the whole selection empties the edit, and the model's call sign becomes an
  // empty string.
  QTest::keyClick(far->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(w.m->Agw.FarCallSign, "");
  EXPECT_EQ(far->count(), 2);  // typing adds nothing to the stations heard
}

TEST(WindowTestMode, TheTestBoxShowsWithItsLabelAndButtonsAndGoesAway) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  EXPECT_TRUE(w.Widget<QWidget>("txtTest")->isHidden());
  w.Action("mnuTestItem")->trigger();
  EXPECT_FALSE(w.Widget<QWidget>("txtTest")->isHidden());
  EXPECT_FALSE(w.Widget<QWidget>("cmdClearTestBox")->isHidden());
  EXPECT_TRUE(w.Widget<QLabel>("lblTest")->text().startsWith("You are in test mode."));
  // The click fills the model's test text with a table whose heading starts "Ctr        Latitude".
  QTest::mouseClick(w.Widget<QPushButton>("cmdDisplayArray"), Qt::LeftButton);
  EXPECT_TRUE(w.m->frmMain.txtTest.Text.starts_with("Ctr        Latitude"));
  // A second trigger leaves test mode: the box hides and its model text is emptied.
  w.Action("mnuTestItem")->trigger();
  EXPECT_TRUE(w.Widget<QWidget>("txtTest")->isHidden());
  EXPECT_TRUE(w.m->frmMain.txtTest.Text.empty());
}

// Sends a drag enter and then a drop of one local file at the target's centre. A failed assert
// returns from Drop alone, and the calling test keeps running.
void Drop(QWidget& target, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at = target.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

TEST(WindowDrops, ASampleGpxDroppedOnTheTrackFrameIsConverted) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  const std::string input = folder.File("sample.gpx");
  fs::copy_file(fs::path(MOLVAR_SOURCE_DIR) / "resources/Samples/sample.gpx", input);
  w.Widget<QComboBox>("comboTrackFileType")->setFocus();
  // One Down from the default file type selects index 1, which the assert checks before the drop.
  QTest::keyClick(w.Widget<QComboBox>("comboTrackFileType"), Qt::Key_Down);  // " GPX"
  ASSERT_EQ(w.m->TrackFileType, 1);
  Drop(*w.Widget<QWidget>("TrackFrame"), input);
  // The sample's six points form one segment. The output takes the input's stem with .kml in the
  // same folder, where the next line reads it.
  EXPECT_EQ(w.Widget<QLineEdit>("txtInfo")->text().toStdString(),
            " Processed 6 trackpoints. (1 segments) Output: sample.kml");
  const std::string kml = ReadFile(folder.File("sample.kml"));
  EXPECT_TRUE(kml.starts_with("<?xml")) << kml.substr(0, 80);
  EXPECT_NE(kml.find("</kml>"), std::string::npos);
  EXPECT_TRUE(w.platform.Messages().empty());
}

// Every file under a folder with its size.
std::map<std::string, std::uintmax_t> Listing(const fs::path& folder) {
  // Keys are full paths, so comparing two listings catches a new, removed or resized file, but not
  // a rewrite of the same size.
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = entry.file_size();
  return files;
}

// The widget the file is dropped on, the file's name, the track type set beforehand, and the start
// of the expected box text.
struct RefusedDrop {
  const char* target;
  const char* file;
  int trackType;
  const char* text;
};

TEST(WindowDrops, RefusedDropsShowTheirBoxAndWriteNothing) {
  const RefusedDrop cases[] = {
      {"TrackFrame", "sample.kml", 1, "Cannot convert a kml file by dragging it.\r\n"},
      {"cmdReadTrackFile", "sample.KML", 6, "Cannot convert a kml file by dragging it.\r\n"},
      {"comboTrackFileType", "sample.plt", 1, "Incorrect file type!\r\nChange the file type selection box\r\n"},
      {"WptFrame", "sample.gpx", 1, "Incorrect file type!\r\nChange the file type button\r\n"},
  };
  for (const RefusedDrop& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.file);
    // Each case gets its own folder and harness, so the box count starts at zero and no earlier
    // output is in the listing.
    TempFolder folder;
    WindowHarness w(folder.path().string());
    // Every case writes the same KML text whatever the extension, so the cases differ only in
    // name, target and track type.
    WriteFile(folder.File(c.file), "<kml></kml>\n");
    // Both the combo's model and the program's track type are set, so the window and the program
    // agree on the type.
    w.m->frmMain.comboTrackFileType.ListIndex = c.trackType;
    w.m->TrackFileType = static_cast<int16_t>(c.trackType);
    const auto before = Listing(folder.path());
    Drop(*w.Widget<QWidget>(c.target), folder.File(c.file));
    ASSERT_EQ(w.platform.Messages().size(), 1u);
    EXPECT_EQ(w.platform.Messages()[0].title, "Whoops!");
    EXPECT_TRUE(w.platform.Messages()[0].text.starts_with(c.text)) << w.platform.Messages()[0].text;
    EXPECT_EQ(Listing(folder.path()), before);
  }
}

TEST(WindowIconChooser, APressOnThePalettePicksTheCellUnderThePointer) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  // A click on picAll2 opens the icon chooser, whose widgets are found through its own binder.
  QTest::mouseClick(w.Widget<QWidget>("picAll2"), Qt::LeftButton);
  ASSERT_TRUE(w.desktop->IconSelect().isVisible());
  auto* picture = qobject_cast<QWidget*>(w.desktop->IconSelectBinder().Find("picBig"));
  struct Press {
    QPoint at;
    Qt::MouseButton button;
    int iconX, iconY;
  };
  // Cells are 32 pixels wide. IconX is x rounded down to a multiple of 32, and IconY counts from
  // the bottom as 224 minus y rounded down the same way. (70,40) gives 64 and 224-32=192,
  // (255,255) gives 224 and 0, and (31,31) stays in the first cell. A right press changes nothing,
  // so the last row repeats the values before it.
  const Press presses[] = {
      {{5, 5}, Qt::LeftButton, 0, 224},    {{70, 40}, Qt::LeftButton, 64, 192},  {{31, 31}, Qt::LeftButton, 0, 224},
      {{32, 32}, Qt::LeftButton, 32, 192}, {{255, 255}, Qt::LeftButton, 224, 0}, {{100, 100}, Qt::RightButton, 224, 0},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(std::to_string(p.at.x()) + "," + std::to_string(p.at.y()));
    QTest::mouseClick(picture, p.button, Qt::NoModifier, p.at);
    EXPECT_EQ(w.m->IconX, p.iconX);
    EXPECT_EQ(w.m->IconY, p.iconY);
    EXPECT_EQ(w.m->frmIconSelect.MarkerX, p.iconX);
    EXPECT_EQ(w.m->frmIconSelect.MarkerY, p.iconY);
  }
  // A palette choice through its option button.
  QTest::mouseClick(qobject_cast<QWidget*>(w.desktop->IconSelectBinder().Find("optPalette", 1)), Qt::LeftButton);
  EXPECT_EQ(w.m->IconPalette, 1);
  EXPECT_TRUE(w.m->frmIconSelect.picBig.Picture.ends_with("Icons/palette-3.jpg"));
  EXPECT_EQ(dynamic_cast<PictureView*>(picture)->PicturePath(), w.m->frmIconSelect.picBig.Picture);
  // Closing the chooser hides it in the model too.
  w.desktop->IconSelect().close();
  EXPECT_FALSE(w.m->frmIconSelect.window.Visible);
}

TEST(WindowSettings, OptionsChangedInTheWindowAreThereAfterARestart) {
  TempFolder folder;
  {
    // The first program is destroyed at the end of this block, before the second starts on the
    // same folder.
    WindowHarness first(folder.path().string());
    Check(first.Widget<QCheckBox>("chkCollapse"));
    Check(first.Widget<QCheckBox>("chkBalloon"));
    first.Action("mnuUnitsItem", 2)->trigger();
    first.Action("mnuOnTop")->trigger();
    auto* gmt = first.Widget<QLineEdit>("txtGMT");
    gmt->selectAll();
    QTest::keyClicks(gmt, "-5");
    first.Action("mnuModeItem", 1)->trigger();
    first.desktop->Main().move(40, 30);
    // Closing the main window is what saves the settings that the second program reads.
    first.desktop->Main().close();
  }
  // With false, no defaults are written, so any settings found are the ones the first program
  // saved.
  WindowHarness second(folder.path().string(), false);
  EXPECT_TRUE(second.platform.Messages().empty());  // no welcome box: the settings were there
  EXPECT_TRUE(second.Widget<QCheckBox>("chkCollapse")->isChecked());
  EXPECT_TRUE(second.Widget<QCheckBox>("chkBalloon")->isChecked());
  EXPECT_TRUE(second.Action("mnuUnitsItem", 2)->isChecked());
  EXPECT_FALSE(second.Action("mnuUnitsItem", 0)->isChecked());
  EXPECT_TRUE(second.Action("mnuOnTop")->isChecked());
  EXPECT_EQ(second.Widget<QLineEdit>("txtGMT")->text().toStdString(), "-5");
  EXPECT_EQ(FrontFrame(second), "WptFrame");
  EXPECT_EQ(second.desktop->Main().windowTitle().toStdString(), " Molvar - Convert Waypoints ");
  EXPECT_EQ(second.desktop->Main().pos(), QPoint(40, 30));
}

}  // namespace
}  // namespace molvar::testing
