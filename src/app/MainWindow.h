#pragma once
// The main window's event handlers that do more than set an option: program modes, menus, the
// buttons, and the start and shutdown sequences. The window reaches them through the event table
// (app/Events.h) and renders the model afterwards.
#include <string>

namespace molvar {

struct Molvar;

// Program modes.
void mnuModeItem_Click(Molvar& m, int index);

// Option controls, called after the control's value changed. The lists pass their selected entry on.
void comboAltitude_Click(Molvar& m);
void comboTrackFileType_Click(Molvar& m);
// Checking the box opens the last output at once.
void chkAuto_Click(Molvar& m);
// Every edit of the refresh rate rewrites gps.kml; in real-time output Google Earth reopens it.
void txtGErefresh_Change(Molvar& m);

// Menus.
void mnuOnTop_Click(Molvar& m);
void mnuIgnore_Click(Molvar& m);
void mnuHelpItem_Click(Molvar& m, int index);

// Buttons.
void cmdReadTrackFile_Click(Molvar& m);
void cmdReadWptFile_Click(Molvar& m);
void cmdOpen_Click(Molvar& m);
void cmdRefresh_Click(Molvar& m);
// 0 the last input file, 1 the last output file, in the text editor.
void cmdEdit_Click(Molvar& m, int index);
void cmdClearTrack_Click(Molvar& m);

// Start (window load) and shutdown (window unload).
void Form_Load(Molvar& m);
void Form_Unload(Molvar& m);

inline constexpr const char* kHomePage = "https://molvar.org/";
inline constexpr const char* kOnlineHelpPage = "https://molvar.org/help/";
inline constexpr const char* kKmlTutorialPage = "https://developers.google.com/kml/documentation/kml_tut";
inline constexpr const char* kNoEditorText = "put path to a text editor here";

}  // namespace molvar
