#pragma once
// Runs molvar-convert as a user would: a program folder of its own, arguments through the shell,
// and what it printed and returned.
#include <sys/wait.h>

#include <string>

#include "core/Text.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) { return "'" + Replace(s, "'", "'\\''") + "'"; }

inline std::string Sample(const std::string& name) {
  return std::string(MOLVAR_SOURCE_DIR) + "/resources/Samples/" + name;
}

// `environment`: "NAME=value ..." put before the command.
inline Outcome RunConvert(const TempFolder& folder, const std::string& environment, const std::string& arguments) {
  Outcome r;
  const std::string out = folder.File("stdout.txt"), err = folder.File("stderr.txt");
  RunCommand(environment + " " + MOLVAR_CONVERT_EXE + " --folder " + Quote(folder.path().string()) + " " + arguments +
                 " >" + Quote(out) + " 2>" + Quote(err),
             &r.status);
  r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

}  // namespace molvar::testing
