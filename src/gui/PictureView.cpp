/*
 * A label that shows a picture file and passes presses and moves in widget coordinates to optional
 * callbacks. ShowPicture and SetMarkers do nothing when the value is unchanged. SetMarkers asks
 * for a repaint, and paintEvent draws the label first and the frames over it.
 */
#include "gui/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace molvar {

PictureView::PictureView(QWidget* parent) : QLabel(parent) {
  // Top-left alignment puts picture pixel (0,0) at the widget's corner, so widget points are
  // picture pixels when the picture is unscaled.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMouseTracking(true);
}

void PictureView::ShowPicture(const std::string& path) {
  if (path == path_) return;
  path_ = path;
  setPixmap(path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path)));
}

void PictureView::SetMarkers(std::optional<QRect> chosen, std::optional<QRect> hovered) {
  if (chosen == chosen_ && hovered == hovered_) return;
  chosen_ = chosen;
  hovered_ = hovered;
  update();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress(event->button(), event->position().toPoint());
  QLabel::mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  if (onMove) onMove(event->position().toPoint());
  QLabel::mouseMoveEvent(event);
}

void PictureView::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!chosen_ && !hovered_) return;
  QPainter painter(this);
  if (hovered_) {
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
    painter.drawRect(hovered_->adjusted(0, 0, -1, -1));
  }
  if (chosen_) {
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(chosen_->adjusted(1, 1, -1, -1));
  }
}

}  // namespace molvar
