#include "classes/conversion/preparation.h"

#include <QHash>
#include <QSet>
#include <future>
#include <optional>
#include <system_error>

#include "classes/business/backward_gem_index.h"
#include "classes/business/code_successors.h"
#include "classes/business/diagnosis_index.h"
#include "classes/business/gem_candidates.h"
#include "classes/business/gem_index.h"
#include "classes/business/icd10_index.h"
#include "classes/business/obdiagnostics.h"
#include "classes/business/obgem.h"
#include "classes/business/obicd.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/util/translate.h"
#include "core/dates.h"
#include "core/text.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

namespace {

PreparationResult failed(const QString& error) {
  PreparationResult r;
  r.ok = false;
  r.error = error;
  return r;
}

// Every character that alltrim and rtrim remove (QChar::isSpace), for SQL's trim functions,
// whose default removes only the space.
const QString& blank_chars() {
  static const QString chars = [] {
    QString out;
    for (char32_t c = 1; c <= 0xFFFF; ++c)
      if (!QChar::isSurrogate(c) && QChar(char16_t(c)).isSpace()) out += QChar(char16_t(c));
    return out;
  }();
  return chars;
}

// A text as the work list stores it: without trailing blanks (and leading ones, for codes), cut
// to its field's width, a null as empty. Its one value (the blank characters) goes to params.
struct TextField {
  const char* expr;   // the source column
  const char* field;  // the work list's field
  bool both_ends;
};
constexpr TextField kLastName{"p.last_name", "lastname", false};
constexpr TextField kFirstName{"p.first_name", "firstname", false};
constexpr TextField kCode{"d.diag_code", "org_diag", true};
constexpr TextField kDescription{"d.diag_desc", "diag_desc", false};

int text_width(const TextField& f) { return find_table("remainingpatdiag")->field(f.field)->width; }

QString work_list_text(const TextField& f, QVariantList* params) {
  *params << blank_chars();
  return QString("substr(COALESCE(%1(%2, ?), ''), 1, %3)")
      .arg(f.both_ends ? "trim" : "rtrim", f.expr)
      .arg(text_width(f));
}

// Whether trimming and cutting these texts of a source table could change any of them, a null
// counting as changed (it is stored as empty), and on the file a number stored in a text column
// too. Most clinics store them clean, and then the work list takes them as they are: the two
// function calls per text and row were a fifth of what writing it cost, and a description taken
// as it is is sorted on without a second copy. One pass over the table, which ends at the first
// text that would change (at once, where texts are padded). Invalid on error.
QVariant texts_change(Database& db, const char* table, const char* alias,
                      std::initializer_list<TextField> fields) {
  QStringList differs;
  QVariantList params;
  for (const TextField& f : fields) {
    differs << db.dialect().cleaning_changes(f.expr, text_width(f), f.both_ends);
    params << blank_chars();
  }
  return db.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1 %2 WHERE %3)")
                       .arg(table, alias, differs.join(" OR ")),
                   params);
}

// Steps 2 and 3 in one statement: every diagnosis that get_rem_diag lists becomes a work-list
// row, in its order, with the values a row of that list would store (codes trimmed, texts without
// trailing blanks and cut to their widths, nulls as empty). Set-based, so the rows never pass
// through the program. A work list whose key column is a plain integer gets its keys here,
// numbered above the highest under the transaction's write lock.
qint64 write_work_list(Database& db, const QDate& today) {
  // The names in one pass over the patients; the small diagnosis list a column at a time.
  const QVariant names_change = texts_change(db, "patients", "p", {kLastName, kFirstName});
  const QVariant code_change = texts_change(db, "diagnostics", "d", {kCode});
  const QVariant desc_change = texts_change(db, "diagnostics", "d", {kDescription});
  if (!names_change.isValid() || !code_change.isValid() || !desc_change.isValid()) return -1;
  QVariantList params;
  auto text = [&params](const TextField& f, bool change) {
    return change ? work_list_text(f, &params) : QString(f.expr);
  };
  // The diagnoses once each, their code and description trimmed there rather than again for
  // every row that names them; the rows then join this list instead of the table.
  const bool codes = code_change.toBool(), descs = desc_change.toBool();
  QString with, diagnoses = "diagnostics";
  if (codes || descs) {
    QStringList cleaned{"d.diag_id", "d.diag_desc", text(kCode, codes) + " AS org_diag"};
    if (descs) cleaned << text(kDescription, true) + " AS clean_desc";
    with = "WITH dt AS MATERIALIZED (SELECT " + cleaned.join(", ") + " FROM diagnostics d) ";
    diagnoses = "dt";
  }
  QString key_column, key_value;
  if (db.assigns_keys("remainingpatdiag")) {
    const qint64 next = db.next_key("remainingpatdiag", "rempat_id");
    if (next < 0) return -1;
    key_column = "rempat_id, ";
    key_value = "? + row_number() OVER (ORDER BY d.diag_desc, td.trtdiag_id), ";
    params << next - 1;
  }
  // One statement at a time, so that the values are bound in the order of their marks. No key
  // is null: the others are those the rows are joined on, and a database whose keys are plain
  // integers gets them at opening.
  const QString last = text(kLastName, names_change.toBool());
  const QString first = text(kFirstName, names_change.toBool());
  const QString code = with.isEmpty() ? QString(kCode.expr) : QString("d.org_diag");
  const QString desc = descs ? QString("d.clean_desc") : QString(kDescription.expr);
  const QString select = with + "SELECT " + key_value + "tp.trtplan_id, p.patient_id, " + last +
                         ", " + first + ", " + code + ", d.diag_id, " + desc +
                         ", td.trtdiag_id, FALSE, 0, '', 0 " +
                         rem_diag_source(db.dialect(), diagnoses);
  const QString day = format_date(today);
  params << day << day;
  return db.exec("INSERT INTO remainingpatdiag (" + key_column +
                     "trtplan_id, patient_id, lastname, firstname, org_diag, "
                     "org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) " +
                     select,
                 params);
}

// The work list's own indexes, taken down for the insert and built again after it in the same
// transaction, so no one sees the list without them: sorting the finished rows once costs far
// less than keeping an index in order row by row while the rows come in another order. Only on
// the file, whose readers keep reading what was committed: on the server, dropping an index
// would make every reader of the table wait for the commit.
QList<IndexDef> work_list_indexes() {
  QList<IndexDef> out;
  for (const IndexDef& i : practice_indexes())
    if (i.table == "remainingpatdiag") out << i;
  return out;
}

// The reference tables the matching needs, with the command that fills each.
struct Reference {
  const char* table;
  const char* what;
  const char* command;
};
constexpr Reference kReferences[] = {
    {"icdgem", "the GEM table", "orx-icd10 import-gem FILE"},
    {"icd10_import", "the ICD-10 code list", "orx-icd10 import-icd10 FILE"},
};

// Diagnoses to convert but an empty reference table: nothing is prepared, and the user learns
// which table is empty and how to fill it. False when the check itself failed (error set).
bool check_references(Database& db, const QDate& today, PreparationResult* result) {
  QStringList told;
  for (const Reference& ref : kReferences) {
    const QVariant any = db.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(ref.table));
    if (!any.isValid()) return false;
    if (any.toBool()) continue;
    result->empty_tables << ref.table;
    told << QString("%1 %2 is empty (load it with: %3)").arg(ref.what, ref.table, ref.command);
  }
  if (result->empty_tables.isEmpty()) return true;
  const QString day = format_date(today);
  const QVariant waiting = db.scalar("SELECT count(*) FROM (SELECT td.trtdiag_id " +
                                         rem_diag_source(db.dialect()) + ") AS waiting",
                                     {day, day});
  if (!waiting.isValid()) return false;
  if (waiting.toLongLong() == 0) {
    result->empty_tables.clear();  // nothing to convert: no table is missed
    return true;
  }
  result->ok = false;
  result->error = "Nothing was prepared: " + told.join(", and ") + ".";
  return true;
}

// The reference lists the matching reads do not depend on the work list: on a local file they
// are read on a connection of their own while this one writes the work list, and this one's
// cache takes them over after it. Not in a shared folder, whose readers wait for the writer (no
// write-ahead log there), nor on a server, where a second connection's opening checks the
// schema while this transaction holds the work list's locks. A list the other connection could
// not read is read again here, its error told.
std::future<Database::Caches> read_reference_lists(const Database& db) {
  if (db.is_server() || !db.network_file_system().isEmpty()) return {};
  try {
    return std::async(std::launch::async, [folder = db.folder()] {
      Database reader;
      if (!reader.open_read_only(folder)) return Database::Caches{};
      GemIndex::of(reader);
      BackwardGemIndex::of(reader);
      Icd10Index::of(reader);
      CodeSuccessors::of(reader);
      return reader.release_caches();
    });
  } catch (const std::system_error&) {
    return {};  // no thread to be had: the lists are read after the work list
  }
}

// The distinct codes of the work list just written, as get_unique_codes gives them. A row's
// code is its diagnosis's, so the diagnoses in use are found by their keys, compared as
// numbers, and only their few codes are trimmed: trimming every row's code took several times
// as long on a large clinic.
std::shared_ptr<WorkTable> codes_in_use(Database& db) {
  QVariantList params;
  return db.select(QString("SELECT DISTINCT upper(trim(%1)) AS diag_code FROM diagnostics d "
                           "WHERE d.diag_id IN (SELECT DISTINCT org_id FROM remainingpatdiag)")
                       .arg(work_list_text(kCode, &params)),
                   params, "cCodes", "remainingpatdiag");
}

// What obicd::get_desc gives each code: the description of the code, else of the nearest shorter
// listed code of at least three characters, codes and descriptions trimmed, the first listed
// row of a code counting. Only the rows that can answer are read, in one pass over the ICD-10
// list that looks up each trimmed code among the wanted ones, which wait in a temporary table:
// reading the whole list into the program took longer than all the matching.
std::optional<QStringList> descriptions_of(Database& db, const QStringList& codes) {
  QSet<QString> wanted;
  for (const QString& code : codes)
    for (QString w = alltrim(code); !w.isEmpty(); w.chop(1)) {
      wanted.insert(w);
      if (w.size() <= 3) break;
    }
  QStringList out;
  if (codes.isEmpty()) return out;
  if (db.exec(QString("CREATE TEMPORARY TABLE orx_wanted_codes (code %1)")
                  .arg(db.dialect().column_type({"code", FieldType::Memo}))) < 0)
    return std::nullopt;
  QVector<QVariantList> rows;
  rows.reserve(wanted.size());
  for (const QString& w : wanted) rows << QVariantList{w};
  QHash<QString, QString> found;
  const bool read =
      db.insert_all("orx_wanted_codes", {"code"}, std::move(rows)) &&
      db.select_each(
          "SELECT i.diag_code, i.diag_desc FROM icd10_import i WHERE trim(i.diag_code, ?) IN "
          "(SELECT code FROM orx_wanted_codes) ORDER BY i.icd_id",
          {blank_chars()}, "icd10_import", [](const QList<Column>&) {},
          [&found](WorkTable::Row& row) {
            const QString code = alltrim(row[0].toString());
            if (!found.contains(code)) found.insert(code, alltrim(row[1].toString()));
          });
  if (db.exec("DROP TABLE orx_wanted_codes") < 0 || !read) return std::nullopt;
  out.reserve(codes.size());
  for (const QString& code : codes) {
    QString w = alltrim(code);
    while (!found.contains(w) && w.size() > 3) w.chop(1);
    out << found.value(w, orx::i("Description not available"));
  }
  return out;
}

// Step 6, and the codes the picker offers beyond it (backward GEM, refinements): the distinct
// ICD-10 codes that ranked_candidates lists for the codes in use, in its order.
QStringList offered_icd10(const CandidateSources& from, const WorkTable& codes) {
  QStringList out;
  QSet<QString> seen;
  for (int r = 0; r < codes.physical_count(); ++r)
    for (const Candidate& c :
         ranked_candidates(from, codes.value(r, 0).toString(), GemIndex::Form::Normalised)) {
      if (seen.contains(c.icd10)) continue;
      seen.insert(c.icd10);
      out << c.icd10;
    }
  return out;
}

// The successors of every code matched that is not current with the code set loaded join the
// codes to add, each once, so that the picker can offer them beside it.
bool add_successor_codes(Database& db, QStringList& codes) {
  auto successors = CodeSuccessors::of(db);
  if (!successors) return false;
  QSet<QString> have(codes.cbegin(), codes.cend());
  const QStringList matched = codes;
  for (const QString& code : matched)
    for (const QString& next : successors->status(code).successors)
      if (!have.contains(next)) {
        have.insert(next);
        codes << next;
      }
  return true;
}

}  // namespace

PreparationResult prepare_conversion(Database& db, DataSession& session, const QDate& today,
                                     const PreparationProgress& progress) {
  auto say = [&](const QString& stage, qint64 done, qint64 total) {
    if (progress) progress(stage, done, total);
  };
  obdiagnostics diagnostics(db, session);

  // The work list counted where it is stored (reading it only to count it took seconds on a
  // large clinic): a list that exists is reused without taking the write lock, so that a
  // workstation starting never waits for one that converts.
  PreparationResult result;
  say(orx::i("Reading the work list"), 0, 0);
  auto count_work_list = [&db, &result]() {
    const QVariant n = db.scalar("SELECT count(*) FROM remainingpatdiag");
    result.count = n.isValid() ? int(n.toLongLong()) : 0;
    result.reused = result.count != 0;
    return n.isValid();
  };
  if (!count_work_list()) return failed(db.last_error());
  if (result.reused) return result;

  // Counting again under the write lock stops two workstations from both preparing.
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("remainingpatdiag")) return failed(db.last_error());
  if (!count_work_list()) return failed(db.last_error());
  if (result.reused) return result;

  if (!check_references(db, today, &result)) return failed(db.last_error());
  if (!result.empty_tables.isEmpty()) return result;

  std::future<Database::Caches> reference_lists = read_reference_lists(db);
  say(orx::i("Writing the work list"), 0, 0);
  // The work list's indexes are made once after the load rather than kept up row by row. On the
  // server that also makes its readers wait for the commit, which costs nothing here: the list
  // is empty until then, and a workstation starting meanwhile reuses it instead of preparing.
  const QList<IndexDef> indexes = work_list_indexes();
  for (const IndexDef& i : indexes)
    if (db.exec(QString("DROP INDEX IF EXISTS \"%1\"").arg(i.name)) < 0)
      return failed(db.last_error());
  const qint64 written = write_work_list(db, today);
  if (written < 0) return failed(db.last_error());
  for (const IndexDef& i : indexes)
    if (db.exec(db.dialect().create_index(i)) < 0) return failed(db.last_error());
  result.count = int(written);

  say(orx::i("Matching the GEM table"), 0, 0);
  if (reference_lists.valid()) db.adopt_caches(reference_lists.get());
  const auto in_use = codes_in_use(db);
  if (!in_use) return failed(db.last_error());
  auto index = GemIndex::of(db);
  auto backward = BackwardGemIndex::of(db);
  auto list = Icd10Index::of(db);
  if (!index || !backward || !list) return failed(db.last_error());
  QStringList codes = offered_icd10({*index, backward.get(), list.get()}, *in_use);
  if (!add_successor_codes(db, codes)) return failed(db.last_error());

  // The codes the diagnosis list lacks, compared as get_diag_id compares (trimmed, then
  // exactly), each once. A GEM row without a target offers no code to add.
  auto existing = DiagnosisIndex::of(db);
  if (!existing) return failed(db.last_error());
  QStringList to_add;
  QSet<QString> added;
  for (const QString& code : codes) {
    const QString wanted = alltrim(code);
    if (wanted.isEmpty() || added.contains(wanted) || !existing->with_code(wanted).isEmpty())
      continue;
    added.insert(wanted);
    to_add << code;
  }
  const std::optional<QStringList> descs = descriptions_of(db, to_add);
  if (!descs) return failed(db.last_error());
  say(orx::i("Adding ICD-10 codes"), 0, to_add.size());
  QVector<Record> records;
  records.reserve(to_add.size());
  for (int n = 0; n < to_add.size(); ++n) {
    diagnostics.GetBlankRecord();
    diagnostics.oData.set("diag_code", to_add[n]);
    diagnostics.oData.set("diag_desc", (*descs)[n]);
    diagnostics.oData.set("icd10", true);
    records << diagnostics.oData;
  }
  if (!diagnostics.insert_all(records)) return failed(diagnostics.cErrorMsg);
  result.codes_added = int(records.size());
  say(orx::i("Adding ICD-10 codes"), to_add.size(), to_add.size());
  if (!tx.commit()) return failed(db.last_error());
  return result;
}

}  // namespace orx
