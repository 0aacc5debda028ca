#pragma once
// The keyword search over the clinic's ICD-10 diagnoses (screen 0diagnosis_search).
//
// Open it modally and read the diagnosis chosen afterwards:
//   DiagnosisSearch search(session, this);
//   open_modal(search);
//   const qint64 chosen = search.selected_diag_id();  // 0 when the user chose none
// open_modal's value is the same diag_id (an invalid value, read as 0, when the screen refused
// to open because the clinic has no active ICD-10 diagnosis; the user was told so). The exit
// button hands back the selection (Alt+U, Enter on it, a click); Escape and Alt+X cancel and
// hand back 0; the title bar's close does nothing. Everything works from the keyboard: Enter
// searches, Enter or Space in the grid selects or clears the current row, Alt+C and Alt+D order the
// list.
#include <QSet>
#include <memory>

#include "classes/ui/form_base.h"
#include "prog/keyword_match.h"

class QButtonGroup;
class QShortcut;

namespace orx {

class Session;
class WorkTable;
class WorkTableModel;
class obdiagnostics;
class obicd;

class DiagnosisSearch : public form_base {
  Q_OBJECT
 public:
  explicit DiagnosisSearch(Session& session, QWidget* parent = nullptr);
  ~DiagnosisSearch() override;

  // The selected diagnosis, 0 when none: the screen's result.
  qint64 selected_diag_id() const { return diag_id_; }

  // Fills the list; false (after telling the user) when there is nothing to search.
  bool Init() override;
  void bExit_Click() override;

  // "Search": shows the diagnoses that the keyword box's text finds, or all for a blank text.
  void search();
  // Orders the list by a grid column (0 "Code", 1 "Description") and recolours the headers.
  void order_by(int column);
  // Selects the diagnosis of a row of cDiagnosis, or clears the selection when it is the one
  // selected.
  void toggle_row(int table_row);
  // Escape: closes the screen with nothing chosen, whatever was selected.
  void cancel();
  // The packed colour of a column's header: the entry "red" of "all" for the ordering column,
  // "green" for the others.
  qint64 header_colour(int column) const;
  KeywordMode mode() const;
  // A row of cDiagnosis whose code the ICD-10 list marks as a category header: not for a claim.
  bool is_category(int table_row) const { return category_rows_.contains(table_row); }

  // Grid columns.
  enum Column : int { col_code = 0, col_desc = 1, col_note = 2 };

 protected:
  void reject() override;  // the window's close leaves the screen open
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_selection(qint64 id, const QString& desc);
  void set_exit_caption(const QString& caption);
  void show_sort_indicator();
  void size_columns();
  void centre();

  std::unique_ptr<obdiagnostics> oDiagnosis;
  std::unique_ptr<obicd> oIcd;
  std::shared_ptr<WorkTable> cDiagnosis;

  mylabel* lblKeywords;
  mytextbox* txtKeywords;
  myoptionbutton* optAny;
  myoptionbutton* optAll;
  mybutton* bSearch;
  mylabel* lblGrid;
  mygrid* grdDiagnosis;
  mylabel* lblNoMatch;  // over the grid while a search finds nothing
  mylabel* lblSelected;
  mytextbox* txtSelected;

  qint64 diag_id_ = 0;
  QButtonGroup* anyall_;
  QShortcut* exit_key_ = nullptr;  // Alt+X while the exit button's caption has no X
  QSet<int> category_rows_;
  WorkTableModel* model_ = nullptr;
  int order_column_ = 0;
  qint64 red_ = 0;
  qint64 green_ = 0;
  bool leaving_ = false;
};

}  // namespace orx
