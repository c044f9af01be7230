/*
 * Lays out the main window in code. A menu bar sits above a left column, which holds six mode
 * frames stacked so only one shows, with the common buttons under them. The options frame is to
 * the column's right, and a read-only status line and the test area run below. Small factory
 * helpers build each kind of control and each frame. Named gives every control, action and timer
 * its object name, plus an index for array elements; the window keeps no pointers to them. Two
 * callbacks let outside code act on the window: onClose can veto closing, and onShown runs on the
 * first show.
 */
#include "gui/MainView.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/PictureView.h"
#include "gui/Widgets.h"
#include "state/GpsState.h"

namespace molvar {
namespace {

// Option buttons are exclusive in the model: the group's handler selects, the window renders.
QRadioButton* Option(const char* name, int index) {
  auto* button = Named(new QRadioButton, name, index);
  // Without this, Qt would untick the other buttons in the same parent by itself, behind the
  // model's back.
  button->setAutoExclusive(false);
  return button;
}

QGroupBox* Group(const char* name) { return Named(new QGroupBox, name); }

// A list as wide as its layout gives it, not as its longest entry: the window fits small screens.
QComboBox* List(const char* name) {
  auto* list = Named(new QComboBox, name);
  // With this policy the size hint comes from the minimum of 14 characters below, not from the
  // entries, so a long entry does not widen the column.
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(14);
  return list;
}

// A width of 0 or less leaves the field free to stretch; the index stays kNoIndex for a single
// control.
QLineEdit* Field(const char* name, int width = 0, int index = kNoIndex) {
  auto* field = Named(new QLineEdit, name, index);
  if (width > 0) field->setMaximumWidth(width);
  return field;
}

QLineEdit* StatusField(const char* name, int index = kNoIndex) {
  auto* field = Field(name, 0, index);
  field->setReadOnly(true);
  return field;
}

QPlainTextEdit* InfoBox(const char* name) {
  auto* box = Named(new QPlainTextEdit, name);
  box->setReadOnly(true);
  // No wrapping, so long lines scroll sideways; the minimum height keeps the box from collapsing
  // in a short window.
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setMinimumHeight(60);
  return box;
}

QSlider* Slider(const char* name) {
  auto* slider = Named(new QSlider(Qt::Horizontal), name);
  slider->setMinimumWidth(90);
  return slider;
}

// A check box whose model caption is a placeholder: the window labels it itself.
QCheckBox* LabelledBox(const char* name, const QString& label) {
  auto* box = Named(new QCheckBox(label), name);
  // The ownLabel property is what marks such a box; its caption is given here rather than left
  // empty.
  box->setProperty("ownLabel", true);
  return box;
}

// Lays widgets side by side with no margins and a trailing stretch, so the row packs to the left
// inside its frame's own margins.
QWidget* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  layout->addStretch();
  return row;
}

QGroupBox* TrackFrame() {
  auto* frame = Group("TrackFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(new QLabel("File type"));
  layout->addWidget(List("comboTrackFileType"));
  layout->addWidget(Named(new QPushButton, "cmdReadTrackFile"));
  layout->addWidget(new QLabel("Or drop a track file here."));
  layout->addStretch();
  return frame;
}

QGroupBox* WptFrame() {
  auto* frame = Group("WptFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(Row({Option("optWptFileType", 0), Option("optWptFileType", 1)}));
  layout->addWidget(new QLabel("Placemark label"));
  layout->addWidget(Row({Option("optWptTitle", 0), Option("optWptTitle", 1), Option("optWptTitle", 2)}));
  layout->addWidget(Named(new QPushButton, "cmdReadWptFile"));
  layout->addStretch();
  return frame;
}

QGroupBox* GpsTrackFrame() {
  auto* frame = Group("GpsTrackFrame");
  auto* layout = new QVBoxLayout(frame);
  // This cmdConnect is index 0; the NMEA frame's is index 1. txtComStatus is split the same way,
  // so the two frames' controls share names and differ only by index.
  layout->addWidget(Row({Named(new QPushButton, "cmdConnect", 0), Named(new QPushButton, "cmdID")}));
  layout->addWidget(Row({Named(new QPushButton, "cmdTurnOff")}));
  layout->addWidget(StatusField("txtComStatus", 0));
  // The hint and the failure texts are sentences: wrapped, not cut.
  auto* info = InfoBox("txtGpsTrkInfo");
  // Overrides InfoBox's no-wrap; together with InfoBox's minimum of 60, the maximum of 60 fixes
  // the box at 60 pixels high.
  info->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  info->setMaximumHeight(60);
  layout->addWidget(info);
  layout->addWidget(Named(new QProgressBar, "Gauge"));
  layout->addStretch();
  return frame;
}

QGroupBox* GpsNmeaFrame() {
  auto* frame = Group("GpsNmeaFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(Row({Named(new QPushButton, "cmdConnect", 1), LabelledBox("chkGPGGA", "Only GPGGA")}));
  layout->addWidget(StatusField("txtComStatus", 1));
  layout->addWidget(Row({new QLabel("Track limit"), Field("txtTrkLimit", 60)}));
  layout->addWidget(Row({new QLabel("GE refresh (s)"), Field("txtGErefresh", 50)}));
  layout->addWidget(InfoBox("txtGpsNmeaInfo"));
  layout->addWidget(Row({new QLabel("Satellites"), Named(new QProgressBar, "SatelliteBar")}));
  return frame;
}

QGroupBox* WebpageFrame() {
  auto* frame = Group("WebpageFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(Row({new QLabel("Call sign"), Field("txtCallSign", 100)}));
  layout->addWidget(Named(new QCheckBox, "chkPollInternet"));
  layout->addWidget(Row({Option("optURL", 0), Option("optURL", 1)}));
  layout->addWidget(Row({Named(new QPushButton, "cmdGrabNow"), Named(new QPushButton, "cmdGrabAll"),
                         Named(new QPushButton, "cmdGrabNearest")}));
  layout->addWidget(Row({Named(new QPushButton, "cmdQRZlookup"), Named(new QPushButton, "cmdViewInBrowser")}));
  layout->addWidget(StatusField("txtIstatus"));
  layout->addWidget(Named(new QProgressBar, "progressBar"));
  layout->addStretch();
  return frame;
}

QGroupBox* AgwFrame() {
  auto* frame = Group("AgwFrame");
  auto* layout = new QVBoxLayout(frame);
  auto* far = Named(new QComboBox, "cmbFarCallSign");
  far->setMinimumWidth(100);
  // Editable so a call sign that is not in the list can be typed.
  far->setEditable(true);
  far->setInsertPolicy(QComboBox::NoInsert);  // the program keeps the list of stations heard
  layout->addWidget(Named(new QCheckBox, "chkMoreInfo"));
  layout->addWidget(Named(new QCheckBox, "chkMoving"));
  layout->addWidget(Row({new QLabel("Center on"), far}));
  layout->addWidget(Row({Named(new QPushButton, "cmdOpenBrowser")}));
  layout->addWidget(Row({Named(new QCheckBox, "chkPort", 0), Named(new QCheckBox, "chkPort", 1)}));
  layout->addWidget(InfoBox("txtAGW"));
  layout->addWidget(Row({Named(new QPushButton, "cmdClearData")}));
  return frame;
}

QGroupBox* TrkPropertiesFrame() {
  auto* frame = Group("TrkPropertiesFrame");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Named(new QCheckBox, "chkSplitIfStopped"), 0, 0);
  grid->addWidget(Named(new QCheckBox, "chkDetailed"), 0, 1);
  grid->addWidget(Named(new QCheckBox, "chkCollapse"), 0, 2);
  grid->addWidget(LabelledBox("chkUseSplit", "Split at point"), 1, 0);
  grid->addWidget(Field("txtSpltCount", 70), 1, 1);
  grid->addWidget(LabelledBox("chkUseThreshold", "Speed limit"), 2, 0);
  grid->addWidget(Field("txtSpeedThreshold", 70), 2, 1);
  // The three split colour boxes fill row 3, one column each, at indices 0 to 2.
  for (int i = 0; i < 3; ++i) grid->addWidget(Named(new QCheckBox, "chkSplitColor", i), 3, i);
  auto* sample = Named(new PictureView, "ColorSample");
  // showsColor marks this 40 by 16 picture box as the colour sample beside the colour button.
  sample->setProperty("showsColor", true);
  sample->setFixedSize(40, 16);
  auto* palette = Named(new PictureView, "picSample");
  palette->setFixedHeight(16);
  // The button, the sample and the palette strip share one row spanning columns 0 and 1; the width
  // slider takes column 2.
  grid->addWidget(Row({Named(new QPushButton, "cmdSetColor"), sample, palette}), 4, 0, 1, 2);
  grid->addWidget(Row({new QLabel("Width"), Slider("sldrWidth")}), 4, 2);
  return frame;
}

QGroupBox* TransparencyFrame() {
  auto* frame = Group("TransparencyFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(Slider("sldrFade"));
  return frame;
}

QGroupBox* GePlacemarkFrame() {
  auto* frame = Group("GePlacemarkFrame");
  auto* grid = new QGridLayout(frame);
  auto* icon = Named(new PictureView, "picAll2");
  icon->setFixedSize(64, 64);
  // The 64-pixel box scales whatever picture it shows to fit; the pointing cursor marks it as
  // something to press.
  icon->setScaledContents(true);
  icon->setFrameShape(QFrame::Box);
  icon->setCursor(Qt::PointingHandCursor);
  auto* mask = Named(new PictureView, "picMask2");
  mask->setFixedSize(16, 16);
  // The icon spans rows 0 to 2 with the mask under it in row 3, beside the four check boxes in
  // column 1.
  grid->addWidget(icon, 0, 0, 3, 1);
  grid->addWidget(mask, 3, 0);
  grid->addWidget(Named(new QCheckBox, "chkStartFinish"), 0, 1);
  grid->addWidget(Named(new QCheckBox, "chkFastest"), 1, 1);
  grid->addWidget(Named(new QCheckBox, "chkBalloon"), 2, 1);
  grid->addWidget(Named(new QCheckBox, "chkHalfSize"), 3, 1);
  return frame;
}

QGroupBox* ViewFrame() {
  auto* frame = Group("ViewFrame");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel("Eye altitude"), 0, 0);
  grid->addWidget(Field("txtEyeAlt", 70), 0, 1);
  grid->addWidget(Named(new QLabel, "Label2"), 0, 2);
  grid->addWidget(new QLabel("Heading"), 1, 0);
  grid->addWidget(Field("txtHeading", 70), 1, 1);
  grid->addWidget(new QLabel("Tilt"), 2, 0);
  grid->addWidget(Field("txtTilt", 70), 2, 1);
  grid->addWidget(Row({Option("optNorthUp", 0), Option("optNorthUp", 1)}), 3, 0, 1, 3);
  return frame;
}

QGroupBox* AltFrame() {
  auto* frame = Group("AltFrame");
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(List("comboAltitude"));
  layout->addWidget(Row({Named(new QLabel, "lblGain"), Slider("sldrGain")}));
  layout->addWidget(Named(new QLabel, "AltLabel"));
  return frame;
}

QGroupBox* FolderNameFrame() {
  auto* frame = Group("FolderNameFrame");
  auto* layout = new QHBoxLayout(frame);
  layout->addWidget(Named(new QCheckBox, "chkUseFilename"));
  layout->addWidget(Field("txtTitle"));
  return frame;
}

QGroupBox* OptionsFrame() {
  auto* frame = Group("OptionsFrame");
  auto* grid = new QGridLayout(frame);
  // Track properties span both columns on top. The placemark and view frames share row 1, and
  // altitude and the transparency column share row 2. The folder name spans row 3.
  grid->addWidget(TrkPropertiesFrame(), 0, 0, 1, 2);
  grid->addWidget(GePlacemarkFrame(), 1, 0);
  grid->addWidget(ViewFrame(), 1, 1);
  grid->addWidget(AltFrame(), 2, 0);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(TransparencyFrame());
  rightLayout->addWidget(Row({Named(new QCheckBox, "chkAuto"), new QLabel("GMT offset"), Field("txtGMT", 50)}));
  grid->addWidget(right, 2, 1);
  grid->addWidget(FolderNameFrame(), 3, 0, 1, 2);
  return frame;
}

// The frames go in at stack indices 0 to 5 in this order. A stacked layout shows one at a time,
// the first added until its current index changes, and nothing here changes it.
QWidget* ModeStack() {
  auto* holder = new QWidget;
  auto* stack = new QStackedLayout(holder);
  for (QGroupBox* frame : {TrackFrame(), WptFrame(), GpsTrackFrame(), GpsNmeaFrame(), WebpageFrame(), AgwFrame()})
    stack->addWidget(frame);
  return holder;
}

QWidget* CommonButtons() {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(Named(new QPushButton, "cmdOpen"), 0, 0);
  grid->addWidget(Named(new QPushButton, "cmdRefresh"), 0, 1);
  // The two cmdEdit buttons form one array, indices 0 and 1, side by side in row 1.
  grid->addWidget(Named(new QPushButton, "cmdEdit", 0), 1, 0);
  grid->addWidget(Named(new QPushButton, "cmdEdit", 1), 1, 1);
  grid->addWidget(Named(new QPushButton, "cmdClearTrack"), 2, 0);
  grid->addWidget(Named(new QPushButton, "cmdDisplayArray"), 2, 1);
  return box;
}

// Column 0 takes all spare width, so the word-wrapped label grows while both buttons keep their
// size at the top. The fixed-width font and no wrapping keep columns of text in txtTest aligned.
QWidget* TestArea() {
  auto* area = new QWidget;
  auto* layout = new QGridLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = Named(new QLabel, "lblTest");
  label->setWordWrap(true);
  layout->addWidget(label, 0, 0);
  layout->addWidget(Named(new QPushButton, "cmdClearTestBox"), 0, 1, Qt::AlignTop);
  layout->addWidget(Named(new QPushButton, "SendMail"), 0, 2, Qt::AlignTop);
  auto* box = Named(new QPlainTextEdit, "txtTest");
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box->setMinimumHeight(160);
  layout->addWidget(box, 1, 0, 1, 3);
  layout->setColumnStretch(0, 1);
  return area;
}

}  // namespace

MainView::MainView(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMain");
  BuildMenus();
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(ModeStack(), 1);
  left->addWidget(CommonButtons());
  // Stretches of 2 and 3 give the left column two fifths of the spare width and the options frame
  // three fifths.
  top->addLayout(left, 2);
  top->addWidget(OptionsFrame(), 3);
  layout->addLayout(top);
  auto* info = Named(new QLineEdit, "txtInfo");
  info->setReadOnly(true);
  layout->addWidget(info);
  // Stretch 1 gives the test area all spare height; the rows above keep their size hints.
  layout->addWidget(TestArea(), 1);
  setCentralWidget(central);
  // Each timer is a child of the window, so it goes when the window goes. Timers are only named
  // here; none is started or given an interval.
  for (const char* timer : {"TrkTimer", "NmeaTimer", "tmrWebTimer", "tmrAgwTimer", "ColorTimer"})
    Named(new QTimer(this), timer);
}

void MainView::BuildMenus() {
  // Adds an action with empty text to the menu, names it and makes it checkable unless told
  // otherwise; kNoIndex leaves it without an index.
  auto item = [this](QMenu* menu, const char* name, int index = kNoIndex, bool checkable = true) {
    QAction* action = Named(menu->addAction(QString()), name, index);
    action->setCheckable(checkable);
    return action;
  };
  QMenu* mode = menuBar()->addMenu("Program &Mode");
  for (int i = 0; i < 6; ++i) item(mode, "mnuModeItem", i);
  mode->addSeparator();
  for (int i = 0; i < 2; ++i) item(mode, "mnuOutputMode", i);

  QMenu* options = menuBar()->addMenu("&Options");
  item(options, "mnuTestItem");
  item(options, "mnuOnTop");
  item(options, "mnuIgnore");

  QMenu* connections = menuBar()->addMenu("&Connections");
  QMenu* com = connections->addMenu("COM port number");
  // The COM items take i from 1 to 10 as their index, and the gpsd item after the separator uses
  // kGpsdMenuItem.
  for (int i = 1; i <= 10; ++i) item(com, "mnuComNumber", i);
  com->addSeparator();
  item(com, "mnuComNumber", kGpsdMenuItem);
  QMenu* baud = connections->addMenu("Baud rate (NMEA)");
  for (int i = 0; i < 6; ++i) item(baud, "mnuComBaud", i);
  connections->addSeparator();
  item(connections, "mnuFTPsetup", kNoIndex, false);
  item(connections, "mnuAutoFtp", 0);
  // The two mnuAutoFtp items form one array, but only index 0 is checkable.
  item(connections, "mnuAutoFtp", 1, false);
  connections->addSeparator();
  item(connections, "mnuEmail", kNoIndex, false);
  item(connections, "mnuSig", kNoIndex, false);

  QMenu* units = menuBar()->addMenu("&Units");
  for (int i = 0; i < 3; ++i) item(units, "mnuUnitsItem", i);
  units->addSeparator();
  for (int i = 0; i < 2; ++i) item(units, "mnuDistItem", i);

  QMenu* help = menuBar()->addMenu("&Help");
  // Help items are created for indices 0, 2, 3, 4 and 5 only, and none is checkable.
  for (int i : {0, 2, 3, 4, 5}) item(help, "mnuHelpItem", i, false);
}

void MainView::closeEvent(QCloseEvent* event) {
  // With no onClose set, the window closes; a callback that returns false ignores the event and
  // the window stays open.
  if (onClose && !onClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

void MainView::showEvent(QShowEvent* event) {
  // The base handler runs on every show; shown_ lets onShown run only on the first, not after the
  // window is hidden and shown again.
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (onShown) onShown();
}

}  // namespace molvar
