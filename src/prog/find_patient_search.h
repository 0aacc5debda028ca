#pragma once
// The find screen's searching, apart from its widgets: the patient list cPatients and the phone
// list cPhones, each built once, their index orders, the status-group filter and the incremental
// search of each mode. Every search runs in these work tables; none goes back to the database.
#include <QString>
#include <functional>
#include <memory>

#include "core/worktable.h"

namespace orx {

enum class SearchMode { Last, First, Phone, Misc, Patient, Email };

// The mode's cur_search text ("Last", "First", "Phone", "Misc", "Patient", "Email").
QString search_mode_name(SearchMode mode);

class FindPatientSearch {
 public:
  using PhoneList = std::function<std::shared_ptr<WorkTable>()>;
  // The lists as obpatients.get_find_patient and obpat_phones.get_find_phones leave them.
  FindPatientSearch(std::shared_ptr<WorkTable> patients, std::shared_ptr<WorkTable> phones);
  // The phone list is built the first time it is needed: most searches are by name, and the
  // numbers are twice as many rows as the patients.
  FindPatientSearch(std::shared_ptr<WorkTable> patients, PhoneList phones);

  const std::shared_ptr<WorkTable>& cPatients() const { return patients_; }
  const std::shared_ptr<WorkTable>& cPhones() const;
  // The list the current mode searches and shows: cPhones in the phone mode, else cPatients.
  WorkTable& searched() const { return cur_search == SearchMode::Phone ? *cPhones() : *patients_; }

  SearchMode cur_search = SearchMode::Last;
  bool include_actives = true;
  bool include_inactives = false;
  bool include_leads = false;
  bool include_addresses = false;
  bool is_address = false;

  // Sets the mode and its list's order (the order tag of the mode table unless another is given,
  // as the screen does when it opens in the miscellaneous-number or patient-number mode).
  void set_mode(SearchMode mode, const QString& order = {});
  static QString order_of(SearchMode mode);   // the mode's order tag
  static QString column_of(SearchMode mode);  // the field its grid column shows

  // The patient list's filter for the mode, address mode and include flags; the first record
  // becomes current.
  void build_filter();
  // Makes current the first record, in the shown order and under the filter, that the typed text
  // finds in the current mode. When nothing matches, the record that was current stays current;
  // false then.
  bool search(const QString& text);
  // The first patient-list record, in its current order and under its filter, whose card number
  // begins with the prefix; -1 when none does or the prefix is blank. Moves nothing.
  int find_card(const QString& prefix) const;

  // The numeric value a typed patient number has: its leading digits, 0 when there are none, -1
  // when they are too many for a patient number.
  static qint64 typed_number(const QString& text);

 private:
  bool search_names(const QString& text, bool last_first);
  bool search_phone(const QString& text);
  bool search_misc(const QString& text);
  bool search_patient(const QString& text);
  bool search_email(const QString& text);
  // The first row passing the test, from a key's range of the current order when the order is
  // the one the key belongs to, else by walking the list in its order.
  bool seek_or_locate(WorkTable& table, const QString& order, const QVariant& key,
                      const WorkTable::RowTest& test);
  // Both name parts typed: the first patient, in the shown order, whose name that the order
  // begins with (major) begins with one text and whose other name (minor) with the other.
  int seek_name_pair(bool last_first, const QString& major_prefix, const QString& minor_prefix);

  // The distinct values of a name field, sorted, kept while the list does not change.
  struct NameGroups {
    quint64 version = ~quint64(0);
    QStringList names;
  };
  const QStringList& groups_of(NameGroups& groups, int column);

  std::shared_ptr<WorkTable> patients_;
  PhoneList build_phones_;
  mutable std::shared_ptr<WorkTable> phones_;
  // Field positions, looked up once: the searches run on every keystroke.
  int p_status_, p_last_, p_first_, p_sin_, p_email_, p_card_, p_id_;
  mutable int ph_no_ = -1;
  // Every miscellaneous number is stored in capitals, so the misc order holds the sin matches:
  // looked at on the first such search, and again once the list changes.
  bool misc_in_capitals();
  bool misc_in_capitals_ = true;
  quint64 misc_in_capitals_version_ = ~quint64(0);
  NameGroups last_groups_, first_groups_;
};

}  // namespace orx
