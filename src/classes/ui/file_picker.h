#pragma once
// The folder dialog as a modal screen of ours, and file_picker: an edit box and a "..." button
// over one settings row (file_sect, file_code) of a work table, whose file_loc it edits.
#include <QFileDialog>

#include "classes/ui/controls.h"
#include "classes/ui/form_bare.h"

namespace orx {

// The toolkit's folder dialog (directories only) inside a screen of ours; return_value is the
// chosen folder, or an empty text when cancelled.
class FolderDialog : public form_bare {
  Q_OBJECT
 public:
  FolderDialog(form_bare& host, const QString& start, const QString& title, const QString& text);
  QFileDialog* dialog;
  void choose(const QString& folder);
};

class file_picker : public QWidget {
  Q_OBJECT
 public:
  explicit file_picker(QWidget* parent = nullptr);

  QString file_sect, file_code, ccursorname;
  mytextbox* txtBackupFile;
  mybutton* bFileSelect;

  // Shows the row's file_loc; run once the three settings are given.
  bool Init();
  void choose_folder();  // bFileSelect's click

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void store_location();
};

}  // namespace orx
