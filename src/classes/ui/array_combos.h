#pragma once
// Combo boxes fed from an array: comboarray (shows column 1, its value is column 2),
// combo_aptype (a provider's appointment types) and clstemplates (message templates of one
// kind, with a "    <none>" row).
#include <QVariant>
#include <QVector>

#include "classes/ui/controls.h"

namespace orx {

// What the screen provides for combo_aptype, under the member name oPro_ap_types: it fills a
// work table of the screen's data session with the provider's appointment types (appt_desc,
// ap_type_id at least) and returns its row count.
class ProApTypesMember {
 public:
  virtual ~ProApTypesMember() = default;
  virtual int get_appts_pro_special(const QString& cursor, qint64 pro_id) = 0;
};

// A member that leaves its rows in a work table of the screen's data session under the name
// given and returns their count (oTemplates: templ_name, templ_id, temtype_id, inactive;
// oTemplate_types: temtype_id, templ_type, is_defined, is_email, is_sms).
class CursorMember {
 public:
  virtual ~CursorMember() = default;
  virtual int get_cursor(const QString& cursor) = 0;
};

class comboarray : public mycombobox {
  Q_OBJECT
 public:
  explicit comboarray(QWidget* parent = nullptr);

  // One row per entry: the text shown, then the value.
  QVector<QVariantList> aList;
  void requery();  // shows aList again, keeping the value where it is still listed
  QVariant value() const;
  void set_value(const QVariant& value);
};

class combo_aptype : public comboarray {
  Q_OBJECT
 public:
  explicit combo_aptype(QWidget* parent = nullptr);
  // Fills the list with the provider's appointment types; false when the screen lacks
  // oPro_ap_types or its work table.
  bool Init(qint64 pro_id);
};

class clstemplates : public comboarray {
  Q_OBJECT
 public:
  explicit clstemplates(QWidget* parent = nullptr);
  bool is_email = false;
  bool is_sms = false;
  // Rows: text, templ_id, is_defined.
  QVector<QVariantList>& aTemplates = aList;
  bool Init();
  int rows_shown() const { return rows_shown_; }

 private:
  int rows_shown_ = 0;
};

}  // namespace orx
