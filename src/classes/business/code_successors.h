#pragma once
// Whether an ICD-10 code may go on a claim with the code set loaded (icd10_import), and if not,
// the codes that took its place: the billable codes below a category, or for a deleted code the
// replacements NCHS's Conversion Table (icd10_conversion) names, followed through later years
// until billable codes are reached.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orx {

class Database;

struct CodeStatus {
  enum class Kind {
    Current,   // billable in the list loaded, or the list does not say
    Category,  // a header of the list
    Replaced,  // missing from the list; the Conversion Table names what replaced it
    Unlisted,  // missing from the list, and no replacement known
  };
  Kind kind = Kind::Current;
  int fiscal_year = 0;     // Replaced: the year its first replacement took effect
  QStringList successors;  // billable codes, as the list writes them, in the list's order
  bool current() const { return kind == Kind::Current; }
  // Why the code is not current, for a person: "a category in the code set loaded",
  // "deleted; replaced in FY2022 by M5450, M5451", "not in the code set loaded". Empty when
  // current.
  QString why() const;
};

class CodeSuccessors {
 public:
  // Built from the stored list and table, each read again only after a new import; null on a
  // read error.
  static std::shared_ptr<const CodeSuccessors> of(Database& db);

  struct ListEntry {
    QString code;  // as the list writes it
    int valid;     // 1 billable, 0 header, -1 not stated
  };
  struct Replacement {
    QString from, to;  // keys; to is empty for one code, else the last code of a range
    QString code;      // key of the code that replaced it
    int fiscal_year;
  };
  struct Codes;
  struct Conversions;
  static std::shared_ptr<const Codes> make_codes(QVector<ListEntry> list);
  static std::shared_ptr<const Conversions> make_conversions(QVector<Replacement> replacements);
  CodeSuccessors(std::shared_ptr<const Codes> codes, std::shared_ptr<const Conversions> conv);

  CodeStatus status(const QString& code) const;
  // Whether the list loaded flags billable codes (an order or codes file); without that no code
  // is found not current.
  bool states_billable() const;

  // A code as compared here: trimmed, upper-cased, without dots.
  static QString key(const QString& code);

 private:
  std::shared_ptr<const Codes> codes_;
  std::shared_ptr<const Conversions> conversions_;
};

}  // namespace orx
