/*
 * Puts the three windows of one model on the desktop and drives them. The constructor builds each
 * view with a Binder for its form, and routes window closes, file drops and receiver deliveries
 * back to the model. Run executes each user action behind the busy_ flag, and RenderAll then
 * redraws every window from the model. Start loads the form and places the main window from the
 * model's twips; Shutdown writes the position back and unloads only once. RenderSoon merges
 * renders asked for outside window events into one queued call.
 */
#include "gui/Desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/MainWindow.h"
#include "app/TrackFiles.h"
#include "app/WaypointFiles.h"
#include "gui/Binder.h"
#include "gui/FtpSetupView.h"
#include "gui/IconSelectView.h"
#include "gui/MainView.h"
#include "gui/PictureView.h"
#include "output/kml/Placemarks.h"
#include "platform/LineSource.h"
#include "platform/SerialPort.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// Model positions and sizes are in twips, so a Left of 1500 becomes x = 100.
constexpr int kTwipsPerPixel = 15;

// The first dropped local file; other drag formats are not taken.
std::optional<std::string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  return QFile::encodeName(urls.front().toLocalFile()).toStdString();
}

// Installed on a drop target widget, it handles that widget's drag events itself and hands the
// first dropped local file to drop_.
class DropFilter : public QObject {
 public:
  DropFilter(QObject* parent, std::function<void(const std::string&)> drop) : QObject(parent), drop_(std::move(drop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFile(drag->mimeData())) {
          drag->acceptProposedAction();
        } else {
          drag->ignore();
        }
        // Returning true consumes the event, so the widget never sees it; a drag without a local
        // file is refused and the cursor shows no drop.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (const auto file = DroppedFile(drop->mimeData())) {
          drop->acceptProposedAction();
          drop_(*file);
        }
        // A drop without a local file is consumed too, but drop_ is not called.
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  std::function<void(const std::string&)> drop_;
};

// The user closing a secondary window hides it in the model too.
class CloseFilter : public QObject {
 public:
  CloseFilter(QObject* parent, WindowState& state) : QObject(parent), state_(state) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is not consumed, so the close still goes ahead.
    if (event->type() == QEvent::Close) state_.Visible = false;
    return QObject::eventFilter(watched, event);
  }

 private:
  WindowState& state_;
};

// Changes a window only where it differs from its WindowState; a blank caption leaves the title as
// it is, and the main window passes false because the model does not drive its visibility.
void RenderWindowState(QWidget& window, const WindowState& state, bool showsVisibility) {
  const QString caption = QString::fromStdString(state.Caption);
  if (!caption.trimmed().isEmpty() && window.windowTitle() != caption) window.setWindowTitle(caption);
  if (showsVisibility && window.isVisible() != state.Visible) {
    window.setVisible(state.Visible);
    if (state.Visible) window.raise();
  }
}

}  // namespace

QRect ClampToScreens(const QRect& window) {
  QRect placed = window;
  // The home screen is the first one whose available area meets the window's top-left strip of at
  // most 120 by 30 pixels, where the title bar lies; a strip that meets no screen sends the window
  // to the primary screen.
  const QRect titleBar(window.topLeft(), QSize(std::min(window.width(), 120), 30));
  const QScreen* home = nullptr;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(titleBar)) {
      home = screen;
      break;
    }
  }
  if (home == nullptr) {
    home = QGuiApplication::primaryScreen();
    // With no screen at all, the rectangle comes back unchanged.
    if (home == nullptr) return window;
    placed.moveTopLeft(home->availableGeometry().topLeft());
  }
  const QRect area = home->availableGeometry();
  // The size is shrunk first so the moves below always fit the window inside the area. Example: on
  // an area 1920x1040 at 0,0, a window (1800, 50, 400x300) has its right edge at 2199, so it moves
  // right to 1919 and its left becomes 1520.
  placed.setWidth(std::min(placed.width(), area.width()));
  placed.setHeight(std::min(placed.height(), area.height()));
  if (placed.right() > area.right()) placed.moveRight(area.right());
  if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
  if (placed.left() < area.left()) placed.moveLeft(area.left());
  if (placed.top() < area.top()) placed.moveTop(area.top());
  return placed;
}

Desktop::Desktop(Molvar& m)
    : m_(m),
      main_(std::make_unique<MainView>()),
      iconSelect_(std::make_unique<IconSelectView>(main_.get())),
      ftpSetup_(std::make_unique<FtpSetupView>(main_.get())) {
  // Every binder runs its control events through Run, so the busy guard and the full render apply
  // to all of them.
  auto run = [this](const std::function<void()>& action) { Run(action); };
  mainBinder_ = std::make_unique<Binder>(m, WindowId::Main, m.frmMain.Controls(), *main_, run);
  iconBinder_ = std::make_unique<Binder>(m, WindowId::IconSelect, m.frmIconSelect.Controls(), *iconSelect_, run);
  ftpBinder_ = std::make_unique<Binder>(m, WindowId::FtpSetup, m.frmFtpSetup.Controls(), *ftpSetup_, run);
  iconBinder_->SetPressAction("picBig", [this](int button, int x, int y) { picBig_MouseDown(m_, button, x, y); });
  iconBinder_->SetMoveAction("picBig", [this](int x, int y) { picBig_MouseMove(m_, x, y); });
  // Only when the event table has no Click event for picAll2 does a left press there open the
  // chooser.
  if (FindEvent("picAll2", WindowId::Main, EventKind::Click) == nullptr)
    mainBinder_->SetPressAction("picAll2", [this](int button, int, int) {
      if (button == kLeftButton) OpenIconChooser();
    });
  // Each filter is parented to its window, so Qt deletes it with the window.
  iconSelect_->installEventFilter(new CloseFilter(iconSelect_.get(), m.frmIconSelect.window));
  ftpSetup_->installEventFilter(new CloseFilter(ftpSetup_.get(), m.frmFtpSetup.window));
  main_->onClose = [this] { return Shutdown(); };
  InstallDropTargets();
  // Receiver data arrives outside window events, so each delivery only queues a render.
  if (m.links.serial != nullptr) m.links.serial->onDelivered = [this] { RenderSoon(); };
  if (m.links.gpsd != nullptr) m.links.gpsd->onDelivered = [this] { RenderSoon(); };
}

Desktop::~Desktop() {
  // The receivers belong to the model, so the callbacks that capture this are cleared here.
  if (m_.links.serial != nullptr) m_.links.serial->onDelivered = nullptr;
  if (m_.links.gpsd != nullptr) m_.links.gpsd->onDelivered = nullptr;
}

void Desktop::InstallDropTargets() {
  auto track = [this](const std::string& path) { DropTrackFile(path); };
  // The three track widgets share one handler, and each gets its own DropFilter parented to it.
  for (const char* name : {"TrackFrame", "comboTrackFileType", "cmdReadTrackFile"}) {
    auto* widget = qobject_cast<QWidget*>(mainBinder_->Find(name));
    widget->setAcceptDrops(true);
    widget->installEventFilter(new DropFilter(widget, track));
  }
  auto* waypoints = qobject_cast<QWidget*>(mainBinder_->Find("WptFrame"));
  waypoints->setAcceptDrops(true);
  waypoints->installEventFilter(new DropFilter(waypoints, [this](const std::string& path) { DropWaypointFile(path); }));
}

QWidget* Desktop::WindowOf(WindowId window) {
  switch (window) {
    case WindowId::Main:
      return main_.get();
    case WindowId::IconSelect:
      return iconSelect_.get();
    // Any id other than Main and IconSelect yields the FTP setup window.
    default:
      return ftpSetup_.get();
  }
}

void Desktop::Start(bool show) {
  // Form_Load goes through Run, so its escaping errors reach a message box and all windows render
  // once it ends.
  Run([this] { Form_Load(m_); });
  // Placed by its outer corner, the corner the shutdown stores (pos()), so no frame creeps in.
  const WindowState& state = m_.frmMain.window;
  // Example: Left 3000 and Top 1500 twips put the corner at (200, 100) before clamping; the size
  // is the window's current one.
  const QRect placed =
      ClampToScreens(QRect(state.Left / kTwipsPerPixel, state.Top / kTwipsPerPixel, main_->width(), main_->height()));
  main_->move(placed.topLeft());
  if (placed.size() != main_->size()) main_->resize(placed.size());
  if (show) main_->show();
}

bool Desktop::Shutdown() {
  // A call after a completed shutdown returns true without unloading again.
  if (busy_) return false;
  if (closed_) return true;
  closed_ = true;
  m_.frmMain.window.Left = main_->x() * kTwipsPerPixel;
  m_.frmMain.window.Top = main_->y() * kTwipsPerPixel;
  Form_Unload(m_);
  // Closing these windows also sets their Visible to false in the model through CloseFilter.
  iconSelect_->close();
  ftpSetup_->close();
  return true;
}

void Desktop::Run(const std::function<void()>& action) {
  // A nested call made while a handler runs does not run its action; it only renders.
  if (busy_) {
    RenderAll();
    return;
  }
  busy_ = true;
  // Override cursors stack, so the arrow cursor of a message box shows over this one and then
  // gives it back.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    action();
  } catch (const std::exception& e) {
    // Handlers report their own errors; one that escapes must not end the program.
    m_.platform.MsgBox(e.what(), "Error", MsgButtons::OK, MsgIcon::Critical);
  }
  QApplication::restoreOverrideCursor();
  busy_ = false;
  RenderAll();
}

void Desktop::KeepResponsive() {
  if (!busy_) {
    QCoreApplication::processEvents();
    return;
  }
  // The count uses the system locale's digit grouping.
  if (auto* info = qobject_cast<QLineEdit*>(mainBinder_->Find("txtInfo")))
    info->setText(" Working... " + QLocale::system().toString(m_.Track.PointCount) + " points");
  // User input waits in the queue, so no second action can start.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Desktop::RenderSoon() {
  // Only one render is queued at a time, so many deliveries before the event loop runs lead to a
  // single RenderAll.
  if (renderDue_) return;
  renderDue_ = true;
  // With main_ as the context object, the queued call is dropped if the main window is destroyed
  // first.
  QTimer::singleShot(0, main_.get(), [this] {
    renderDue_ = false;
    // A running action renders when it ends.
    if (!busy_ && !closed_) RenderAll();
  });
}

void Desktop::RenderAll() {
  mainBinder_->Render();
  iconBinder_->Render();
  ftpBinder_->Render();
  RenderWindows();
}

void Desktop::RenderWindows() {
  RenderWindowState(*main_, m_.frmMain.window, false);
  RenderMainSize();
  RenderWindowState(*iconSelect_, m_.frmIconSelect.window, true);
  const IconSelectForm& chooser = m_.frmIconSelect;
  // If picBig is missing or is not a PictureView, no markers are set.
  auto* picture = dynamic_cast<PictureView*>(iconBinder_->Find("picBig"));
  if (picture != nullptr) {
    // The marker's screen top is kTop minus the model's Y, so MarkerY 32 puts the 32-pixel square
    // at top 192.
    constexpr int kCell = 32, kTop = 224;
    if (picture->PicturePath().empty()) {
      picture->SetMarkers(std::nullopt, std::nullopt);
    } else {
      picture->SetMarkers(QRect(chooser.MarkerX, kTop - chooser.MarkerY, kCell, kCell),
                          QRect(chooser.HoverX, kTop - chooser.HoverY, kCell, kCell));
    }
  }
  ftpSetup_->SetWide(m_.frmFtpSetup.window.Width >= kFtpWideWidth);
  RenderWindowState(*ftpSetup_, m_.frmFtpSetup.window, true);
}

// The model's size (test mode grows it) as a wish: never below what the layout needs, never
// beyond the screen.
void Desktop::RenderMainSize() {
  const WindowState& state = m_.frmMain.window;
  // Only a change of the model's size resizes the window, so a size the user sets stays until the
  // model changes; the -1 start values make the first render apply.
  if (state.Width == renderedWidth_ && state.Height == renderedHeight_) return;
  renderedWidth_ = state.Width;
  renderedHeight_ = state.Height;
  // Example: 9000 by 6000 twips asks for 600 by 400 pixels, grown to sizeHint wherever that is
  // larger.
  const QSize wanted = QSize(state.Width / kTwipsPerPixel, state.Height / kTwipsPerPixel).expandedTo(main_->sizeHint());
  main_->resize(ClampToScreens(QRect(main_->pos(), wanted)).size());
}

// A drop converts at once: the status line says so, drawn before the work starts (the next
// rendering puts the model's text back).
void Desktop::ShowConverting(const std::string& path) {
  // While an action runs, Run will not take the drop, so the status line keeps its progress text.
  if (busy_) return;
  auto* info = qobject_cast<QLineEdit*>(mainBinder_->Find("txtInfo"));
  if (info == nullptr) return;
  info->setText(" Converting " + QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName() + "...");
  // repaint draws the text at once, because the conversion holds the event loop until it ends.
  info->repaint();
}

void Desktop::DropTrackFile(const std::string& path) {
  ShowConverting(path);
  Run([this, path] { TrackFrame_Drop(m_, path); });
}

void Desktop::DropWaypointFile(const std::string& path) {
  ShowConverting(path);
  Run([this, path] { WptFrame_Drop(m_, path); });
}

void Desktop::OpenIconChooser() {
  m_.frmIconSelect.window.Visible = true;
  // With the custom icon box checked, palette 4 is shown; otherwise the model's IconPalette is.
  // The chooser appears at the next render.
  ShowIconPalette(m_, m_.frmIconSelect.chkCustomIcon.Checked() ? 4 : m_.IconPalette);
}

}  // namespace molvar
