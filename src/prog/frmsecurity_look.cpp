#include "prog/frmsecurity_look.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <algorithm>

#include "classes/ui/theme.h"

namespace orx {

namespace {

QPixmap installed_picture(const QString& relative) {
  const QString file = QCoreApplication::applicationDirPath() + "/../" + relative;
  if (!QFileInfo::exists(file)) return {};
  return QPixmap(file);
}

// Fine horizontal streaks: noise smeared along each row, the same on every run.
QImage draw_brushed_alu(const QSize& size) {
  const int w = std::max(size.width(), 1);
  const int h = std::max(size.height(), 1);
  QImage image(w, h, QImage::Format_RGB32);
  quint32 seed = 0x9E3779B9u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return int(seed % 1000) / 1000.0 - 0.5;
  };
  constexpr int smear = 24;
  QVector<double> noise(w + smear);
  for (int y = 0; y < h; ++y) {
    const double row = next() * 10;  // each row a little lighter or darker
    for (double& n : noise) n = next();
    double run = 0;
    for (int x = 0; x < smear; ++x) run += noise[x];
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double shade = 214 - 22.0 * y / h;  // lighter towards the top
    for (int x = 0; x < w; ++x) {
      run += noise[x + smear] - noise[x];
      const int v = std::clamp(int(shade + row + run * 9), 0, 255);
      line[x] = qRgb(v, std::min(v + 2, 255), std::min(v + 5, 255));
    }
  }
  return image;
}

}  // namespace

QPixmap brushed_alu_picture(const QSize& size) {
  const QPixmap file = installed_picture("graphics/brushed_alu.png");
  if (!file.isNull()) return file;
  return QPixmap::fromImage(draw_brushed_alu(size));
}

QPixmap small_logo_picture() {
  const QPixmap file = installed_picture("icons/smalllogo.png");
  if (!file.isNull()) return file;
  QPixmap logo(150, 44);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient badge(0, 4, 0, 40);
  badge.setColorAt(0, QColor(52, 104, 160));
  badge.setColorAt(1, QColor(22, 56, 98));
  p.setPen(Qt::NoPen);
  p.setBrush(badge);
  p.drawRoundedRect(QRectF(2, 4, 36, 36), 8, 8);
  p.setPen(QPen(QColor(240, 244, 250), 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(11, 13, 18, 18));
  QFont font = suite_font(17);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(28, 52, 84));
  p.drawText(QRectF(46, 0, 104, 44), Qt::AlignVCenter | Qt::AlignLeft, "Orvex");
  return logo;
}

}  // namespace orx
