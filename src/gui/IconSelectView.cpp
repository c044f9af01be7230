#include "gui/IconSelectView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/PictureView.h"
#include "gui/Widgets.h"

namespace molvar {

IconSelectView::IconSelectView(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmIconSelect");
  auto* layout = new QVBoxLayout(this);
  auto* palettes = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* option = Named(new QRadioButton, "optPalette", i);
    option->setAutoExclusive(false);
    palettes->addWidget(option);
  }
  palettes->addStretch();
  layout->addLayout(palettes);
  // The palettes are 256 pixels square, eight cells of 32 each way; shown unscaled so a press is
  // in the picture's own pixels.
  auto* picture = Named(new PictureView, "picBig");
  picture->setFixedSize(256, 256);
  picture->setCursor(Qt::CrossCursor);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(Named(new QCheckBox, "chkCustomIcon"));
}

}  // namespace molvar
