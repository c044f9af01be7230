#pragma once
// The icon chooser frmIconSelect: the four palettes, the custom icon box and the palette picture
// whose cells the user presses.
#include <QWidget>

namespace molvar {

class IconSelectView : public QWidget {
 public:
  explicit IconSelectView(QWidget* parent = nullptr);
};

}  // namespace molvar
