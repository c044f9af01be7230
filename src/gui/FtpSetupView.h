#pragma once
// The FTP window frmFtpSetup: the server fields and connect/upload on the narrow part; the
// listing and the file operations on the part the wide window adds.
#include <QWidget>

namespace molvar {

class FtpSetupView : public QWidget {
 public:
  explicit FtpSetupView(QWidget* parent = nullptr);
  // Shows the listing part or not (the model's wide or narrow width).
  void SetWide(bool wide);

 private:
  QWidget* listingPart_ = nullptr;
};

}  // namespace molvar
