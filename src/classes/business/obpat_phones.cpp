#include "classes/business/obpat_phones.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "classes/business/list_blocks.h"
#include "classes/business/obpatients.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// Numbers as read: the reading thread only copies them, and a worker makes the list's rows.
struct PhoneBlock {
  std::vector<qint64> ids, status_ids;
  std::vector<const std::optional<QString>*> initials;
  std::u16string chars;
  std::vector<size_t> ends;  // where each number ends in chars
  size_t size() const { return ids.size(); }
};

}  // namespace

obpat_phones::obpat_phones(Database& db, DataSession& session, const ProviderArray& aProviders)
    : orxitemlist(db, session, "pat_phones", "phone_id"), aProviders_(aProviders) {
  cskipfieldsforupdates = "phone_id";
}

QString obpat_phones::phone_text(const QString& phone_no, const QString* initials) {
  // A number longer than the column is shown whole rather than cut.
  QString text = alltrim(phone_no).rightJustified(kPhoneWidth);
  if (initials) text += "    (" + *initials + ")";
  return text;
}

int obpat_phones::get_find_phones(const QString& cursor) {
  auto out = std::make_shared<WorkTable>(cursor,
                                         QList<Column>{{"phone", FieldType::Text, kPhoneWidth + 12},
                                                       {"patient_id", FieldType::Integer, 0},
                                                       {"status_id", FieldType::Integer, 0},
                                                       {"phone_no", FieldType::Text, 20}});
  int c_phone = -1, c_id = -1, c_status = -1, c_pro = -1;
  auto columns_known = [&](const QList<Column>& columns) {
    const WorkTable names(QString(), columns);
    c_phone = names.column("phone_no");
    c_id = names.column("patient_id");
    c_status = names.column("status_id");
    c_pro = names.column("pro_id");
  };
  // The list's rows of a block of numbers as read, in the phone order.
  ListBlocks<PhoneBlock> blocks(2048, [](const PhoneBlock& block) {
    WorkTable::Columns columns(4);
    for (QVector<QVariant>& column : columns) column.reserve(qsizetype(block.size()));
    for (size_t i = 0, from = 0; i < block.size(); from = block.ends[i++]) {
      const QString number(reinterpret_cast<const QChar*>(block.chars.data() + from),
                           qsizetype(block.ends[i] - from));
      const std::optional<QString>& initials = *block.initials[i];
      const QString digits = ltrim(number);
      // In the list's column types already: a text is never null.
      columns[0] << phone_text(number, initials ? &*initials : nullptr);
      columns[1] << block.ids[i];
      columns[2] << block.status_ids[i];
      columns[3] << (digits.isNull() ? QString("") : digits);
    }
    return columns;
  });
  // A part's providers' initials: a clinic has a handful of providers and hundreds of thousands
  // of numbers.
  std::vector<std::map<qint64, std::optional<QString>>> initials_of(Database::kMostReadParts);
  ReadParts(
      "SELECT pat_phones.phone_no, pat_phones.patient_id, COALESCE(p.status_id, 0) AS status_id, "
      "p.pro_id FROM pat_phones JOIN patients p ON p.patient_id = pat_phones.patient_id "
      "WHERE rtrim(COALESCE(pat_phones.phone_no, '')) <> '' AND COALESCE(p.status_id, 0) <> 5",
      "pat_phones.phone_id", 25000, columns_known, [&](int part, const RowReader& row) {
        PhoneBlock& read = blocks.filling(part);
        std::map<qint64, std::optional<QString>>& initials = initials_of[size_t(part)];
        const qint64 pro_id = row.integer(c_pro);
        auto known = initials.find(pro_id);
        if (known == initials.end())
          known = initials.emplace(pro_id, provider_initials(aProviders_, pro_id)).first;
        read.ids.push_back(row.integer(c_id));
        read.status_ids.push_back(row.integer(c_status));
        read.initials.push_back(&known->second);  // a map's values stay where they are
        row.append_text(c_phone, read.chars);
        read.ends.push_back(read.chars.size());
        blocks.row_done(part);
      });
  // Stored in the phone order: right-aligned numbers, shorter ones first, equal lengths by their
  // digits.
  out->append_text_runs(blocks.made(), 0);
  if (lError) out->zap();  // a read that failed on the way lists no number
  const int n = out->row_count();
  out->go_top();
  session().put(out);
  return n;
}

}  // namespace orx
