// Options set by control name run the handler a click would run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "app/ControlSettings.h"
#include "core/Numbers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::TestProgram;

// Parses one "name(index)=value" text and applies it, returning "unparsed" when parsing fails and
// otherwise whatever ApplyControlAssignment returns; the tests below expect an empty string on
// success and an error text on refusal.
std::string Set(Molvar& m, std::string_view text) {
  const auto a = ParseControlAssignment(text);
  if (!a) return "unparsed";
  return ApplyControlAssignment(m, *a);
}

// Spells a bool as "true" or "false" so an observer can join several fields into one compared
// string.
std::string Bool(bool b) { return b ? "true" : "false"; }

// Without parentheses the index is -1, and the value is everything after the first '=', so "Lake =
// run" keeps its inner '=' and spaces and an empty value is accepted.
TEST(ParseControlAssignment, NameIndexAndValue) {
  const struct {
    const char* text;
    const char* name;
    int index;
    const char* value;
  } cases[] = {{"chkSplitColor(2)=1", "chkSplitColor", 2, "1"},
               {"txtTitle=Lake = run", "txtTitle", -1, "Lake = run"},
               {"txtTitle=", "txtTitle", -1, ""}};
  for (const auto& c : cases) {
    const auto a = ParseControlAssignment(c.text);
    ASSERT_TRUE(a) << c.text;
    // Comparing the three fields as one tuple shows all of them when any one differs.
    EXPECT_EQ(std::tuple(a->name, a->index, a->value), std::tuple(c.name, c.index, c.value));
  }
  // Refused forms include no name, no '=', a non-numeric, negative or unclosed index, and an index
  // with no name before it.
  for (const char* bad : {"", "=1", "noequals", "chk(=1", "chk(x)=1", "chk(-1)=1", "(1)=1", "chk(1=1"}) {
    EXPECT_FALSE(ParseControlAssignment(bad)) << bad;
  }
}

// Each row sets its values on a fresh program and reads what the click handler made of them.
TEST(ApplyControlAssignment, EachControlHasTheEffectOfItsClick) {
  // The settings are applied in the listed order, and observe folds the fields of interest into
  // one string compared with expected.
  struct Case {
    std::vector<const char*> settings;
    std::function<std::string(Molvar&)> observe;
    std::string expected;
  };
  // Worked values: "txtGMT=5.5" is 5.5 × 60 = 330 minutes and "-3" is -180; 100 × UnitFactor
  // prints as 62.137120 because std::to_string gives six decimals; setting chkSplitColor(2) after
  // element 0 gives ColorVaryMode 3 and leaves element 0 at 0.
  const Case cases[] = {
      {{"chkSplitIfStopped=1"}, [](Molvar& m) { return IntToText(m.SplitIfStopped); }, "1"},
      // Collapsing clears split-if-stopped through its own handler.
      {{"chkSplitIfStopped=1", "chkCollapse=1"},
       [](Molvar& m) {
         // "100" reads as CollapseSegments 1, the split-if-stopped box cleared to 0, and
         // SplitIfStopped 0.
         return IntToText(m.CollapseSegments) + IntToText(m.frmMain.chkSplitIfStopped.Value) +
                IntToText(m.SplitIfStopped);
       },
       "100"},
      {{"chkSplitColor(0)=1", "chkSplitColor(2)=1"},
       [](Molvar& m) { return IntToText(m.ColorVaryMode) + IntToText(m.frmMain.chkSplitColor(0).Value); }, "30"},
      {{"chkDetailed=0"}, [](Molvar& m) { return Bool(m.frmMain.chkUseThreshold.Enabled); }, "false"},
      {{"chkUseFilename=1"}, [](Molvar& m) { return Bool(m.frmMain.txtTitle.Enabled); }, "false"},
      {{"chkAuto=0"}, [](Molvar& m) { return IntToText(m.AutoOpen); }, "0"},
      {{"optNorthUp=1"}, [](Molvar& m) { return IntToText(m.NorthUp); }, "1"},
      // A description label needs the GPX type; leaving it falls back to the comment.
      {{"optWptFileType=1", "optWptTitle(2)=1"}, [](Molvar& m) { return IntToText(m.PlacemarkLabelSource); }, "2"},
      {{"optWptFileType=1", "optWptTitle(2)=1", "optWptFileType(0)=1"},
       [](Molvar& m) { return IntToText(m.WptFileType) + IntToText(m.PlacemarkLabelSource); }, "01"},
      {{"comboAltitude=3"}, [](Molvar& m) { return IntToText(m.AltitudeMode) + Bool(m.frmMain.sldrGain.Enabled); },
       "3true"},
      {{"comboTrackFileType=2"}, [](Molvar& m) { return IntToText(m.TrackFileType); }, "2"},
      {{"sldrGain=30"}, [](Molvar& m) { return IntToText(m.SpeedGain); }, "30"},
      {{"sldrFade=128"}, [](Molvar& m) { return IntToText(m.TransparencyLevel); }, "128"},
      {{"txtGMT=5.5"}, [](Molvar& m) { return IntToText(m.GmtMinutes); }, "330"},
      {{"txtGMT=-3"}, [](Molvar& m) { return IntToText(m.GmtMinutes); }, "-180"},
      {{"mnuUnitsItem=1"}, [](Molvar& m) { return m.SpeedUnitLabel + " " + std::to_string(100 * m.UnitFactor); },
       " mph 62.137120"},
      {{"mnuUnitsItem(2)=1"}, [](Molvar& m) { return m.SpeedUnitLabel + m.DistanceUnitLabel; }, " kts nm"},
      {{"mnuDistItem=1"}, [](Molvar& m) { return m.frmMain.Label2.Caption + m.AltitudeUnitLabel; }, "Meters meters"},
      {{"mnuOutputMode=1"}, [](Molvar& m) { return m.frmMain.cmdOpen.Caption + IntToText(m.CollapseSegments); },
       "FTP for Gmap1"},
      {{"mnuComNumber=3"}, [](Molvar& m) { return IntToText(m.ComPortNumber) + Bool(m.frmMain.mnuComNumber(3).Checked); },
       "3true"},
      {{"mnuComBaud(2)=1"}, [](Molvar& m) { return IntToText(m.BaudRateIndex); }, "2"},
      {{"txtTitle=Lake & run"}, [](Molvar& m) { return m.frmMain.txtTitle.Text; }, "Lake & run"},
      // Items that flip themselves on a click keep the value given.
      {{"mnuIgnore=1"}, [](Molvar& m) { return Bool(m.frmMain.mnuIgnore.Checked); }, "true"},
      {{"mnuOnTop=1"}, [](Molvar& m) { return Bool(m.frmMain.mnuOnTop.Checked); }, "true"},
      // The refresh rate's handler writes the link file: a setting does not.
      {{"txtGErefresh=9"},
       [](Molvar& m) { return m.frmMain.txtGErefresh.Text + Bool(std::filesystem::exists(m.ProgramPath("gps.kml"))); },
       "9false"},
  };
  // Each row gets a fresh program so no row sees state left by another.
  for (const Case& c : cases) {
    TestProgram t;
    std::string trace;
    for (const char* setting : c.settings) {
      // The trace lists every setting applied so far, which identifies the failing row in the
      // message.
      trace += std::string(setting) + " ";
      EXPECT_EQ(Set(*t, setting), "") << setting;
    }
    EXPECT_EQ(c.observe(*t), c.expected) << trace;
    // Applying settings and observing the result must leave no recorded platform call, such as a
    // message box, on the scripted platform.
    EXPECT_TRUE(t.platform.calls.empty()) << trace;
  }
}

// Each refused setting must return its exact explanation and leave every option it might touch as
// it was.
TEST(ApplyControlAssignment, ExplainsWhatIsWrongAndChangesNothing) {
  const struct {
    const char* setting;
    const char* error;
  } cases[] = {
      {"chkNone=1", "unknown control chkNone"},
      {"optNone=1", "unknown control optNone"},
      {"chkSplitColor(7)=1", "unknown control chkSplitColor(7)"},
      {"chkSplitColor=1", "chkSplitColor is a control array: give its index, as in chkSplitColor(0)=1"},
      {"chkAuto=yes", "bad value \"yes\" for chkAuto (0 or 1)"},
      {"chkAuto=2", "bad value \"2\" for chkAuto (0 or 1)"},
      {"sldrGain=41", "bad value \"41\" for sldrGain (1 to 40)"},
      {"sldrGain=1e30", "bad value \"1e30\" for sldrGain (1 to 40)"},
      {"comboTrackFileType=1.5", "bad value \"1.5\" for comboTrackFileType (0 to 8)"},
      {"mnuUnitsItem=3", "bad value \"3\" for mnuUnitsItem (an element number of the group)"},
      {"optNorthUp(1)=0", "bad value \"0\" for optNorthUp (1 selects the element)"},
      {"mnuModeItem=2", "mnuModeItem is chosen by the file type, not set"},
      {"cmdOpen=1", "cmdOpen is not an option that can be set"},
  };
  // What the rows would change, had they been taken.
  const auto options = [](Molvar& m) {
    // Joins every field the rows could change into one string, so any change made by a refused row
    // shows up as a difference.
    const MainForm& f = m.frmMain;
    return IntToText(m.SpeedUnits) + IntToText(m.NorthUp) + IntToText(m.ColorVaryMode) +
           IntToText(f.comboTrackFileType.ListIndex) + IntToText(f.chkAuto.Value) + IntToText(f.sldrGain.Value) +
           IntToText(m.ProgramMode) + Bool(f.cmdOpen.Enabled);
  };
  for (const auto& c : cases) {
    TestProgram t;
    // Snapshot taken on the fresh program before the setting, for comparison after it.
    const std::string before = options(*t);
    EXPECT_EQ(Set(*t, c.setting), c.error);
    EXPECT_EQ(options(*t), before) << c.setting;
  }
}

}  // namespace
}  // namespace molvar
