/*
 * Renders two-colour gradients into pictures for an image, a screen background and a rounded
 * panel, writes them to picture files, and builds a clickable button from two of them. Colours,
 * mode and size are read when a picture is drawn, so a later change shows only after another Init.
 * The first show calls Init unless drawn_ is already set. The drawing itself is left to the
 * functions of gradient_render; the controls here supply their properties and keep the result.
 */
#include "classes/ui/gradients.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>

#include "classes/ui/colour.h"
#include "classes/ui/gradient_render.h"
#include "classes/ui/message_box.h"
#include "classes/util/translate.h"

namespace orx {

namespace {

// A directory of that name is left alone. The separate link test also catches a link whose target
// is gone, for which isFile is false; removing a link leaves its target.
void delete_owned_file(const QString& name) {
  if (name.isEmpty()) return;
  const QFileInfo info(name);
  if (info.isFile() || info.isSymLink()) QFile::remove(name);
}

}  // namespace

// --- gradientimage

gradientimage::gradientimage(QWidget* parent) : myimage(parent) {}

gradientimage::~gradientimage() {
  if (ldeletefile_ && !cfilename.isEmpty()) {
    // The shown picture is dropped before the file goes.
    clear();
    delete_owned_file(cfilename);
  }
}

void gradientimage::Init() { CreateGradientImage(); }

QImage gradientimage::render() const {
  // Mode -1 is settled by the size at this moment: 200 x 50 gives 0, horizontal, while 50 x 200
  // and a square give 1, vertical.
  const int mode = resolve_gradient_mode(ngradientmode, width(), height());
  return render_gradient(size(), to_qcolor(colour_value(nfromcolor)),
                         to_qcolor(colour_value(ntocolor)), mode);
}

void gradientimage::set_picture(const QImage& image) {
  image_ = image;
  // Set for a null image too, so a control without a usable size is not tried again on each show;
  // it then needs an explicit Init.
  drawn_ = true;
  if (image.isNull())
    clear();
  else
    setPixmap(QPixmap::fromImage(image));
}

bool gradientimage::CreateGradientImage() {
  set_picture(render());
  return !image_.isNull();
}

void gradientimage::showEvent(QShowEvent* event) {
  // Init is virtual, so a background first takes its screen's size here and then draws.
  if (!drawn_) Init();
  myimage::showEvent(event);
}

// --- gradientbackground

gradientbackground::gradientbackground(QWidget* parent) : gradientimage(parent) {
  setScaledContents(true);
  // A child gets no event when its parent is resized, so the background watches the parent's
  // events.
  if (parent) parent->installEventFilter(this);
}

void gradientbackground::Init() {
  // The geometry must be set before drawing, because render uses the control's own size.
  if (QWidget* screen = parentWidget()) setGeometry(0, 0, screen->width(), screen->height());
  lower();
  CreateGradientImage();
}

bool gradientbackground::eventFilter(QObject* watched, QEvent* event) {
  // Follows the screen's size; the picture stretches until the next Init draws it anew.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
  // The resize is passed on, not consumed, so the screen still handles it itself.
  return gradientimage::eventFilter(watched, event);
}

// --- gradientsave

gradientsave::gradientsave(QWidget* parent) : gradientimage(parent) {
  // The file is this class's product, so the base destructor must not delete it.
  ldeletefile_ = false;
  drawn_ = true;  // nothing to show
}

bool gradientsave::CreateGradientImage() {
  if (cfilename.isEmpty()) return false;
  const QImage image = render();
  if (image.isNull()) return false;
  const QByteArray suffix = QFileInfo(cfilename).suffix().toLower().toLatin1();
  // "a.JPG" is written as jpg. An unknown or absent suffix, as in "a.xyz", gives PNG data under
  // the unchanged name.
  const bool known = QImageWriter::supportedImageFormats().contains(suffix);
  return image.save(cfilename, known ? suffix.constData() : "PNG");
}

// --- gradientcurved

gradientcurved::gradientcurved(QWidget* parent) : myimage(parent) {}

gradientcurved::~gradientcurved() {
  if (!cfilename.isEmpty()) {
    clear();
    delete_owned_file(cfilename);
  }
}

void gradientcurved::Init() { CreateGradientImage(); }

bool gradientcurved::CreateGradientImage() {
  CurvedPanel panel;
  panel.from = to_qcolor(colour_value(nfromcolor));
  panel.to = to_qcolor(colour_value(ntocolor));
  // Passed unresolved: render_curved settles -1 by the panel's size without the shadow, which can
  // differ from the control's shape.
  panel.mode = ngradientmode;
  panel.curvature = ncurvature;
  panel.shadow_offset = nshadowoffset;
  panel.show_border = lshowborder;
  panel.border = to_qcolor(colour_value(nbordercolour));
  panel.border_width = nborderwidth;
  image_ = render_curved(size(), panel);
  drawn_ = true;
  // The picture is the PNG form, so that its transparent corners stay transparent.
  png_ = image_.isNull() ? QByteArray() : encode_png(image_);
  QPixmap pixmap;
  if (!png_.isEmpty() && pixmap.loadFromData(png_, "PNG"))
    setPixmap(pixmap);
  else
    clear();
  return !image_.isNull();
}

void gradientcurved::showEvent(QShowEvent* event) {
  if (!drawn_) Init();
  myimage::showEvent(event);
}

// --- gradientbutton

gradientbutton::gradientbutton(QWidget* parent)
    : QFrame(parent),
      GradLeft(new gradientimage(this)),
      GradRight(new gradientimage(this)),
      lblButton(new mylabel(this)) {
  setFrameShape(NoFrame);
  GradLeft->setObjectName("GradLeft");
  GradRight->setObjectName("GradRight");
  lblButton->setObjectName("lblButton");
  lblButton->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblButton->setAttribute(Qt::WA_TranslucentBackground);
  // The parts cover the button and receive the mouse events first, so their releases are caught by
  // a filter.
  for (QWidget* part : {static_cast<QWidget*>(GradLeft), static_cast<QWidget*>(GradRight),
                        static_cast<QWidget*>(lblButton)})
    part->installEventFilter(this);
}

void gradientbutton::Init() {
  const int w = width(), h = height();
  // Without the highlight both halves run from colour_end to colour_end, which gives a plain
  // surface.
  const QVariant mid = lhighlight ? colour_mid : colour_end;

  GradLeft->setGeometry(0, 0, w / 2, h);
  GradLeft->nfromcolor = colour_end;
  GradLeft->ntocolor = mid;
  GradLeft->ngradientmode = 0;
  GradLeft->Init();

  GradRight->setGeometry(GradLeft->width(), 0, w / 2, h);
  GradRight->nfromcolor = mid;
  GradRight->ntocolor = colour_end;
  GradRight->ngradientmode = 0;
  GradRight->Init();

  const qint64 fore = colour_value(nforecolour);
  QPalette palette = lblButton->palette();
  palette.setColor(QPalette::WindowText,
                   to_qcolor(fore == -1 ? contrast_colour(colour_value(colour_mid)) : fore));
  lblButton->setPalette(palette);
  QFont font = lblButton->font();
  font.setPointSize(nfontsize);
  lblButton->setFont(font);
  lblButton->setText(ccaption);
  // The text sits 2 pixels above the vertical centre.
  const int top = (h - QFontMetrics(font).height()) / 2 - 2;
  // The label keeps the full height and its text is aligned to the top, so top alone places the
  // text: height 30 with a font height of 14 gives 16 / 2 - 2 = 6.
  lblButton->setGeometry(0, top, w, h);
  lblButton->raise();
  drawn_ = true;
}

void gradientbutton::Click() {
  if (isSignalConnected(QMetaMethod::fromSignal(&gradientbutton::clicked)))
    emit clicked();
  else
    message_box({QString(), orx::i("Clicked")}, this);
}

bool gradientbutton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* part = qobject_cast<QWidget*>(watched);
    if (part && mouse->button() == Qt::LeftButton &&
        part->rect().contains(mouse->position().toPoint())) {
      // A release outside the part where the press began does not count as a click. Returning true
      // ends the event here; passed on, it could reach the button's own mouseReleaseEvent and
      // click twice.
      Click();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void gradientbutton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
  QFrame::mouseReleaseEvent(event);
}

void gradientbutton::showEvent(QShowEvent* event) {
  if (!drawn_) Init();
  QFrame::showEvent(event);
}

}  // namespace orx
