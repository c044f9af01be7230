#pragma once
// From the data held to the output file, and from a written file to the program that shows it.
// The writers only write; whoever ran them offers the result afterwards.
namespace molvar {

struct Molvar;

// Writes the file for the current track store: KML, GPX or Ozi PLT as OutputFormat says. True
// when the file replaced the previous one at OutputPath.
bool WriteOutputFile(Molvar& m);
// The APRS web lookup's output: the station's call sign + ".kml" in the remembered track folder
// (the program folder when there is none), as OutputPath and OutputName.
void SetStationOutputPath(Molvar& m);
// After a KML file was written: the open button, or the file opened at once when chkAuto is set.
void OfferKmlOutput(Molvar& m);

// "Open in GE": the last output in Google Earth, or its upload for Google Maps.
void OpenOutput(Molvar& m);
// Asks for the Google Earth program and tries again.
void LocateGoogleEarth(Molvar& m);

}  // namespace molvar
