#pragma once
// One headless conversion of a track or waypoint file: the options of the settings file and the
// command line, the readers and writers of the window, no window.
#include <string>
#include <utility>
#include <vector>

namespace molvar {

struct Molvar;

struct ConversionJob {
  std::string input;                     // "-": standard input
  std::string output;
  std::string type;                      // a track or waypoint format's name; empty: by extension
  std::vector<std::string> assignments;  // "CONTROL=VALUE", applied in order
};

enum ConversionExit : int { kConversionWritten = 0, kConversionUsage = 1, kConversionNothingWritten = 2 };

struct ConversionResult {
  int exitCode = kConversionNothingWritten;
  std::string usageError;  // for kConversionUsage
  std::string info;        // txtInfo at the end
};

// Reads `job.input` with the options of Molvar.ini and the job's assignments and writes
// `job.output`, with the messages and refusals of the window's conversion and no dialog.
ConversionResult Convert(Molvar& m, const ConversionJob& job);

}  // namespace molvar
