#pragma once
// Drawing of the suite's linear two-colour gradients into images: a plain filled rectangle, and
// a rounded panel with a drop shadow and an outline.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSize>

namespace orx {

// 0 horizontal (from-colour left), 1 vertical (from-colour top), 2 forward diagonal (top left to
// bottom right), 3 backward diagonal (top right to bottom left). -1 chooses by shape:
// horizontal when wider than high, else vertical. Any other value chooses by shape too.
int resolve_gradient_mode(int mode, int width, int height);

// The gradient over a rectangle in a resolved mode. Diagonal modes follow the rectangle's
// diagonal, so the far corner has the to-colour whatever the rectangle's proportions.
QLinearGradient linear_gradient(const QRectF& rect, const QColor& from, const QColor& to, int mode);

// A width x height image filled with the gradient; a null image when either side is below 1.
QImage render_gradient(QSize size, const QColor& from, const QColor& to, int mode);

// A rounded rectangle as four corner arcs, each in a curvature x curvature box.
QPainterPath rounded_path(qreal x, qreal y, qreal w, qreal h, qreal curvature);

struct CurvedPanel {
  QColor from;
  QColor to;
  int mode = 1;
  int curvature = 20;
  int shadow_offset = 8;  // to the right and down; 0 for none
  bool show_border = true;
  QColor border = Qt::black;
  int border_width = 2;
};

// The shadow's colour: light grey, RGB(211, 211, 211).
QColor panel_shadow_colour();

// The panel (width and height less the shadow offset) with its shadow, on a transparent image of
// the full size, antialiased.
QImage render_curved(QSize size, const CurvedPanel& panel);

QByteArray encode_png(const QImage& image);

}  // namespace orx
