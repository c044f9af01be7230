/*
 * A platform that performs nothing. Each service call is appended to calls, with its arguments
 * spread over the RecordedCall fields, and any answer comes from a queue the test fills
 * beforehand, taken front first. Where an answer is required and none is queued, UnscriptedCall is
 * thrown; where it is optional, a fixed default is used. Time is simulated: TickCount and Wait
 * advance tick by tickStep, and Now returns the now field.
 */
#include "support/ScriptedPlatform.h"

#include <chrono>
#include <thread>

#include "core/Errors.h"

namespace molvar {

std::vector<RecordedCall> ScriptedPlatform::CallsOf(std::string_view service) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls) {
    if (c.service == service) out.push_back(c);
  }
  return out;
}

int ScriptedPlatform::MsgBox(std::string_view text, std::string_view title, MsgButtons buttons,
                             MsgIcon icon) {
  RecordedCall c{"MsgBox", std::string(text), std::string(title), buttons, icon, {}, {}};
  calls.push_back(c);
  // Boxes with only an OK button take no queued answer, so msgAnswers holds answers to questions
  // alone, in the order they are asked.
  if (buttons == MsgButtons::OK) return kAnswerOK;
  if (msgAnswers.empty()) throw UnscriptedCall("no answer queued for the question: " + std::string(text));
  const int answer = msgAnswers.front();
  msgAnswers.pop_front();
  return answer;
}

std::string ScriptedPlatform::InputBox(std::string_view prompt, std::string_view title,
                                       std::string_view defaultText) {
  // The default text goes into the RecordedCall's last field.
  calls.push_back({"InputBox", std::string(prompt), std::string(title), MsgButtons::OK, MsgIcon::None, {},
                   std::string(defaultText)});
  if (inputAnswers.empty()) throw UnscriptedCall("no answer queued for the input box: " + std::string(prompt));
  std::string answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPlatform::Dialog(const char* service, const FileDialogRequest& request) {
  RecordedCall c;
  c.service = service;
  c.title = request.title;
  c.dialog = request;
  calls.push_back(c);
  // Open and save dialogs share one queue, so a test that opens in.plt and saves out.kml queues
  // the two paths in that order. A queued std::nullopt is returned as no path.
  if (dialogAnswers.empty()) throw UnscriptedCall(std::string("no answer queued for ") + service);
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPlatform::OpenFileDialog(const FileDialogRequest& request) {
  return Dialog("OpenFileDialog", request);
}

std::optional<std::string> ScriptedPlatform::SaveFileDialog(const FileDialogRequest& request) {
  return Dialog("SaveFileDialog", request);
}

long ScriptedPlatform::ShellOpen(std::string_view verb, std::string_view target,
                                 std::string_view parameters, std::string_view folder) {
  // The target is kept as the text, the verb as the title, the parameters in the last field and
  // the folder as the dialog's initial folder.
  RecordedCall c{"ShellOpen", std::string(target), std::string(verb), MsgButtons::OK, MsgIcon::None, {},
                 std::string(parameters)};
  c.dialog.initialFolder = std::string(folder);
  calls.push_back(c);
  if (shellResults.empty()) return 42;
  const long r = shellResults.front();
  shellResults.pop_front();
  return r;
}

void ScriptedPlatform::StartProgram(std::string_view commandLine) {
  calls.push_back({"StartProgram", std::string(commandLine), {}, MsgButtons::OK, MsgIcon::None, {}, {}});
  bool ok = true;
  // StartProgram and StartTextEditor draw from the same startResults queue. An empty queue means
  // success, and a queued false throws RuntimeError with kErrFileNotFound.
  if (!startResults.empty()) {
    ok = startResults.front();
    startResults.pop_front();
  }
  if (!ok) throw RuntimeError(kErrFileNotFound);
}

void ScriptedPlatform::StartTextEditor(std::string_view file) {
  calls.push_back({"StartTextEditor", std::string(file), {}, MsgButtons::OK, MsgIcon::None, {}, {}});
  bool ok = true;
  if (!startResults.empty()) {
    ok = startResults.front();
    startResults.pop_front();
  }
  if (!ok) throw RuntimeError(kErrFileNotFound);
}

bool ScriptedPlatform::InternetAvailable() {
  calls.push_back({"InternetAvailable", {}, {}, MsgButtons::OK, MsgIcon::None, {}, {}});
  return internet;
}

void ScriptedPlatform::SetTopMost(WindowId window, bool topMost) {
  RecordedCall c{"SetTopMost", topMost ? "1" : "0", {}, MsgButtons::OK, MsgIcon::None, {}, {}};
  // Any window other than Main and FtpSetup is recorded as IconSelect.
  c.title = window == WindowId::Main ? "Main" : window == WindowId::FtpSetup ? "FtpSetup" : "IconSelect";
  calls.push_back(c);
}

void ScriptedPlatform::Beep(int frequencyHz, int durationMs) {
  calls.push_back({"Beep", std::to_string(frequencyHz), std::to_string(durationMs), MsgButtons::OK,
                   MsgIcon::None, {}, {}});
}

uint32_t ScriptedPlatform::TickCount() {
  // The clock moves before it is read, so the first call returns tick + tickStep and each later
  // call tickStep more.
  tick += tickStep;
  return tick;
}

bool ScriptedPlatform::Wait(const std::function<bool()>& done, int timeoutMs) {
  calls.push_back({"Wait", std::to_string(timeoutMs), {}, MsgButtons::OK, MsgIcon::None, {}, {}});
  // Each step checks done first, runs the whileWaiting hook, advances the simulated clock by
  // tickStep and sleeps 1 ms of real time so other threads can run. With timeoutMs 100 and
  // tickStep 10 that is up to 10 steps, then one last check.
  for (int64_t waited = 0; waited < timeoutMs; waited += tickStep) {
    if (done()) return true;
    if (whileWaiting) whileWaiting();
    tick += tickStep;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// The value stays fixed until the test changes now; it does not follow tick.
int64_t ScriptedPlatform::Now() { return now; }

}  // namespace molvar
