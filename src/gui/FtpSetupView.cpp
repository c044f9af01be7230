/*
 * Builds the FTP window from two panels set side by side. The server panel holds the login fields,
 * the connect and upload buttons, a read-only info line and a check box. The listing panel holds
 * the directory list, a two-by-four grid of file buttons and the file name fields. Named gives
 * every control its object name so it can be found by name. The constructor keeps a pointer only
 * to the listing panel and hides it, so the window opens narrow; SetWide then shows or hides that
 * panel alone and refits the window.
 */
#include "gui/FtpSetupView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/Widgets.h"

namespace molvar {
namespace {

// No margins, so the fields line up with the window's own; the trailing stretch keeps the controls
// at the top of a taller window, and the minimum width of 250 stops the narrow window collapsing.
QWidget* ServerPart() {
  auto* part = new QWidget;
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  form->addRow("Host name", Named(new QLineEdit, "txtUrl"));
  form->addRow("User ID", Named(new QLineEdit, "txtUsername"));
  auto* password = Named(new QLineEdit, "txtPassword");
  password->setEchoMode(QLineEdit::Password);
  form->addRow("Password", password);
  form->addRow("Host directory", Named(new QLineEdit, "txtDirectory"));
  form->addRow("HTTP path", Named(new QLineEdit, "txtHttpPath"));
  form->addRow("Protocol", Named(new QComboBox, "cmbProtocol"));
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Named(new QPushButton, "cmdConnect"));
  buttons->addWidget(Named(new QPushButton, "cmdUploadButton"));
  buttons->addWidget(Named(new QPushButton, "cmdMore"));
  layout->addLayout(buttons);
  auto* info = Named(new QLineEdit, "txtFTPinfo");
  info->setReadOnly(true);
  layout->addWidget(info);
  layout->addWidget(Named(new QCheckBox, "chkNoErr"));
  layout->addStretch();
  part->setMinimumWidth(250);
  return part;
}

QWidget* ListingPart() {
  auto* part = new QWidget;
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* listing = Named(new QListWidget, "lstFTPdir");
  listing->setMinimumSize(220, 160);
  layout->addWidget(listing, 1);
  auto* grid = new QGridLayout;
  const char* buttons[] = {"cmdDir",    "cmdChDir",  "cmdMkDir",    "cmdRmDir",
                           "cmdRename", "cmdDelete", "cmdDownload", "cmdUpload"};
  // Button i lands at row i / 4, column i % 4: cmdDelete, i = 5, goes to row 1, column 1, so the
  // first four names make the top row.
  for (int i = 0; i < 8; ++i) grid->addWidget(Named(new QPushButton, buttons[i]), i / 4, i % 4);
  layout->addLayout(grid);
  auto* file = new QHBoxLayout;
  file->addWidget(Named(new QPushButton, "cmdBrowse"));
  file->addWidget(Named(new QLineEdit, "txtFilenameShort"), 1);
  layout->addLayout(file);
  // The full path of the chosen file is the program's; the window shows the bare name.
  auto* full = Named(new QLineEdit, "txtFilename");
  full->setReadOnly(true);
  layout->addWidget(full);
  return part;
}

}  // namespace

// Qt::Window makes this a top-level window of its own even when it has a parent.
FtpSetupView::FtpSetupView(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmFtpSetup");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ServerPart());
  listingPart_ = ListingPart();
  // Stretch 1 gives the listing panel all spare width whenever it is shown.
  layout->addWidget(listingPart_, 1);
  listingPart_->hide();
}

void FtpSetupView::SetWide(bool wide) {
  // Leaves early when the panel already matches the request: wide with the panel shown gives
  // isHidden() false, unequal to true, so the window keeps its size.
  if (listingPart_->isHidden() != wide) return;
  listingPart_->setVisible(wide);
  // Refits the window to its new size hint, so hiding the panel really narrows it.
  adjustSize();
}

}  // namespace molvar
