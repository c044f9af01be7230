#pragma once
// The frame every track KML shares: head, tail, the altitude-mode line of a geometry and the
// camera view.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Markup.h"

namespace molvar {

struct Molvar;
class OutputFile;

// The namespace of the KML 2.0 documents the writers make. The host is ours; the path is the one
// Google Earth, GDAL and gpsbabel know.
inline constexpr const char* kKmlNamespace = "http://earth.google.com/kml/2.0";

// Opens `out` on `path` and writes the head with its placemarks and details. 0 when written, else
// the number of the error that stopped it (the file is dropped; the caller writes nothing more).
int16_t WriteKmlHeader(Molvar& m, OutputFile& out, const std::string& path);
// Camera view, "</Folder></kml>", close and the summary in the status line. True when the file
// replaced the previous one; the caller then offers it (OfferKmlOutput).
bool WriteKmlFooter(Molvar& m, OutputFile& out);
// One altitude-mode line; `altitude` 0 means the data has no altitude.
void InsertAltitudeMode(Molvar& m, OutputFile& out, int32_t altitude);
void WriteLookAt(Molvar& m, OutputFile& out, double longitude, double latitude, int heading);

std::string GetTrackTitle(Molvar& m);
std::string TitleFromFileName(const Molvar& m);

// The leading whole number of a text box, 0 when there is none or it is out of range.
int32_t TextBoxInt(std::string_view text);

}  // namespace molvar
