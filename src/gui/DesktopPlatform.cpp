/*
 * Implements the platform's interactive calls with Qt dialogs and desktop services. Boxes and file
 * dialogs open over the main window that windowOf supplies, and each holds an arrow cursor while
 * it is open. Boxes and waits first call showState, so the windows show what the running action
 * has set so far. Filter strings of the "desc|pattern" form pass through QtNameFilters, and chosen
 * paths come back in the local file name encoding. ProcessEvents uses the desktop's hook once it
 * is set and falls back to QtPlatform otherwise.
 */
#include "gui/DesktopPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "core/Errors.h"

namespace molvar {
namespace {

// The explicit length means the text need not end in a null.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Boxes keep the line breaks of their text; a CR LF pair is one break.
QString BoxText(std::string_view text) { return ToQString(text).replace("\r\n", "\n"); }

// Any other icon value gives a box without an icon.
QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// A busy cursor of a running conversion would hide that the box waits for an answer.
class NormalCursor {
 public:
  // The arrow is pushed on top of Desktop::Run's wait cursor, and the destructor brings that
  // cursor back.
  NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;
};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString StartFolder(const FileDialogRequest& request) {
  // Example: folder "maps" and proposed name "a.gpx" give "maps/a.gpx", so the dialog opens with
  // that name filled in.
  const QString folder = QFile::decodeName(QByteArray::fromStdString(request.initialFolder));
  if (request.proposedName.empty()) return folder;
  const QString name = QFile::decodeName(QByteArray::fromStdString(request.proposedName));
  return folder.isEmpty() ? name : folder + "/" + name;
}

}  // namespace

std::string QtNameFilters(std::string_view filter) {
  std::string out;
  std::size_t start = 0;
  std::vector<std::string> parts;
  // The "<=" keeps an empty last part after a trailing bar. Example: "Text|*.txt;*.csv|All|*.*"
  // splits into four parts and becomes "Text (*.txt *.csv);;All (*.*)".
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    parts.emplace_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Parts are taken in pairs, so an unpaired last description is dropped and an empty filter gives
  // an empty list.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pattern = parts[i + 1];
    for (char& c : pattern) {
      if (c == ';') c = ' ';
    }
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + pattern + ")";
  }
  return out;
}

// Without windowOf, boxes open with no parent.
QWidget* DesktopPlatform::Parent() const { return windowOf ? windowOf(WindowId::Main) : nullptr; }

void DesktopPlatform::ShowState() const {
  if (showState) showState();
}

int DesktopPlatform::MsgBox(std::string_view text, std::string_view title, MsgButtons buttons, MsgIcon icon) {
  ShowState();
  NormalCursor cursor;
  // The box starts with no buttons and then gets exactly the set the caller asked for.
  QMessageBox box(IconOf(icon), ToQString(title), BoxText(text), QMessageBox::NoButton, Parent());
  switch (buttons) {
    case MsgButtons::OK:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::OKCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return kAnswerYes;
    case QMessageBox::No:
      return kAnswerNo;
    case QMessageBox::Cancel:
      return kAnswerCancel;
    case QMessageBox::Ok:
      return kAnswerOK;
    default:
      // Closed by the window's own button: the answer that changes nothing.
      return buttons == MsgButtons::YesNo ? kAnswerNo : (buttons == MsgButtons::OK ? kAnswerOK : kAnswerCancel);
  }
}

std::string DesktopPlatform::InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  ShowState();
  NormalCursor cursor;
  bool ok = false;
  const QString text = QInputDialog::getText(Parent(), ToQString(title), BoxText(prompt), QLineEdit::Normal,
                                             ToQString(defaultText), &ok);
  // Cancel returns the empty string, the same as an empty answer.
  return ok ? text.toStdString() : std::string();
}

std::optional<std::string> DesktopPlatform::OpenFileDialog(const FileDialogRequest& request) {
  NormalCursor cursor;
  const QString chosen = QFileDialog::getOpenFileName(Parent(), ToQString(request.title), StartFolder(request),
                                                      QString::fromStdString(QtNameFilters(request.filter)));
  // An empty name means the dialog was cancelled.
  if (chosen.isEmpty()) return std::nullopt;
  return LocalPath(chosen);
}

std::optional<std::string> DesktopPlatform::SaveFileDialog(const FileDialogRequest& request) {
  NormalCursor cursor;
  // The callers ask before replacing a file themselves where they need to.
  const QString chosen = QFileDialog::getSaveFileName(Parent(), ToQString(request.title), StartFolder(request),
                                                      QString::fromStdString(QtNameFilters(request.filter)));
  if (chosen.isEmpty()) return std::nullopt;
  return LocalPath(chosen);
}

// The verb and folder are not used.
long DesktopPlatform::ShellOpen(std::string_view, std::string_view target, std::string_view parameters,
                                std::string_view) {
  constexpr long kNotStarted = 2;  // the shell's "file not found"
  const QString text = ToQString(target);
  // A program with its file: started directly.
  if (!parameters.empty()) {
    try {
      // Target and parameters are each quoted, so paths with blanks stay whole; success returns
      // one more than kShellStarted.
      StartProgram("\"" + std::string(target) + "\" \"" + std::string(parameters) + "\"");
      return kShellStarted + 1;
    } catch (const std::exception&) {
      return kNotStarted;
    }
  }
  QUrl url;
  // mailto addresses and anything with a scheme separator open as URLs; any other target must be
  // an existing file and opens by its absolute path.
  if (text.startsWith("mailto:", Qt::CaseInsensitive) || text.contains("://")) {
    url = QUrl(text);
  } else {
    if (!QFileInfo::exists(text)) return kNotStarted;
    url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  }
  return url.isValid() && QDesktopServices::openUrl(url) ? kShellStarted + 1 : kNotStarted;
}

void DesktopPlatform::SetTopMost(WindowId window, bool topMost) {
  QWidget* widget = windowOf ? windowOf(window) : nullptr;
  // Windows kept off screen, and windows already in the wanted state, are left alone, so there is
  // no needless hide and show.
  if (widget == nullptr || widget->testAttribute(Qt::WA_DontShowOnScreen)) return;
  if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost) return;
  // Changing a window's flags hides it; a shown window is shown again where it was.
  const bool shown = widget->isVisible();
  widget->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
  if (shown) widget->show();
}

// The frequency and duration are ignored, since Qt's beep takes neither.
void DesktopPlatform::Beep(int, int) { QApplication::beep(); }

bool DesktopPlatform::Wait(const std::function<bool()>& done, int timeoutMs) {
  ShowState();
  // showState runs first so the windows are up to date while the wait lasts.
  return QtPlatform::Wait(done, timeoutMs);
}

void DesktopPlatform::ProcessEvents() {
  // The desktop sets this hook once the windows exist; before that, QtPlatform's own handling
  // runs.
  if (processEvents) {
    processEvents();
  } else {
    QtPlatform::ProcessEvents();
  }
}

}  // namespace molvar
