#include "classes/ui/gradient_render.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

namespace orx {

int resolve_gradient_mode(int mode, int width, int height) {
  if (mode >= 0 && mode <= 3) return mode;
  return width > height ? 0 : 1;
}

QLinearGradient linear_gradient(const QRectF& rect, const QColor& from, const QColor& to,
                                int mode) {
  const qreal w = rect.width(), h = rect.height();
  QPointF start = rect.topLeft(), end;
  switch (mode) {
    case 0:
      end = rect.topRight();
      break;
    case 2:
    case 3: {
      // The colour runs along the diagonal with its bands parallel to the other diagonal, so the
      // end point is the far corner projected onto the normal of those bands.
      const qreal t = (w * w + h * h) > 0 ? 2 * w * h / (w * w + h * h) : 0;
      if (mode == 2) {
        end = start + QPointF(t * h, t * w);
      } else {
        start = rect.topRight();
        end = start + QPointF(-t * h, t * w);
      }
      break;
    }
    default:
      end = rect.bottomLeft();
      break;
  }
  QLinearGradient g(start, end);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  g.setSpread(QGradient::PadSpread);
  return g;
}

QImage render_gradient(QSize size, const QColor& from, const QColor& to, int mode) {
  if (size.width() < 1 || size.height() < 1) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  const QRectF rect(0, 0, size.width(), size.height());
  p.fillRect(rect, QBrush(linear_gradient(rect, from, to, mode)));
  return image;
}

QPainterPath rounded_path(qreal x, qreal y, qreal w, qreal h, qreal curvature) {
  QPainterPath path;
  // A corner box larger than a side would fold the outline over itself.
  const qreal c = std::min({curvature, w, h});
  if (c <= 0) {
    path.addRect(x, y, w, h);
    return path;
  }
  // Angles run counter-clockwise here; each arc sweeps a quarter clockwise on the screen.
  path.arcMoveTo(x, y, c, c, 180);
  path.arcTo(x, y, c, c, 180, -90);                // upper left
  path.arcTo(x + w - c, y, c, c, 90, -90);         // upper right
  path.arcTo(x + w - c, y + h - c, c, c, 0, -90);  // lower right
  path.arcTo(x, y + h - c, c, c, 270, -90);        // lower left
  path.closeSubpath();
  return path;
}

QColor panel_shadow_colour() { return QColor(211, 211, 211); }

QImage render_curved(QSize size, const CurvedPanel& panel) {
  if (size.width() < 1 || size.height() < 1) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const int s = std::max(0, panel.shadow_offset);
  const qreal w = size.width() - s, h = size.height() - s;
  if (w < 1 || h < 1) return image;  // nothing left beside the shadow
  const int mode = resolve_gradient_mode(panel.mode, int(w), int(h));

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (s > 0) {
    p.setBrush(panel_shadow_colour());
    p.drawPath(rounded_path(s, s, w, h, panel.curvature));
  }
  const QPainterPath body = rounded_path(0, 0, w, h, panel.curvature);
  p.setBrush(QBrush(linear_gradient(QRectF(0, 0, w, h), panel.from, panel.to, mode)));
  p.drawPath(body);
  if (panel.show_border && panel.border_width > 0) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(panel.border, panel.border_width));
    p.drawPath(body);
  }
  return image;
}

QByteArray encode_png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace orx
