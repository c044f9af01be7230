#pragma once
// Choosing the input and output files of a conversion. An input is only ever read.
#include <cstdint>
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;

// The open dialog's filter for a track file type (empty outside the format table).
std::string_view TrackFileFilter(int trackFileType);
std::string_view WaypointFileFilter(int wptFileType);

// 1 when cancelled, else 0. Sets the input file (TakeInputFile) and the remembered input folder.
int16_t ChooseInputFile(Molvar& m);
// 1 when cancelled or when the format combination is refused (after its message), else 0. Sets
// the output file (TakeOutputFile) and the remembered output folder.
int16_t ChooseOutputFile(Molvar& m);

// LastSourceFile, InputName and the proposed OutputName for an input file chosen by any means.
void TakeInputFile(Molvar& m, const std::string& path);
// OutputPath, OutputName and the OutputFormat its name selects. False, after the refusal's
// message, when the output is the input itself or this input cannot be written in that format.
bool TakeOutputFile(Molvar& m, const std::string& path);

// The OutputFormat the extension of a file name selects (the text after its last dot, in any
// letter case), or `previous` when it names none.
int16_t OutputFormatOfName(std::string_view name, int16_t previous);
// The message when this mode, input type and output format cannot go together, else empty.
std::string_view RefusedCombination(const Molvar& m);

// True, after the "Attempting to overwrite file." message, when OutputPath is LastSourceFile under
// any name: the same path, a hard link or a symbolic link to it.
bool RefusedOverwrite(Molvar& m);

// Eye altitude at least 100, tilt 0..90 (else 45), heading 0..360 (else 0).
void NormaliseViewSettings(Molvar& m);

}  // namespace molvar
