#pragma once
// A picture box: shows its picture file or a colour, reports presses and pointer moves in the
// picture's own pixels, and draws the cell markers of the icon chooser.
#include <QLabel>
#include <functional>
#include <optional>

namespace molvar {

class PictureView : public QLabel {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  std::function<void(Qt::MouseButton, QPoint)> onPress;
  std::function<void(QPoint)> onMove;

  // Loads the file unless it is the one shown; an empty path shows nothing.
  void ShowPicture(const std::string& path);
  const std::string& PicturePath() const { return path_; }
  // The chosen and the hovered cell, drawn as frames over the picture.
  void SetMarkers(std::optional<QRect> chosen, std::optional<QRect> hovered);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string path_;
  std::optional<QRect> chosen_, hovered_;
};

}  // namespace molvar
