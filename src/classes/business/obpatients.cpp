/*
 * Builds the patient find list and answers small questions about single patients. For the find
 * list, reading threads copy raw texts into blocks, workers turn each block into sorted columns
 * through find_list_row, and the runs are merged into one table ordered by lastfirst. The look-ups
 * by card or id each run a query into a private cursor, take the first row and close the cursor
 * again. Name formatting is kept apart from the reading, so it works on name parts from elsewhere
 * too.
 */
#include "classes/business/obpatients.h"

#include <map>
#include <vector>

#include "classes/business/list_blocks.h"
#include "classes/business/provider_array.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/row_reader.h"

namespace orx {

// Status 5 is the one that get_find_patient leaves out in its query. A negative status falls to
// the default and is inactive, like 2.
PatientGroup status_group(qint64 status_id) {
  switch (status_id) {
    case 0:
    case 1:
      return PatientGroup::active;
    case 3:
      return PatientGroup::lead;
    case 4:
      return PatientGroup::address;
    case 5:
      return PatientGroup::never_listed;
    default:
      return PatientGroup::inactive;  // 2, and everything above 5
  }
}

// Provider ids serve as row numbers counted from 1. The range is checked first, so the narrowing
// to int cannot change the value. No such provider gives nullopt, which is distinct from a
// provider whose initials are blank.
std::optional<QString> provider_initials(const ProviderArray& providers, qint64 pro_id) {
  if (pro_id <= 0 || pro_id > providers.rows() || !providers.has_provider(int(pro_id)))
    return std::nullopt;
  return alltrim(to_text(providers.value(int(pro_id), ProviderArray::kProInitial)));
}

obpatients::obpatients(Database& db, DataSession& session, const ProviderArray& aProviders)
    : orxitemlist(db, session, "patients", "patient_id"), aProviders_(aProviders) {
  cskipfieldsforupdates = "patient_id";
  lcompareupdates = true;
  lusekeycursor = true;
}

namespace {

// Patients as read, their texts side by side in one buffer: the reading thread only copies
// them, and a worker makes the find list's texts of them.
struct ReadBlock {
  static constexpr int kTexts = 5;  // first name, last name, sin, email, card
  std::vector<qint64> ids, status_ids;
  // These point into the suffix maps of get_find_patient, which must outlive every block made from
  // them.
  std::vector<const QString*> suffixes;
  std::u16string chars;
  // Only ends are kept, since each text starts where the one before it ended. "Ann" and "Lee" give
  // chars "AnnLee" and ends 3 and 6; patient i owns the five entries from 5 * i on.
  std::vector<size_t> ends;  // where each text ends in chars
  size_t size() const { return ids.size(); }
};

// Blanks up to the width, as a fixed-width field holds its text.
void pad_to(QString& s, qsizetype width) {
  // A text longer than the width is left whole, not cut.
  if (s.size() < width) s.append(QString(width - s.size(), QLatin1Char(' ')));
}

// The text in capitals, padded to the width, in one buffer. Plain ASCII, most names, is put in
// capitals here; anything else as Qt does it.
QString upper_padded(const QString& text, qsizetype width) {
  const qsizetype n = text.size();
  const auto* from = reinterpret_cast<const char16_t*>(text.constData());
  bool ascii = true;
  for (qsizetype i = 0; i < n && ascii; ++i) ascii = from[i] < 0x80;
  // Capitals outside ASCII can change the length, as "ß" becomes "SS", so the padding follows the
  // conversion.
  if (!ascii) {
    QString out = text.toUpper();
    pad_to(out, width);
    return out;
  }
  // The buffer starts uninitialized, so the two loops together must write every position: the text
  // first, then blanks up to the width.
  QString out(std::max(width, n), Qt::Uninitialized);
  char16_t* to = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = from[i];
    // In ASCII a small letter lies 32 above its capital: 'a' is 97 and 'A' is 65.
    to[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  }
  for (qsizetype i = n; i < out.size(); ++i) to[i] = u' ';
  return out;
}

// The result is a view into the caller's text, which must stay alive and unchanged while the view
// is used.
QStringView rtrimmed(QStringView s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  return s.left(n);
}

}  // namespace

void obpatients::find_list_row(WorkTable::Row& row, qint64 id, qint64 status_id,
                               const QString& first, const QString& last, const QString& sin,
                               QString email, QString card, const QString& suffix) {
  // Capitals of the parts, then trimmed: the same texts as trimming first, as no letter becomes
  // a blank in capitals.
  QString up_last = upper_padded(last, kNameWidth), up_first = upper_padded(first, kNameWidth);
  // These views look into up_last and up_first, which may be moved into the row only after their
  // last use. The leading name loses just its trailing blanks, while the name after it is trimmed
  // on both sides.
  const QStringView up_last_r = rtrimmed(up_last), up_first_r = rtrimmed(up_first);
  const QStringView up_last_all = up_last_r.trimmed(), up_first_all = up_first_r.trimmed();
  QString last_first;
  last_first.reserve(up_last_r.size() + 2 + up_first_all.size() + suffix.size());
  last_first.append(up_last_r).append(u", ").append(up_first_all);
  QString first_last;
  first_last.reserve(up_first_r.size() + 1 + up_last_all.size() + suffix.size());
  first_last.append(up_first_r).append(u' ').append(up_last_all).append(suffix);
  QString misc;
  // misc takes last_first while it still lacks the suffix, then adds its own. Were the suffix put
  // on last_first earlier, it would show twice here.
  misc.reserve(std::max<qsizetype>(kSinWidth, sin.size()) + 1 + last_first.size() + suffix.size());
  misc.append(sin);
  pad_to(misc, kSinWidth);
  misc.append(u' ').append(last_first).append(suffix);
  // The pat_id text shows the names as stored, not in capitals: id 42 of Ann Lee with suffix "
  // (AB)" gives six blanks, then "42 Lee, Ann (AB)".
  const QStringView last_r = rtrimmed(last), first_r = rtrimmed(first);
  // The number right-aligned in eight characters, as "%8lld" puts it, without a format parse
  // per patient.
  char digits[24];
  char* const end = digits + sizeof digits;
  char* at = end;
  // Negating in unsigned arithmetic also holds for the lowest qint64, whose positive value does
  // not fit a qint64.
  quint64 magnitude = id < 0 ? 0 - quint64(id) : quint64(id);
  // Digits are written from the end backwards, and the loop tests after writing, so that 0 still
  // gets its one digit. A number longer than eight characters stays whole.
  do *--at = char('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (id < 0) *--at = '-';
  while (end - at < 8) *--at = ' ';
  const qsizetype written = end - at;
  QString pat_id;
  pat_id.reserve(written + 3 + last_r.size() + first_r.size() + suffix.size());
  pat_id.append(QLatin1String(at, written))
      .append(u' ')
      .append(last_r)
      .append(u", ")
      .append(first_r)
      .append(suffix);
  last_first.append(suffix);
  // In the list's column types already; its texts are never null. Padded as the fixed-width
  // fields are, so that a blank typed after a name part counts.
  auto filled = [](QString s) { return s.isNull() ? QString("") : std::move(s); };
  // The eleven values follow the column order of get_find_patient. The caller reuses the row after
  // moving its values out, so each must be set anew on every call.
  row.resize(11);
  row[0] = std::move(last_first);
  row[1] = std::move(first_last);
  row[2] = std::move(misc);
  row[3] = std::move(pat_id);
  row[4] = id;
  row[5] = status_id;
  row[6] = std::move(up_last);
  row[7] = std::move(up_first);
  row[8] = upper_padded(sin, kSinWidth);
  row[9] = filled(std::move(email));
  row[10] = filled(std::move(card));
}

// Reading and text building overlap: while parts are still being read, full blocks are already
// with workers. The table joins the session only at the end, complete or emptied after an error.
int obpatients::get_find_patient(const QString& cursor) {
  // Room for both names, the two characters of ", " and a suffix of up to ten. The 9 added for
  // pat_id is the eight-character number and its blank.
  constexpr int kListWidth = 2 * kNameWidth + 12;
  auto out = std::make_shared<WorkTable>(
      cursor, QList<Column>{{"lastfirst", FieldType::Text, kListWidth},
                            {"firstlast", FieldType::Text, kListWidth},
                            {"misc", FieldType::Text, kSinWidth + 1 + kListWidth},
                            {"pat_id", FieldType::Text, 9 + kListWidth},
                            {"patient_id", FieldType::Integer, 0},
                            {"status_id", FieldType::Integer, 0},
                            {"last_name", FieldType::Text, kNameWidth},
                            {"first_name", FieldType::Text, kNameWidth},
                            {"sin", FieldType::Text, kSinWidth},
                            {"email", FieldType::Text, 60},
                            {"card_number", FieldType::Text, kCardWidth}});
  int c_id = -1, c_status = -1, c_first = -1, c_last = -1, c_sin = -1, c_email = -1, c_card = -1,
      c_pro = -1;
  // Finds each field's position by name in an empty table made of the query's columns, so the
  // order of the SELECT list does not matter to the row reader.
  auto columns_known = [&](const QList<Column>& columns) {
    const WorkTable names(QString(), columns);
    c_id = names.column("patient_id");
    c_status = names.column("status_id");
    c_first = names.column("first_name");
    c_last = names.column("last_name");
    c_sin = names.column("sin");
    c_email = names.column("email");
    c_card = names.column("card_number");
    c_pro = names.column("pro_id");
  };
  const int width = out->column_count();
  // The list's rows of a block of patients as read, by name.
  ListBlocks<ReadBlock> blocks(2048, [width](const ReadBlock& block) {
    WorkTable::Columns columns(width);
    for (QVector<QVariant>& column : columns) column.reserve(qsizetype(block.size()));
    WorkTable::Row row;
    // Both positions run on through the whole block and are not reset per patient, so each patient
    // must take exactly five texts.
    size_t from = 0, text = 0;
    auto next_text = [&] {
      const size_t to = block.ends[text++];
      QString s(reinterpret_cast<const QChar*>(block.chars.data() + from), qsizetype(to - from));
      from = to;
      return s;
    };
    for (size_t i = 0; i < block.size(); ++i) {
      // The texts must be taken in the order in which the reading thread appended them. Separate
      // declarations run from left to right; as arguments of a single call their order would be
      // unspecified.
      const QString first = next_text(), last = next_text(), sin = next_text();
      QString email = next_text(), card = next_text();
      find_list_row(row, block.ids[i], block.status_ids[i], first, last, sin, std::move(email),
                    std::move(card), *block.suffixes[i]);
      // Values are moved, not copied, into the columns; find_list_row fills the row again for the
      // next patient.
      for (int c = 0; c < width; ++c) columns[c].push_back(std::move(row[c]));
    }
    return columns;
  });
  // A part's providers' suffixes: a clinic has a handful of providers and a hundred thousand
  // patients.
  std::vector<std::map<qint64, QString>> suffix_of(Database::kMostReadParts);
  const int n = ReadParts(
      "SELECT patient_id, status_id, first_name, last_name, sin, email, card_number, pro_id "
      "FROM patients WHERE COALESCE(status_id, 0) <> 5",
      "patient_id", 25000, columns_known, [&](int part, const RowReader& row) {
        ReadBlock& read = blocks.filling(part);
        // Each part has a map of its own, so the reading threads share none and need no lock.
        std::map<qint64, QString>& suffixes = suffix_of[size_t(part)];
        const qint64 pro_id = row.integer(c_pro);
        auto known = suffixes.find(pro_id);
        // The provider array is asked once per provider and part. A missing provider is remembered
        // too, with an empty suffix.
        if (known == suffixes.end()) {
          const auto initials = provider_initials(aProviders_, pro_id);
          known = suffixes.emplace(pro_id, initials ? " (" + *initials + ")" : QString()).first;
        }
        read.ids.push_back(row.integer(c_id));
        read.status_ids.push_back(row.integer(c_status));
        read.suffixes.push_back(&known->second);  // a map's values stay where they are
        // This order is the contract with next_text: first name, last name, sin, email, card. An
        // end is recorded for an empty text as well, or all later texts of the block would shift.
        for (int c : {c_first, c_last, c_sin, c_email, c_card}) {
          row.append_text(c, read.chars);
          read.ends.push_back(read.chars.size());
        }
        // Must come last for a patient: it may move the block to a worker and put an empty one in
        // its place, and a patient half entered would be split between the two.
        blocks.row_done(part);
      });
  // Hands over the part-filled blocks and collects all results. A part of 5000 patients gives two
  // blocks of 2048 and one of 904. The suffix maps are still alive here, as the workers need.
  std::vector<WorkTable::Block> made = blocks.made();
  out->append_text_runs(std::move(made), 0);
  if (lError) out->zap();  // a read that failed on the way lists no one
  out->go_top();
  session().put(out);
  return n;
}

qint64 obpatients::get_id_by_card(const QString& card_number) {
  // The stored field is a fixed-width one: a shorter stored card is padded with blanks, so it
  // is not the beginning of a longer presented number.
  const QString wanted = card_number.left(kCardWidth);
  const QString cursor = "_card_id";
  // The stored card is stripped, padded with blanks and cut to the length of the wanted number
  // before comparing. A stored "123" becomes "123 " against a presented "1234" and does not match.
  // Of several matches the lowest patient_id is taken.
  Query(
      "SELECT patient_id FROM patients "
      "WHERE substr(rtrim(COALESCE(card_number, '')) || ?, 1, ?) = ? ORDER BY patient_id",
      cursor, {QString(kCardWidth, ' '), qint64(wanted.size()), wanted});
  // After a failed query no table is looked at, and the result is 0, the same as for an unknown
  // card.
  const auto t = lError ? nullptr : session().table(cursor);
  const qint64 id = t && t->row_count() > 0 ? to_int(t->value(t->visible_rows().front(), 0)) : 0;
  session().close(cursor);
  return id;
}

// For Ann Marie Lee with nickname Annie, format 2 gives "Lee, Ann", 4 "Ann L", 5 "A Lee", 7 "Ann M
// Lee", 8 "Annie Lee" and 9 "Ann (Annie) Lee". Formats 7 to 9 fall back to "Ann Lee" when the
// middle name or nickname they need is blank, as does any format number not listed.
QString format_patient_name(const PatientNameParts& p, int format, bool include_title) {
  const QString first = rtrim(p.first_name), last = rtrim(p.last_name);
  const QString middle = rtrim(p.middle_name), nick = rtrim(p.nickname);
  const QString plain = first + " " + last;
  QString name;
  switch (format) {
    case 2:
      name = last + ", " + first;
      break;
    case 3:
      name = first;
      break;
    case 4:
      name = first + " " + last.left(1);
      break;
    case 5:
      name = first.left(1) + " " + last;
      break;
    case 6:
      name = first + " " + middle + " " + last;
      break;
    case 7:
      name = middle.isEmpty() ? plain : first + " " + middle.left(1) + " " + last;
      break;
    case 8:
      name = nick.isEmpty() ? plain : nick + " " + last;
      break;
    case 9:
      name = nick.isEmpty() ? plain : first + " (" + nick + ") " + last;
      break;
    default:
      name = plain;
      break;
  }
  const QString title = rtrim(p.pat_title);
  // The title goes in front of whichever form was chosen, so format 2 gives "Ms Lee, Ann". A blank
  // title adds nothing, not even its separating blank.
  if (include_title && !title.isEmpty()) name = title + " " + name;
  return name;
}

// An unknown patient or a failed query gives an empty name.
QString obpatients::get_name(qint64 patient_id, int format, bool include_title) {
  const QString cursor = "_pat_name";
  Query(
      "SELECT first_name, last_name, middle_name, nickname, pat_title FROM patients "
      "WHERE patient_id = ?",
      cursor, {patient_id});
  const auto t = lError ? nullptr : session().table(cursor);
  QString name;
  if (t && t->row_count() > 0) {
    const int r = t->visible_rows().front();
    name =
        format_patient_name({to_text(t->value(r, "first_name")), to_text(t->value(r, "last_name")),
                             to_text(t->value(r, "middle_name")), to_text(t->value(r, "nickname")),
                             to_text(t->value(r, "pat_title"))},
                            format, include_title);
  }
  session().close(cursor);
  return name;
}

// Gives 0 when the patient is not found or the query fails.
qint64 obpatients::get_defpro(qint64 patient_id) {
  const QString cursor = "_defpro";
  Query("SELECT pro_id FROM patients WHERE patient_id = ?", cursor, {patient_id});
  const auto t = lError ? nullptr : session().table(cursor);
  const qint64 pro = t && t->row_count() > 0 ? to_int(t->value(t->visible_rows().front(), 0)) : 0;
  session().close(cursor);
  return pro;
}

// The sum is made inside the UPDATE, not from a count read earlier, so changes from two
// workstations add up instead of one replacing the other. A count never set starts from 0, and a
// negative change lowers it.
qint64 obpatients::update_visit_count(qint64 patient_id, qint64 change) {
  return Execute(
      "UPDATE patients SET visit_count = COALESCE(visit_count, 0) + ? WHERE patient_id = ?",
      {change, patient_id});
}

// There is no condition: the count of every patient is reset.
qint64 obpatients::set_counts_to_zero() { return Execute("UPDATE patients SET visit_count = 0"); }

// The joins are all outer ones, so that a patient without a town or provider still gets a
// statement row. Province and country are reached through the town, so without a town both come
// back as blanks.
int obpatients::get_patient_statement(const QString& cursor, qint64 patient_id) {
  session().close("cPatient_statement");
  // The blanks stand for the fixed widths the statement layout expects of a missing join.
  return Query(
      "SELECT p.patient_id, "
      "rtrim(COALESCE(p.first_name, '')) || ' ' || trim(COALESCE(p.last_name, '')) AS "
      "patient_name, "
      "p.address, p.addr2, COALESCE(t.town, '') AS town, "
      "COALESCE(pv.prov, '   ') AS prov, "
      "COALESCE(c.country, '                    ') AS country, "
      "p.post_code, p.last_statement, p.entered_date, p.birthdate, "
      "rtrim(COALESCE(p.last_name, '')) || ', ' || trim(COALESCE(p.first_name, '')) AS last_first, "
      "p.sin, "
      "COALESCE(d.pro_name, '                                                  ') AS pro_name, "
      "COALESCE(d.license_no, '               ') AS license_no, "
      "p.misc2 "
      "FROM patients p "
      "LEFT JOIN towns t ON t.town_id = p.town_id "
      "LEFT JOIN prov pv ON pv.prov_id = t.prov_id "
      "LEFT JOIN countries c ON c.country_id = t.country_id "
      "LEFT JOIN providers d ON d.pro_id = p.pro_id "
      "WHERE p.patient_id = ?",
      cursor, {patient_id});
}

}  // namespace orx
