#pragma once
// Pictures of the windows for the documentation: the main window in each program mode, the icon
// chooser and the FTP window narrow and wide.
#include <string>

namespace molvar {

class Desktop;
struct Molvar;

// Writes the PNG files into `folder`; false when one could not be written.
bool WriteScreenshots(Desktop& desktop, Molvar& m, const std::string& folder);

}  // namespace molvar
