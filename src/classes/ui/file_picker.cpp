/*
 * Keeps a folder path in step with one setting in a work table, found by its section and code.
 * Init loads the path into the text box; store_location writes it back, either when the box loses
 * focus after typing or right after a folder is chosen in the dialog. The table is looked up by
 * name through the owning screen on each use, so the control must stand on a screen and have
 * ccursorname, file_sect and file_code set before Init.
 */
#include "classes/ui/file_picker.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "classes/ui/control_sources.h"
#include "classes/ui/message_box.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/worktable.h"

namespace orx {

// ---- FolderDialog

FolderDialog::FolderDialog(form_bare& host, const QString& start, const QString& title,
                           const QString& text)
    : form_bare(host.db(), host.global(), &host), dialog(new QFileDialog(this)) {
  setObjectName("folder_dialog");
  setWindowTitle(title);
  lno_gradient = true;
  ldraw_background = false;
  // As a plain child widget the file dialog sits in this form's layout instead of opening its own
  // window. That requires Qt's own dialog, as a native one cannot be embedded.
  dialog->setWindowFlags(Qt::Widget);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setDirectory(start);
  auto* label = new QLabel(text, this);
  label->setObjectName("lblText");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(dialog);
  // An empty result means no folder was chosen; choose_folder then leaves the text and the table
  // alone.
  return_value = QString();
  connect(dialog, &QFileDialog::fileSelected, this, &FolderDialog::choose);
  connect(dialog, &QDialog::rejected, this, [this] {
    return_value = QString();
    release();
  });
}

void FolderDialog::choose(const QString& folder) {
  return_value = folder;
  release();
}

// ---- file_picker

file_picker::file_picker(QWidget* parent)
    : QWidget(parent), txtBackupFile(new mytextbox(this)), bFileSelect(new mybutton(this)) {
  setObjectName("file_picker");
  txtBackupFile->setObjectName("txtBackupFile");
  bFileSelect->setObjectName("bFileSelect");
  bFileSelect->setText("...");
  txtBackupFile->installEventFilter(this);
  connect(bFileSelect, &QPushButton::clicked, this, &file_picker::choose_folder);
  resize(260, 24);
}

void file_picker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int button = std::min(28, width() / 4);
  txtBackupFile->setGeometry(0, 0, std::max(0, width() - button - 2), height());
  bFileSelect->setGeometry(width() - button, 0, button, height());
}

namespace {

std::shared_ptr<WorkTable> settings_table(const file_picker* picker) {
  form_bare* screen = owning_screen(picker);
  auto table = screen ? screen->data_session().table(picker->ccursorname.trimmed()) : nullptr;
  if (!table) {
    control_errortrap(picker,
                      QString("ccursorname \"%1\" names no work table").arg(picker->ccursorname));
    return nullptr;
  }
  // Checked here so that the callers can use these three fields by name without testing for them.
  for (const char* f : {"file_sect", "file_code", "file_loc"})
    if (!table->has_column(f)) {
      control_errortrap(picker, QString("work table \"%1\" has no field %2")
                                    .arg(picker->ccursorname, QString::fromLatin1(f)));
      return nullptr;
    }
  return table;
}

bool is_row(const WorkTable& t, int row, const QString& sect, const QString& code) {
  return equals_trimmed(t.value(row, "file_sect").toString(), sect) &&
         equals_trimmed(t.value(row, "file_code").toString(), code);
}

}  // namespace

bool file_picker::Init() {
  auto table = settings_table(this);
  if (!table) return false;
  // field() takes no row number, so it is read only after locate has found the row. A missing row
  // empties the box but still counts as success.
  const bool found = table->locate(
      [this](const WorkTable& t, int row) { return is_row(t, row, file_sect, file_code); });
  txtBackupFile->setText(found ? alltrim(table->field("file_loc").toString()) : QString());
  return true;
}

void file_picker::store_location() {
  auto table = settings_table(this);
  if (!table) return;
  const QString loc = txtBackupFile->text();
  // Rows are addressed by number, and each visible row that matches is written. With no match
  // nothing is stored, and no row is added.
  for (int row : table->visible_rows())
    if (is_row(*table, row, file_sect, file_code)) table->set_value(row, "file_loc", loc);
}

bool file_picker::eventFilter(QObject* watched, QEvent* event) {
  // setText clears the modified flag, so only typed text gets here; paths set by Init or the
  // dialog do not. The flag is reset before storing, so a second loss of focus does not store the
  // same text again.
  if (watched == txtBackupFile && event->type() == QEvent::FocusOut &&
      txtBackupFile->isModified()) {
    txtBackupFile->setModified(false);
    store_location();
  }
  return QWidget::eventFilter(watched, event);
}

void file_picker::choose_folder() {
  form_bare* screen = owning_screen(this);
  if (!screen) {
    control_errortrap(this, "the folder picker stands on no screen");
    return;
  }
  QString start = txtBackupFile->text().trimmed();
  // A screen without this property gives an empty string, and the dialog receives that as its
  // start.
  if (start.isEmpty()) start = screen->property("cBackupFolder").toString();
  FolderDialog d(*screen, start, orx::i("Backup Destination"), orx::i("Select backup destination"));
  const QString folder = open_modal(d).toString();
  if (!folder.isEmpty()) {
    txtBackupFile->setText(folder);
    // Stored explicitly, because setText leaves the box unmodified and the focus filter would skip
    // it.
    store_location();
  }
  QPalette p = txtBackupFile->palette();
  p.setColor(QPalette::Base, Qt::white);
  txtBackupFile->setPalette(p);
  txtBackupFile->setFocus();
}

}  // namespace orx
