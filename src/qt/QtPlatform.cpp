/*
 * Supplies the platform services that need only Qt core and network. It splits command lines,
 * starts detached programs, finds the desktop's plain-text editor through xdg-mime and its desktop
 * entry, and reads the program file's date. It also covers reachability, a millisecond tick and a
 * wait that polls a condition on a nested event loop. Every failure to start a program throws
 * RuntimeError(kErrFileNotFound).
 */
#include "qt/QtPlatform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include "core/DateTime.h"
#include "core/Errors.h"

namespace molvar {
namespace {

// How often Wait looks at its condition: short enough for a command reply, long enough not to
// keep the processor busy.
constexpr int kWaitLookMs = 5;

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void Start(const QString& program, const QStringList& arguments) {
  // A relative name is looked up on the search path. An empty result, a file that is not
  // executable and a failed start all throw the same error.
  const QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
  if (found.isEmpty() || !QFileInfo(found).isExecutable() || !QProcess::startDetached(found, arguments))
    throw RuntimeError(kErrFileNotFound);
}

// The Exec line of the desktop entry registered for plain text, with the file put in for its
// field code; empty when the desktop names none.
QStringList TextEditorCommand(const QString& file) {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  // The query may take at most 3 seconds; a time-out or a nonzero exit means no editor.
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  if (entry.isEmpty()) return {};
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  if (path.isEmpty()) return {};
  // The desktop entry is read as an INI file, and its Exec key comes from the "Desktop Entry"
  // group.
  QSettings desktop(path, QSettings::IniFormat);
  const QString exec = desktop.value("Desktop Entry/Exec").toString();
  QStringList command;
  bool placed = false;
  for (const std::string& part : SplitCommandLine(exec.toStdString())) {
    const QString word = QString::fromStdString(part);
    // File field codes become the file, and other two-character % codes are dropped: "editor --new
    // %U" gives editor, --new, file.
    if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
      command << file;
      placed = true;
    } else if (!(word.size() == 2 && word.startsWith('%'))) {
      command << word;
    }
  }
  // An Exec line without a field code gets the file appended at the end.
  if (!command.isEmpty() && !placed) command << file;
  return command;
}

}  // namespace

// Only spaces separate, and quotes toggle grouping without being kept. `any` lets "" yield an
// empty argument, while repeated spaces yield none: `a  "b c" ""` gives a, b c and an empty
// string. An unclosed quote groups the rest of the line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false, any = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) parts.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) parts.push_back(current);
  return parts;
}

QtPlatform::QtPlatform() { clock_.start(); }

void QtPlatform::StartProgram(std::string_view commandLine) {
  QStringList parts;
  for (const std::string& part : SplitCommandLine(commandLine)) parts << QString::fromStdString(part);
  // A blank command line names no program.
  if (parts.isEmpty()) throw RuntimeError(kErrFileNotFound);
  const QString program = parts.takeFirst();
  Start(program, parts);
}

void QtPlatform::StartTextEditor(std::string_view file) {
  QStringList command = TextEditorCommand(ToQString(file));
  if (command.isEmpty()) throw RuntimeError(kErrFileNotFound);
  const QString program = command.takeFirst();
  Start(program, command);
}

std::string QtPlatform::ProgramFileDate() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  if (!program.exists()) return {};
  // The last modification date as yyyy-MM-dd, or empty when the file is missing.
  return program.lastModified().toString("yyyy-MM-dd").toStdString();
}

bool QtPlatform::InternetAvailable() {
  // Without a backend nothing is known: assume a connection, as the callers then simply try.
  if (!QNetworkInformation::loadDefaultBackend()) return true;
  const QNetworkInformation* info = QNetworkInformation::instance();
  // Only Online counts as available once reachability is known; Local or Site give false.
  if (info == nullptr || info->reachability() == QNetworkInformation::Reachability::Unknown) return true;
  return info->reachability() == QNetworkInformation::Reachability::Online;
}

uint32_t QtPlatform::TickCount() { return static_cast<uint32_t>(clock_.elapsed()); }

void QtPlatform::ProcessEvents() { QCoreApplication::processEvents(); }

bool QtPlatform::Wait(const std::function<bool()>& done, int timeoutMs) { return WaitOnEventLoop(done, timeoutMs); }

bool WaitOnEventLoop(const std::function<bool()>& done, int timeoutMs) {
  // A condition already true returns at once, without running a loop.
  if (done()) return true;
  if (timeoutMs <= 0) return false;
  QEventLoop loop;
  QTimer look;
  QTimer deadline;
  bool finished = false;
  // Every 5 ms the condition is checked, so a 100 ms wait looks about 20 times; the single-shot
  // deadline timer ends the loop otherwise.
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) {
      finished = true;
      loop.quit();
    }
  });
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.quit(); });
  deadline.setSingleShot(true);
  look.start(kWaitLookMs);
  deadline.start(timeoutMs);
  loop.exec();
  // Checked once more, so a condition that turned true as the deadline fired still counts as done.
  return finished || done();
}

int64_t QtPlatform::Now() {
  // The local wall clock, counted as the date helpers count every date.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  // The seconds since the date helpers' epoch, from the local date and time; milliseconds are
  // dropped.
  return ToSeconds(CivilTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

}  // namespace molvar
