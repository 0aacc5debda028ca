#pragma once
// Controls that show a linear two-colour gradient rendered once into a picture: an image, a
// screen's whole background, a two-halved button, a rounded shadowed panel, and a writer of
// gradient picture files.
//
// Colour properties hold a packed number or a text rgb(r, g, b), read when the picture is drawn.
// Init draws; a control that was never drawn draws itself when it is first shown, so an owner
// that sets the size and colours after creating it gets them.
#include <QImage>
#include <QString>
#include <QVariant>

#include "classes/ui/controls.h"

namespace orx {

class gradientimage : public myimage {
  Q_OBJECT
 public:
  explicit gradientimage(QWidget* parent = nullptr);
  ~gradientimage() override;

  QVariant nfromcolor = QString("rgb(0, 0, 255)");
  QVariant ntocolor = QString("rgb(255, 255, 255)");
  QString cfilename;  // a picture file that belongs to the control: deleted with it
  int ngradientmode = -1;

  // Renders the picture at the current size from the current properties.
  virtual void Init();
  virtual bool CreateGradientImage();
  const QImage& picture() const { return image_; }

 protected:
  QImage render() const;
  void set_picture(const QImage& image);
  void showEvent(QShowEvent* event) override;
  bool ldeletefile_ = true;  // the file named in cfilename goes with the control
  bool drawn_ = false;

 private:
  QImage image_;
};

// Covers its screen behind every other control; its picture stretches when the screen is resized
// and is drawn again at the screen's size by Init.
class gradientbackground : public gradientimage {
  Q_OBJECT
 public:
  explicit gradientbackground(QWidget* parent = nullptr);
  void Init() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Writes a gradient to the file cfilename (its format from the name's suffix, else PNG) when
// CreateGradientImage is called; shows nothing and leaves the file when destroyed.
class gradientsave : public gradientimage {
  Q_OBJECT
 public:
  explicit gradientsave(QWidget* parent = nullptr);
  void Init() override {}
  bool CreateGradientImage() override;
};

// A rounded panel with a light-grey drop shadow and an outline, on a transparent picture.
class gradientcurved : public myimage {
  Q_OBJECT
 public:
  explicit gradientcurved(QWidget* parent = nullptr);
  ~gradientcurved() override;

  QVariant nfromcolor = qint64(10526880);
  QVariant ntocolor = QString("rgb(255, 255, 255)");
  QString cfilename;
  int ngradientmode = 1;
  int ncurvature = 20;
  int nshadowoffset = 8;
  bool lshowborder = true;
  QVariant nbordercolour = qint64(0);
  int nborderwidth = 2;

  virtual void Init();
  bool CreateGradientImage();
  const QImage& picture() const { return image_; }
  const QByteArray& png() const { return png_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QImage image_;
  QByteArray png_;
  bool drawn_ = false;
};

// A button of two gradient halves meeting at the centre line, with its caption above them.
class gradientbutton : public QFrame {
  Q_OBJECT
 public:
  explicit gradientbutton(QWidget* parent = nullptr);

  QVariant colour_end = qint64(0);
  QVariant colour_mid = qint64(0);
  QString ccaption = "Caption";
  int nfontsize = 9;
  QVariant nforecolour = qint64(-1);  // -1: black or white, whichever reads on colour_mid
  bool lhighlight = false;

  gradientimage* GradLeft;
  gradientimage* GradRight;
  mylabel* lblButton;

  // Lays out and draws the halves and the caption.
  virtual void Init();
  void Refresh() { Init(); }
  // A click on the button or any of its parts. With nothing connected to clicked() the class
  // says "Clicked".
  virtual void Click();

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool drawn_ = false;
};

}  // namespace orx
