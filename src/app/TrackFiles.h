#pragma once
// "Read track file": choose the files, read every line through the reader of the chosen type,
// write the output and offer it.
#include <string>

namespace molvar {

struct Molvar;

// `fromDrop`: the file names were set already (a drop or the converter), no dialogs. True when an
// output file was written.
bool ReadTrackFile(Molvar& m, bool fromDrop);

// A file dropped on the track frame.
void TrackFrame_Drop(Molvar& m, const std::string& path);

// Sets LastSourceFile, InputName, OutputPath and OutputName for a dropped file (the output beside
// it, named like it with ".kml") and returns its extension, upper-cased.
std::string TakeDroppedFile(Molvar& m, const std::string& path);

}  // namespace molvar
