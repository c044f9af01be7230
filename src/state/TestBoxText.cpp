/*
 * Appends a line to the test box and drops the oldest whole lines once the text grows past
 * kTestBoxLimit.
 */
#include "state/TestBoxText.h"

#include <string>

#include "state/Molvar.h"

namespace molvar {

void AppendToTestBox(Molvar& m, std::string_view text) {
  std::string& box = m.frmMain.txtTest.Text;
  box.append(text).append("\r\n");
  if (box.size() <= kTestBoxLimit) return;
  const std::size_t excess = box.size() - kTestBoxLimit;
  // Cuts through the first line end at or after the excess, so what stays starts at a whole line
  // and fits the limit.
  std::size_t cut = box.find('\n', excess);
  cut = cut == std::string::npos ? box.size() : cut + 1;
  box.erase(0, cut);
}

}  // namespace molvar
