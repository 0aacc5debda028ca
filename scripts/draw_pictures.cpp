// Draws the program's pictures: the login's brushed-metal backdrop, the small product logo and
// the program icon, as PNG files into the folder given (src/resources/pictures). The build
// takes them from there as Qt resources; run scripts/draw-pictures after changing this file.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QColor kBadgeTop(52, 104, 160);
const QColor kBadgeBottom(22, 56, 98);
const QColor kRing(240, 244, 250);
const QColor kInk(28, 52, 84);
const QColor kTagTop(240, 146, 48);
const QColor kTagBottom(206, 96, 22);

// Fine horizontal streaks: noise smeared along each row, lighter towards the top, with a soft
// sheen across the upper right; the same on every run.
QImage brushed_alu(int w, int h) {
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
    const double shade = 214 - 22.0 * y / h;
    for (int x = 0; x < w; ++x) {
      run += noise[x + smear] - noise[x];
      const double dx = (x - 0.72 * w) / (0.55 * w), dy = (y - 0.25 * h) / (0.9 * h);
      const double sheen = 12 * std::exp(-(dx * dx + dy * dy));
      const int v = std::clamp(int(shade + sheen + row + run * 9), 0, 255);
      line[x] = qRgb(v, std::min(v + 2, 255), std::min(v + 5, 255));
    }
  }
  return image;
}

// The emblem: a blue rounded square with a white ring, in the square r.
void emblem(QPainter& p, const QRectF& r) {
  const double s = r.width();
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, kBadgeTop);
  fill.setColorAt(1, kBadgeBottom);
  p.setPen(QPen(kBadgeBottom.darker(130), std::max(1.0, s / 64)));
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(s / 128, s / 128, -s / 128, -s / 128), s * 0.22, s * 0.22);
  // A gloss over the upper half.
  QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 70));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(QRectF(r.left() + s * 0.06, r.top() + s * 0.05, s * 0.88, s * 0.45), s * 0.18,
                    s * 0.18);
  p.setPen(QPen(kRing, s * 0.11));
  p.setBrush(Qt::NoBrush);
  const double ring = s * 0.25;
  p.drawEllipse(r.center(), ring, ring);
}

QImage small_logo(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = h * 0.82;
  emblem(p, QRectF(h * 0.05, (h - s) / 2, s, s));
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(int(h * 0.5));
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRectF(h * 1.05, 0, w - h * 1.05, h), Qt::AlignVCenter | Qt::AlignLeft, "Orvex");
  return image;
}

// The emblem with an orange tag "10" over its lower right corner: the ICD-10 utility.
QImage program_icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  emblem(p, QRectF(0, 0, s * 0.86, s * 0.86));
  const QRectF tag(s * 0.40, s * 0.56, s * 0.58, s * 0.40);
  QLinearGradient fill(tag.topLeft(), tag.bottomLeft());
  fill.setColorAt(0, kTagTop);
  fill.setColorAt(1, kTagBottom);
  p.setPen(QPen(QColor(255, 255, 255), std::max(1.0, s * 0.035)));
  p.setBrush(fill);
  p.drawRoundedRect(tag, s * 0.11, s * 0.11);
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(std::max(7, int(s * 0.29)));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(tag, Qt::AlignCenter, "10");
  return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  const QString file = folder.filePath(name);
  if (image.save(file, "PNG")) return true;
  std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists()) {
    std::fprintf(stderr, "draw_pictures: no folder %s\n", argv[1]);
    return 1;
  }
  // The login is 460 x 330; the logo shows at 150 x 44 and is drawn at twice that.
  const bool ok = save(brushed_alu(460, 330), folder, "brushed_alu.png") &&
                  save(small_logo(300, 88), folder, "smalllogo.png") &&
                  save(program_icon(256), folder, "orx-icd10.png");
  if (!ok) return 1;
  // The sizes of the desktop's icon theme, for the menu entry (packaging/CMakeLists.txt).
  for (const int size : {16, 22, 24, 32, 48, 64, 128})
    if (!save(program_icon(size), folder, QString("orx-icd10-%1.png").arg(size))) return 1;
  return 0;
}
