#pragma once
// The suite's thin control classes: each is one toolkit control with the suite's defaults, so
// that screens and the composite controls share one place to change the look.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <initializer_list>
#include <map>
#include <optional>
#include <tuple>

namespace orx {

class WorkTableModel;

class mylabel : public QLabel {
  Q_OBJECT
 public:
  explicit mylabel(QWidget* parent = nullptr) : QLabel("Label1", parent) {}
};

class mytextbox : public QLineEdit {
  Q_OBJECT
 public:
  explicit mytextbox(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class myeditbox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit myeditbox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

// A command button. Enter presses the button that has the focus, as Space does; no button is a
// screen's default, so Enter elsewhere never presses one by surprise.
class mybutton : public QPushButton {
  Q_OBJECT
 public:
  explicit mybutton(QWidget* parent = nullptr) : QPushButton("Command1", parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class myoptionbutton : public QRadioButton {
  Q_OBJECT
 public:
  explicit myoptionbutton(QWidget* parent = nullptr) : QRadioButton("Option1", parent) {}
};

class mycheckbox : public QCheckBox {
  Q_OBJECT
 public:
  explicit mycheckbox(QWidget* parent = nullptr) : QCheckBox("Check1", parent) {}
};

class mycombobox : public QComboBox {
  Q_OBJECT
 public:
  explicit mycombobox(QWidget* parent = nullptr) : QComboBox(parent) {}
};

class mylistbox : public QListWidget {
  Q_OBJECT
 public:
  explicit mylistbox(QWidget* parent = nullptr) : QListWidget(parent) {}
};

class myspinner : public QSpinBox {
  Q_OBJECT
 public:
  explicit myspinner(QWidget* parent = nullptr) : QSpinBox(parent) {}
};

class myimage : public QLabel {
  Q_OBJECT
 public:
  explicit myimage(QWidget* parent = nullptr) : QLabel(parent) {}
};

// A timer as the screens use it: an interval and an on/off switch; timeout() is the tick.
class mytimer : public QTimer {
  Q_OBJECT
 public:
  explicit mytimer(QObject* parent = nullptr) : QTimer(parent) {}
  void set_enabled(bool on) { on ? start() : stop(); }
  bool enabled() const { return isActive(); }
};

class myline : public QFrame {
  Q_OBJECT
 public:
  explicit myline(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(HLine); }
};

// A shape: a plain box until it is given a curvature or colours, then a rounded rectangle
// painted antialiased. Curvature 0 to 99 rounds the corners with a radius of curvature / 2
// pixels, at most half the shorter side: 0 square, 99 a pill on any control of usual size.
class myshape : public QFrame {
  Q_OBJECT
 public:
  explicit myshape(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(Box); }

  int curvature() const { return curvature_; }
  void set_curvature(int curvature);  // clamped to 0..99
  qint64 backcolor() const { return backcolor_; }
  void set_backcolor(qint64 colour);
  qint64 bordercolor() const { return bordercolor_; }
  void set_bordercolor(qint64 colour);
  int borderwidth() const { return borderwidth_; }
  void set_borderwidth(int width);  // 0 draws no border
  // A see-through shape shows only its border.
  void set_transparent(bool on);
  // The corner radius in pixels for the shape's current size.
  qreal corner_radius() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool painted_ = false;  // false keeps the toolkit's plain box
  bool transparent_ = false;
  int curvature_ = 0;
  qint64 backcolor_ = 16777215;
  qint64 bordercolor_ = 0;
  int borderwidth_ = 1;
};

class mycontainer : public QFrame {
  Q_OBJECT
 public:
  explicit mycontainer(QWidget* parent = nullptr) : QFrame(parent) {
    setFrameShape(Box);
    setFrameShadow(Plain);
  }
};

class myseparator : public QFrame {
  Q_OBJECT
 public:
  explicit myseparator(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(VLine); }
};

// Opens a web address or a mail link with the desktop's handler.
class myhyperlink : public QObject {
  Q_OBJECT
 public:
  explicit myhyperlink(QObject* parent = nullptr) : QObject(parent) {}
  bool NavigateTo(const QString& target);
};

// A page of a page frame; its caption is the tab's text.
class mypage : public QWidget {
  Q_OBJECT
 public:
  explicit mypage(QWidget* parent = nullptr, const QString& caption = "Page1");
  QString caption() const { return caption_; }
  void set_caption(const QString& caption);

 private:
  QString caption_;
};

// Two pages, Page1 and Page2, that paint their own background.
class mypageframe : public QTabWidget {
  Q_OBJECT
 public:
  explicit mypageframe(QWidget* parent = nullptr);
  mypage* page(int index) const;  // 0-based; null when absent
  mypage* add_page(const QString& caption);
};

// A group of command buttons whose value is the number (from 1) of the button last chosen.
class mycommandgroup : public QFrame {
  Q_OBJECT
 public:
  explicit mycommandgroup(QWidget* parent = nullptr);
  QList<QPushButton*> buttons() const;
  int value() const { return value_; }
  void set_value(int value) { value_ = value; }

 signals:
  void clicked(int value);

 private:
  QButtonGroup* group_;
  int value_ = 1;
};

// How a grid draws and measures a cell of text: the same text in the same font is measured
// once until forgotten (by the grid, whenever its rows change).
class GridTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void forget() { sizes_.clear(); }

 private:
  // The sizes hold for one font, cell size and set of features: another one starts afresh.
  // Compared as they are, not by the font's key, which is a text made at every call.
  mutable QFont font_;
  mutable QSize cell_;
  mutable int features_ = -1;
  mutable QHash<QString, QSize> sizes_;
};

// A grid over a work table. Moving between rows moves the table's record pointer, as the
// screens expect of a grid bound to a work table.
class mygrid : public QTableView {
  Q_OBJECT
 public:
  explicit mygrid(QWidget* parent = nullptr);
  void bind(WorkTableModel* model);
  WorkTableModel* work_model() const { return model_; }
  // Makes the table's current row the grid's current row (after the table was moved by code).
  void show_record_pointer();
  // These columns share the room the window gives; the others keep the width of their contents,
  // so that codes, buttons and check boxes never grow or get cut.
  void stretch_columns(std::initializer_list<int> columns);
  int sizeHintForColumn(int column) const override;

 protected:
  void changeEvent(QEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The first and last rows Qt's sizing of a column measures (those in view, then alternately
  // above and below them, up to the header's precision); none when rows are hidden.
  std::optional<std::pair<int, int>> measured_rows() const;
  // Sizes the columns that keep their contents' width to the list shown.
  void size_to_contents();
  // Sizes them again only when one of these rows needs more room than its column has.
  void fit_rows(int first, int last);

  WorkTableModel* model_ = nullptr;
  GridTextDelegate* text_delegate_ = nullptr;
  bool syncing_ = false;
  // The widths of the columns' contents, by column and the rows measured.
  mutable std::map<std::tuple<int, int, int>, int> column_sizes_;
  bool sized_by_contents_ = false;
};

class myform : public QDialog {
  Q_OBJECT
 public:
  explicit myform(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("Form"); }
};

}  // namespace orx
