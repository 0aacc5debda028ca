/*
 * Finds patients in two in-memory tables, one of patients and one of phone numbers. set_mode()
 * chooses the mode and its sort order, build_filter() limits the patient rows, and search() sends
 * the typed text to the routine of the current mode, which moves the table's current record to the
 * match. Where the active order suits the typed text the routines seek by key, otherwise they scan
 * with the same row test. Work that covers the whole patient table is cached against the table's
 * version number and redone after that number changes.
 */
#include "prog/find_patient_search.h"

#include <QSet>
#include <algorithm>

#include "classes/business/obpat_phones.h"
#include "classes/business/obpatients.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

QString search_mode_name(SearchMode mode) {
  switch (mode) {
    case SearchMode::Last:
      return "Last";
    case SearchMode::First:
      return "First";
    case SearchMode::Phone:
      return "Phone";
    case SearchMode::Misc:
      return "Misc";
    case SearchMode::Patient:
      return "Patient";
    case SearchMode::Email:
      return "Email";
  }
  return {};
}

QString FindPatientSearch::order_of(SearchMode mode) {
  switch (mode) {
    case SearchMode::Last:
      return "lastfirst";
    case SearchMode::First:
      return "firstlast";
    case SearchMode::Phone:
      return "phone";
    case SearchMode::Misc:
      return "misc";
    case SearchMode::Patient:
      return "pat_id";
    case SearchMode::Email:
      return "email";
  }
  return {};
}

QString FindPatientSearch::column_of(SearchMode mode) { return order_of(mode); }

// A phone list that already exists is wrapped in a builder that just returns it, so both
// constructors share one path.
FindPatientSearch::FindPatientSearch(std::shared_ptr<WorkTable> patients,
                                     std::shared_ptr<WorkTable> phones)
    : FindPatientSearch(std::move(patients), [phones] { return phones; }) {}

FindPatientSearch::FindPatientSearch(std::shared_ptr<WorkTable> patients, PhoneList phones)
    : patients_(std::move(patients)), build_phones_(std::move(phones)) {
  // Orders are only declared here; each is sorted the first time a mode uses it.
  for (const char* tag : {"lastfirst", "firstlast", "misc", "sin", "pat_id", "patient_id", "email"})
    patients_->define_order(tag, tag);
  // Column positions are looked up once, because the row tests use them for record after record.
  // They hold only while the patient table keeps its column layout.
  p_status_ = patients_->column("status_id");
  p_last_ = patients_->column("last_name");
  p_first_ = patients_->column("first_name");
  p_sin_ = patients_->column("sin");
  p_email_ = patients_->column("email");
  p_card_ = patients_->column("card_number");
  p_id_ = patients_->column("patient_id");
}

// The phone list is built on the first call and kept. ph_no_ is set here too, so it has no usable
// value until this has run once.
const std::shared_ptr<WorkTable>& FindPatientSearch::cPhones() const {
  if (!phones_) {
    phones_ = build_phones_();
    phones_->define_order("phone", "phone");
    ph_no_ = phones_->column("phone_no");
  }
  return phones_;
}

// An empty order means the mode's own. A caller may name another, such as sin or patient_id, which
// is why the searches check the active order before they seek.
void FindPatientSearch::set_mode(SearchMode mode, const QString& order) {
  cur_search = mode;
  searched().set_order(order.isEmpty() ? order_of(mode) : order);
}

void FindPatientSearch::build_filter() {
  // The filter outlives this call, so it captures copies of the columns and flags. A changed
  // include flag or mode has no effect on the rows until build_filter() runs again.
  const int status = p_status_, email = p_email_;
  auto status_of = [status](const WorkTable& t, int r) { return to_int(t.cell(r, status)); };
  WorkTable::RowTest filter;
  // Address mode comes before everything else: neither the search mode nor the include flags count
  // then.
  if (is_address) {
    filter = [=](const WorkTable& t, int r) { return status_of(t, r) == 4; };
  } else if (cur_search == SearchMode::Phone || cur_search == SearchMode::Misc ||
             cur_search == SearchMode::Patient) {
    // These modes ignore the include flags and leave out status 5 only.
    filter = [=](const WorkTable& t, int r) { return status_of(t, r) != 5; };
  } else if (cur_search == SearchMode::Email) {
    // Read in place: the filter looks at every patient of the list.
    auto has_email = [email](const WorkTable& t, int r) {
      QAnyStringView text;
      // When the cell's text can't be viewed in place, the value is converted and trimmed instead;
      // both ways treat an address of blanks alone as none.
      if (!t.text(r, email, &text)) return !rtrim(to_text(t.value(r, email))).isEmpty();
      for (qsizetype i = 0; i < text.size(); ++i)
        if (!QChar(character_at(text, i)).isSpace()) return true;
      return false;
    };
    filter = [=](const WorkTable& t, int r) { return status_of(t, r) != 5 && has_email(t, r); };
  } else {
    const bool act = include_actives, inact = include_inactives, leads = include_leads,
               addr = include_addresses;
    if (!act && !inact && !leads && !addr) {
      filter = [=](const WorkTable& t, int r) { return status_of(t, r) == 100; };
    } else {
      filter = [=](const WorkTable& t, int r) {
        switch (status_group(status_of(t, r))) {
          case PatientGroup::active:
            return act;
          case PatientGroup::inactive:
            return inact;
          case PatientGroup::lead:
            return leads;
          case PatientGroup::address:
            return addr;
          case PatientGroup::never_listed:
            return false;
        }
        return false;
      };
    }
  }
  patients_->set_filter(std::move(filter));
  patients_->go_top();
}

// Reads the leading digits only: "007ab" gives 7, while "000" keeps its last zero and gives 0, as
// does text without a leading digit. Leading zeros don't count towards the limit of 18 digits,
// which keeps the result within qint64.
qint64 FindPatientSearch::typed_number(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && text[n] >= QLatin1Char('0') && text[n] <= QLatin1Char('9')) ++n;
  if (n == 0) return 0;
  qsizetype zeros = 0;
  while (zeros < n - 1 && text[zeros] == QLatin1Char('0')) ++zeros;
  if (n - zeros > 18) return -1;  // beyond any patient number
  return text.mid(zeros, n - zeros).toLongLong();
}

bool FindPatientSearch::search(const QString& text) {
  WorkTable& table = searched();
  // Remembered so that a failed search puts the user back on the record that was current before.
  const int before = table.recno();
  const QString typed = alltrim(text);
  if (typed.isEmpty()) {
    // Blank text goes to the first record and counts as found unless the list is empty. The
    // routines below can therefore rely on at least one typed character.
    table.go_top();
    return !table.eof();
  }
  bool found = false;
  switch (cur_search) {
    case SearchMode::Last:
      found = search_names(typed, true);
      break;
    case SearchMode::First:
      found = search_names(typed, false);
      break;
    case SearchMode::Phone:
      found = search_phone(typed);
      break;
    case SearchMode::Misc:
      found = search_misc(typed);
      break;
    case SearchMode::Patient:
      found = search_patient(typed);
      break;
    case SearchMode::Email:
      found = search_email(typed);
      break;
  }
  if (!found) table.go_to(before);
  return found;
}

// Seeks by key only if the named order is the active one and ascending; an empty order name forces
// the scan. The test decides in either case, so the key only has to lead to the right range.
bool FindPatientSearch::seek_or_locate(WorkTable& table, const QString& order, const QVariant& key,
                                       const WorkTable::RowTest& test) {
  if (!order.isEmpty() && table.order().compare(order, Qt::CaseInsensitive) == 0 &&
      !table.descending())
    return table.seek(key, test);
  return table.locate(test);
}

bool FindPatientSearch::search_names(const QString& typed, bool last_first) {
  const QString text = upper(typed);
  // The comma splits the text in both modes, with the part before it belonging to the mode's own
  // name: "SMITH, J" in last-name mode, "JOHN, S" in first-name mode.
  const int major = last_first ? p_last_ : p_first_, minor = last_first ? p_first_ : p_last_;
  const QString order = last_first ? "lastfirst" : "firstlast";
  // The list's text begins with the name part that the search names first, so every match lies
  // in that part's key range.
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  if (comma < 0) {
    return seek_or_locate(*patients_, order, text, [=](const WorkTable& t, int r) {
      return begins_with(to_text(t.value(r, major)), text);
    });
  }
  const QString before = text.left(comma), after = alltrim(text.mid(comma + 1));
  // With nothing after the comma, as in "SMITH,", the first part alone gives a key range, so the
  // pair search is not needed.
  if (!after.isEmpty() && patients_->order().compare(order, Qt::CaseInsensitive) == 0 &&
      !patients_->descending()) {
    const int row = seek_name_pair(last_first, before, after);
    return row >= 0 && patients_->go_to(row);
  }
  return seek_or_locate(*patients_, order, rtrim(before), [=](const WorkTable& t, int r) {
    return begins_with(to_text(t.value(r, major)), before) &&
           begins_with(to_text(t.value(r, minor)), after);
  });
}

// Gives the distinct values of a name column, sorted. Rows hidden by the filter are included, so a
// new filter alone does not require a rebuild.
const QStringList& FindPatientSearch::groups_of(NameGroups& groups, int column) {
  if (groups.version != patients_->version()) {
    QSet<QString> distinct;
    for (int r = 0; r < patients_->physical_count(); ++r)
      if (!patients_->is_deleted(r)) distinct.insert(to_text(patients_->value(r, column)));
    groups.names = QStringList(distinct.begin(), distinct.end());
    // Must stay the same comparison as in the lower_bound of seek_name_pair(), or that binary
    // search would start at the wrong name.
    std::sort(groups.names.begin(), groups.names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    groups.version = patients_->version();
  }
  return groups.names;
}

// For "SMI" and "J" with the last names SMILEY and SMITH, the ranges "SMILEY, J" and "SMITH, J"
// are tried in turn. A single seek on "SMI" could not skip the other first names between them.
// Returns the row without going to it, or -1 if no range has a match.
int FindPatientSearch::seek_name_pair(bool last_first, const QString& major_prefix,
                                      const QString& minor_prefix) {
  const int major = last_first ? p_last_ : p_first_, minor = last_first ? p_first_ : p_last_;
  const QString order = last_first ? "lastfirst" : "firstlast";
  const QString separator = last_first ? ", " : " ";
  const int shown = patients_->column(order);
  const QStringList& names = groups_of(last_first ? last_groups_ : first_groups_, major);
  // A name that begins with the typed part, followed in the shown text by the other name's
  // beginning, is one key range of the shown order. The first taker of each range, and of those
  // the one that comes first in the order (equal texts by their row).
  auto it = std::lower_bound(
      names.begin(), names.end(), major_prefix,
      [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  int best = -1;
  QVariant best_key;
  for (; it != names.end() && it->startsWith(major_prefix); ++it) {
    const QString name = *it;
    const int row = patients_->find_by_order(
        order, rtrim(name) + separator + minor_prefix, false, [=](const WorkTable& t, int r) {
          return begins_with(to_text(t.value(r, major)), major_prefix) &&
                 begins_with(to_text(t.value(r, minor)), minor_prefix);
        });
    if (row < 0) continue;
    const QVariant key = patients_->value(row, shown);
    // The first hit is taken as it is, since there is no best_key yet to compare with.
    const int c = best < 0 ? -1 : compare_keys(key, best_key);
    if (c < 0 || (c == 0 && row < best)) {
      best = row;
      best_key = key;
    }
  }
  return best;
}

bool FindPatientSearch::search_phone(const QString& typed) {
  const QString text = upper(typed);
  // Must come before ph_no_ is read, because cPhones() sets that column.
  WorkTable& phones = *cPhones();
  const int number = ph_no_;
  const WorkTable::RowTest test = [=](const WorkTable& t, int r) {
    return begins_with(to_text(t.value(r, number)), text);
  };
  // Numbers are right-aligned: each length is a key range of its own, shorter ones first. That
  // holds while the first typed character sorts after the blank.
  if (phones.order().compare("phone", Qt::CaseInsensitive) != 0 || phones.descending() ||
      text[0] <= QLatin1Char(' '))
    return phones.locate(test);
  const qsizetype width = obpat_phones::kPhoneWidth;
  // Each pass pads the text for a number of len characters. Were the width 10, "555" would be
  // sought after seven blanks, then six, down to none. Text longer than the width gets one pass
  // without padding.
  for (qsizetype len = text.size(); len <= std::max(width, text.size()); ++len)
    if (phones.seek(QString(std::max<qsizetype>(0, width - len), QLatin1Char(' ')) + text, test))
      return true;
  return false;
}

// Tells whether the misc text of every undeleted row begins exactly with its sin value. Only then
// can a key made from the start of sin be sought in the misc order. The answer is kept until the
// table's version changes, and the loop ends at the first row that breaks the rule.
bool FindPatientSearch::misc_in_capitals() {
  if (misc_in_capitals_version_ != patients_->version()) {
    const int misc = patients_->column("misc"), sin = p_sin_;
    auto begins_with_sin = [&](int r) {
      QAnyStringView m, s;
      if (patients_->text(r, misc, &m) && patients_->text(r, sin, &s) && !m.isNull() && !s.isNull())
        return m.size() >= s.size() &&
               QAnyStringView::compare(first_characters(m, s.size()), s) == 0;
      return to_text(patients_->value(r, misc)).startsWith(to_text(patients_->value(r, sin)));
    };
    misc_in_capitals_ = true;
    for (int r = 0; r < patients_->physical_count() && misc_in_capitals_; ++r)
      misc_in_capitals_ = patients_->is_deleted(r) || begins_with_sin(r);
    misc_in_capitals_version_ = patients_->version();
  }
  return misc_in_capitals_;
}

bool FindPatientSearch::search_misc(const QString& typed) {
  const QString text = upper(typed);
  const int sin = p_sin_;
  const WorkTable::RowTest test = [=](const WorkTable& t, int r) {
    return begins_with(to_text(t.value(r, sin)), text);
  };
  const bool by_sin = patients_->order().compare("sin", Qt::CaseInsensitive) == 0;
  // The row test looks at sin, whichever order is active. If neither order can serve, the empty
  // name makes seek_or_locate() scan.
  return seek_or_locate(*patients_, by_sin ? "sin" : (misc_in_capitals() ? "misc" : ""), text,
                        test);
}

// Matches the whole number, not its beginning: 12 does not find patient 123. Text without leading
// digits looks for number 0, and a number that is too long fails at once.
bool FindPatientSearch::search_patient(const QString& typed) {
  const qint64 wanted = typed_number(typed);
  if (wanted < 0) return false;
  const int id = p_id_;
  const WorkTable::RowTest test = [=](const WorkTable& t, int r) {
    return to_int(t.value(r, id)) == wanted;
  };
  if (patients_->order().compare("patient_id", Qt::CaseInsensitive) == 0)
    return seek_or_locate(*patients_, "patient_id", wanted, test);
  // pat_id begins with the number right-aligned in eight characters and a blank.
  return seek_or_locate(*patients_, "pat_id", QString::number(wanted).rightJustified(8) + " ",
                        test);
}

// The typed text is put in lower case for both the key and the test, while the stored address is
// compared as it stands.
bool FindPatientSearch::search_email(const QString& typed) {
  const QString text = lower(typed);
  const int email = p_email_;
  return seek_or_locate(*patients_, "email", text, [=](const WorkTable& t, int r) {
    return begins_with(to_text(t.value(r, email)), text);
  });
}

// Looks only at rows that pass the current filter and returns the first whose card number begins
// with the tag, without moving the current record. Case is not adjusted here, so the caller must
// supply the tag as card numbers are stored.
int FindPatientSearch::find_card(const QString& prefix) const {
  // A blank tag is no card: it would begin every card number.
  if (prefix.trimmed().isEmpty()) return -1;
  for (int r : patients_->visible_rows())
    if (begins_with(to_text(patients_->value(r, p_card_)), prefix)) return r;
  return -1;
}

}  // namespace orx
