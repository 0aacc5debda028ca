/*
 * Builds a made-up clinic in a folder: a practice database, an installation settings file and an
 * orx.ini. make_demo_clinic checks the target, then works in a folder beside it, where DemoWriter
 * fills the tables within one transaction. After the commit and the two small files,
 * move_into_place brings the result to the target. DemoWriter's steps have a fixed order, since
 * later ones use the keys gathered by earlier ones. All its draws come from one seeded generator,
 * so a draw added or moved changes the rows after it.
 */
#include "app/demo_clinic.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "app/demo_facts.h"
#include "app/demo_schedule.h"
#include "core/dates.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// A fixed-seed generator of our own (splitmix64), so the demo is the same on every machine
// and with every standard library.
class DemoRandom {
 public:
  explicit DemoRandom(quint64 seed) : state_(seed) {}
  // The state advances by a constant, and the mixing works on a copy of it, so the sequence
  // depends on nothing but the seed and the number of calls.
  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n of 0 or less the answer is 0 and no draw is used up.
  int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
  // Both ends are included: between(1, 24) is 1 + below(24). If hi is less than lo, the result is
  // lo.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // below(100) gives 0 to 99, so chance(12) is true for 0 to 11. It uses one draw whatever the
  // percentage.
  bool chance(int percent) { return below(100) < percent; }
  // An index into weights, each chosen in proportion to its weight.
  int weighted(const QList<int>& weights) {
    int total = 0;
    for (int w : weights) total += std::max(w, 0);
    // Walks through the weights until r falls below zero. With {25, 35, 25, 15} and r = 70, r
    // becomes 45, 10 and then -15, which gives index 2. A weight of 0 is not chosen while another
    // is positive. If all are 0 the last index comes back, and for an empty list -1.
    int r = below(total);
    for (int i = 0; i < weights.size(); ++i) {
      r -= std::max(weights[i], 0);
      if (r < 0) return i;
    }
    return int(weights.size()) - 1;
  }

 private:
  quint64 state_;
};

constexpr quint64 kSeed = 0x5249564552534944ull;  // "RIVERSID"
// How many patients of each status, about 200 in all (1 active, 2 inactive, 3 lead, 4 address only,
// 5, 6).
const QList<QPair<int, int>> kStatusCounts = {{1, 150}, {2, 20}, {3, 10}, {4, 8}, {5, 6}, {6, 6}};

// ICD-9 plans of the demo lie before the move to ICD-10 in October 2015.
const QDate kFirstOldPlan(2009, 6, 1);
// The start of a current plan is drawn from this day up to the day before kLastPlan, so 2015-08-30
// is the latest.
const QDate kFirstPlan(2012, 1, 2);
const QDate kLastPlan(2015, 8, 31);
// Upper limit for the end dates of diagnoses and for last_statement.
const QDate kLastEnded(2015, 9, 15);

// The sort of plan write_plan makes. A current plan has mostly codes in effect; on an old one all
// codes have ended and retired codes may appear; on a dormant one each code has an even chance of
// having ended.
enum class PlanKind { current, old, dormant };

// What the patients at one address share. write_patients works on a copy and stores it back after
// each patient; without that, head_id, members and family_row would be lost before the next one
// joins.
struct Household {
  QString last_name;
  QString address;
  QString addr2;
  QString post_code;
  int town = 0;  // index into demo_towns()
  QString home_phone;
  // Key of the first patient at this address, known only once that patient's row is written; the
  // parent_id of the family rows.
  qint64 head_id = 0;
  int members = 0;
  bool family_row = false;  // the head's own pat_family row is written
};

// Fills a newly made database through a reference, so db must outlive the writer. The caller owns
// the transaction and commits only when write returns true. An object serves for one write: its
// key lists and counters grow during the run and are not reset.
class DemoWriter {
 public:
  DemoWriter(Database& db, const QDate& today) : db_(db), today_(today), rng_(kSeed) {}

  // The order of the steps matters: towns need the country, providers the service, users the
  // providers, plans the codes and users, and the appointment book nearly all of these. After a
  // failure the remaining steps still run, but they insert nothing and report no stage.
  bool write(const DemoProgress& progress) {
    auto say = [&](const char* stage) {
      if (progress && !failed_) progress(stage);
    };
    say("Writing the clinic's settings");
    write_settings();
    say("Writing the address lists");
    write_lookups();
    write_staff();
    say("Writing the diagnosis codes");
    write_codes();
    say("Writing the patients");
    write_patients();
    say("Writing the appointment book");
    // pro_ids_ is in the order of demo_providers(), so k finds both the key and the inactive flag.
    // Inactive providers are kept out of the appointment book.
    QList<qint64> active;
    for (int k = 0; k < int(pro_ids_.size()); ++k)
      if (!demo_providers().value(k).inactive) active << pro_ids_[k];
    write_demo_schedule(
        [this](const QString& table, const QVariantMap& fields) { return insert(table, fields); },
        active, active_patients_, user_ids_, service_, today_);
    return !failed_;
  }
  const QString& error() const { return error_; }

 private:
  // Inserts one row; returns the new key, 0 for tables without one. After the first failure
  // nothing more is written.
  qint64 insert(const QString& table, const QVariantMap& fields) {
    // Callers use the returned key without checking it. That works because a failure sets failed_,
    // which turns later inserts into calls that do nothing, and write returns false at the end.
    if (failed_) return 0;
    const qint64 key = db_.insert(table, fields);
    return key < 0 ? fail(db_.last_error()) : key;
  }

  qint64 fail(const QString& why) {
    // Keeps the first reason, so the user is told what started the trouble. The 0 lets insert
    // return the result directly as a key.
    if (!failed_) error_ = why;
    failed_ = true;
    return 0;
  }

  // Tables whose keys other rows and the suite refer to by number must get exactly them.
  void expect_key(qint64 got, qint64 wanted, const QString& what) {
    // Skipped after a failure, when got is 0 for a reason already recorded.
    if (!failed_ && got != wanted)
      fail(QString("%1 was given the number %2 instead of %3").arg(what).arg(got).arg(wanted));
  }

  QDateTime stamp(const QDate& day) {
    // A time in the working day in quarter-hour steps: 0 to 35 steps from 8:00, so 16:45 is the
    // latest.
    return wall_time(day, QTime(8, 0).addSecs(60 * 15 * rng_.below(36)));
  }

  void write_settings() {
    // This key is kept in country_ for the towns, which all refer to this row and not to the USA
    // one.
    const qint64 canada =
        insert("countries", {{"country", kDemoCountry}, {"phone_mask", kDemoPhoneMask}});
    insert("countries", {{"country", "USA"}, {"phone_mask", kDemoPhoneMask}});
    // Mail is left unset: a demo sends nothing.
    insert("clinic", {{"country_id", canada},
                      {"email_server", ""},
                      {"email_from", ""},
                      {"c_email", "frontdesk@riverside-chiropractic.example"}});
    insert("sysinfo", {{"co_name", kDemoClinicName},
                       {"auto_shutdown", false},
                       {"first_find", 1},
                       {"no_gradient", false},
                       {"max_appts_dropdown", 10},
                       {"img_to_end", false},
                       {"db_ver", 1},
                       {"patch_level", 0},
                       {"update_code", ""},
                       {"update_msg", ""}});
    insert("pitstop", {{"log_new", true},
                       {"log_view", true},
                       {"log_chg", true},
                       {"log_sys", true},
                       {"log_sticky", true},
                       {"log_trans", true},
                       {"log_appts", true}});
    for (const DemoGroup& g : demo_groups()) {
      // The users name their group by the number in demo_groups(), so the groups must be listed
      // there in the order in which the table hands out its keys.
      const qint64 key = insert("user_groups", {{"read_only", g.read_only},
                                                {"self_only", g.self_only},
                                                {"date_range", g.date_range},
                                                {"can_modify", g.can_modify},
                                                {"can_schedule", g.can_schedule},
                                                {"see_financial", g.see_financial},
                                                {"see_transledger", g.see_transledger},
                                                {"all_disciplines", g.all_disciplines}});
      expect_key(key, g.group_id, "a user group");
    }
    country_ = canada;
  }

  void write_lookups() {
    // Finds a province's key by its short name. A town whose province is not in the list below
    // would get 0.
    QHash<QString, qint64> provs;
    for (const char* p : {"ON", "QC", "BC", "AB", "MB", "NS"})
      provs[p] = insert("prov", {{"prov", p}});
    for (const DemoTown& t : demo_towns())
      town_ids_ << insert(
          "towns", {{"town", t.town}, {"prov_id", provs.value(t.prov)}, {"country_id", country_}});
    // The one service of the demo; it must exist before write_staff, which puts its key into each
    // provider's row.
    service_ = insert("services", {{"is_visit", true}});
  }

  void write_staff() {
    int order = 0;
    for (const DemoProvider& p : demo_providers()) {
      // Counts from 1 and serves both as the cash number and as the display order.
      ++order;
      pro_ids_ << insert("providers", {{"pro_name", p.pro_name},
                                       {"pro_short", p.pro_short},
                                       {"pro_initial", p.pro_initial},
                                       {"page_colour", p.page_colour},
                                       {"time_interval", 15},
                                       {"pat_per_int", 1},
                                       {"pat_ext_int", 1},
                                       {"no_limit", false},
                                       {"ap_type_id", 0},
                                       {"inactive", p.inactive},
                                       {"cashnum", order},
                                       {"service_id", service_},
                                       {"hide_sched", p.inactive},
                                       {"disp_order", order},
                                       {"pin_code", p.pin_code},
                                       {"disc_id", p.disc_id},
                                       {"is_student", false},
                                       {"needs_approval", false},
                                       {"license_no", p.license_no}});
    }
    for (const DemoUser& u : demo_users()) {
      // u.provider counts from 1 in the order of demo_providers(), with 0 for a user who is no
      // provider. So 2 means pro_ids_[1].
      const qint64 pro = u.provider > 0 ? pro_ids_.value(u.provider - 1) : 0;
      user_ids_ << insert("users", {{"user_code", u.user_code},
                                    {"user_pass", u.user_pass},
                                    {"user_name", u.user_name},
                                    {"user_initials", u.user_initials},
                                    {"group_id", u.group_id},
                                    {"is_security", u.is_security},
                                    {"is_pro", pro > 0},
                                    {"pro_id", pro},
                                    {"seek_interval", 2},
                                    {"user_active", true},
                                    {"is_locked", false}});
    }
    // The first user listed must get key 1; the test for an empty list is there because first()
    // must not be called on one.
    if (!user_ids_.isEmpty()) expect_key(user_ids_.first(), 1, "the support account");
  }

  void write_codes() {
    // Each code's key goes into one of two pools for pick_codes. Codes in use carry their own
    // weight, while every retired code gets 6, whatever weight it is listed with.
    for (const DemoDiagnosis& d : demo_diagnoses()) {
      const qint64 id = insert("diagnostics", {{"diag_code", d.code},
                                               {"diag_desc", d.title},
                                               {"icd10", false},
                                               {"inactive", d.inactive}});
      (d.inactive ? retired_ : in_use_) << DiagPick{id, d.inactive ? 6 : d.weight};
    }
    for (const DemoGemPair& g : demo_gem_pairs())
      insert("icdgem", {{"icd9", g.icd9}, {"icd10", g.icd10}, {"flags", g.flags}});
    for (const DemoGemPair& g : demo_backward_gem_pairs())
      insert("icdgem_backward", {{"icd10", g.icd10}, {"icd9", g.icd9}, {"flags", g.flags}});
    for (const DemoIcd10& c : demo_icd10_codes())
      insert("icd10_import", {{"diag_code", c.code}, {"diag_desc", c.desc}, {"valid", c.valid}});
    // The files these rows were taken from, as an import records them; only the rows the
    // clinic's codes need were taken, so there is no size or checksum to give.
    const QDateTime now(today_, QTime(8, 0));
    // The row counts are taken from the same lists that were inserted above, so they follow when
    // those lists change.
    for (const auto& [table, file, rows] :
         {std::tuple{"icdgem", "2018_I9gem.txt (extract)", demo_gem_pairs().size()},
          {"icd10_import", "icd10cm-order-2026.txt (extract)", demo_icd10_codes().size()}})
      insert("code_sets", {{"table_name", table},
                           {"file_name", file},
                           {"file_size", 0},
                           {"checksum", ""},
                           {"row_count", qint64(rows)},
                           {"loaded_at", now}});
  }

  // --- Patients --------------------------------------------------------------------------

  QString phone(int town) {
    // A town may have several area codes, separated by spaces; one is drawn for each number. The
    // list must not be empty, since the index is used unchecked.
    const QStringList areas = demo_towns()[town].area_codes.split(' ', Qt::SkipEmptyParts);
    const QString area = areas[rng_.below(int(areas.size()))];
    // 555-0100 to 555-0199 are the numbers set aside for fiction.
    int& line = next_line_[area];
    // Each area code has its own counter, so the first number is the area code and 5550100, the
    // next one 5550101. After 5550199 the count starts again at 5550100 and numbers repeat.
    return area + "5550" + QString::number(100 + line++ % 100);
  }

  // Draws an address for a patient who joins nobody. The town has to be drawn before the post code
  // and the phone number, which are made to fit it.
  Household new_household() {
    Household h;
    h.last_name = demo_last_names()[rng_.below(int(demo_last_names().size()))];
    // In the order of demo_towns(), so the index that weighted returns is the town's own index.
    QList<int> weights;
    for (const DemoTown& t : demo_towns()) weights << t.weight;
    h.town = rng_.weighted(weights);
    const QString& street = demo_streets()[rng_.below(int(demo_streets().size()))];
    h.address = QString("%1 %2").arg(rng_.between(10, 1450)).arg(street);
    // One household in ten gets a second address line, split evenly between a unit and an
    // apartment.
    if (rng_.chance(10))
      h.addr2 = rng_.chance(50) ? QString("Unit %1").arg(rng_.between(1, 24))
                                : QString("Apt %1").arg(rng_.between(101, 1808));
    const QStringList fsas = demo_towns()[h.town].post_prefixes.split(' ', Qt::SkipEmptyParts);
    // The letters used in Canadian postal codes, which leave out D, F, I, O, Q and U.
    static const QString letters = "ABCEGHJKLMNPRSTVWXYZ";
    h.post_code = QString("%1 %2%3%4")
                      .arg(fsas[rng_.below(int(fsas.size()))])
                      .arg(rng_.below(10))
                      .arg(letters[rng_.below(int(letters.size()))])
                      .arg(rng_.below(10));
    h.home_phone = phone(h.town);
    return h;
  }

  // Makes one of four common forms of address from the name, under domains reserved for examples,
  // so no real mailbox is hit.
  QString email(const QString& first, const QString& last) {
    auto plain = [](QString s) {
      s = s.toLower();
      // Runs after the lower-casing, or capitals would be dropped as well. Hyphens, spaces and
      // accented letters go: "Jean-Luc" gives "jeanluc".
      s.remove(QRegularExpression("[^a-z]"));
      return s;
    };
    static const QStringList domains = {"example.com", "example.net", "example.org"};
    const QString f = plain(first), l = plain(last);
    QString local;
    switch (rng_.below(4)) {
      case 0:
        local = f + "." + l;
        break;
      case 1:
        local = f + l;
        break;
      case 2:
        local = f.left(1) + l;
        break;
      default:
        local = f + "." + l + QString::number(rng_.between(1, 99));
        break;
    }
    return local + "@" + domains[rng_.below(int(domains.size()))];
  }

  qint64 provider_for(int status) {
    // Providers 1 and 2 are the chiropractors, 3 the massage therapist, 4 retired; the last
    // weight is for no provider.
    if (status == 2 || status == 6) {
      // Here the retired provider has a weight of 25, as patients who left may still belong to
      // him; for the other statuses below that weight is 0.
      const int i = rng_.weighted({40, 30, 5, 25, 0});
      return i < pro_ids_.size() ? pro_ids_[i] : 0;
    }
    // Index 4 stands for no provider only while there are four of them: it then lies past the end
    // of pro_ids_ and gives 0. A fifth provider would be chosen by it, so the weights must change
    // along with the list.
    const int i = rng_.weighted({45, 35, 10, 0, 10});
    return i < pro_ids_.size() ? pro_ids_[i] : 0;
  }

  void write_patients() {
    QList<int> statuses;
    for (const auto& [status, count] : kStatusCounts)
      for (int k = 0; k < count; ++k) statuses << status;
    // A Fisher-Yates shuffle: the numbers per status stay exact while the order is mixed, so the
    // statuses are spread over the patient keys.
    for (int i = int(statuses.size()) - 1; i > 0; --i) statuses.swapItemsAt(i, rng_.below(i + 1));

    std::optional<Household> house;
    for (const int status : statuses) {
      // A patient can join only the household of the patient written just before, and only while
      // it has fewer than four members. The draw comes last and is made only when joining is
      // possible; moving it would shift the later draws.
      const bool joins = house && house->members < 4 && rng_.chance(12);
      Household h = joins ? *house : new_household();
      const qint64 id = write_patient(h, status, joins);
      if (!joins) h.head_id = id;
      if (status == 1) active_patients_ << id;
      if (joins) {
        // The head's own row, with child and parent the same, is written when the first other
        // member joins. A patient living alone therefore has no pat_family row.
        if (!h.family_row) {
          insert("pat_family",
                 {{"child_id", h.head_id}, {"parent_id", h.head_id}, {"call_family", false}});
          h.family_row = true;
        }
        insert("pat_family",
               {{"child_id", id}, {"parent_id", h.head_id}, {"call_family", rng_.chance(40)}});
      }
      ++h.members;
      house = h;

      if (status == 1) {
        // An active patient always gets a current plan, and one in five an old one before it.
        // Patients of status 3, 4 and 5 get none.
        if (rng_.chance(20)) write_plan(id, PlanKind::old);
        write_plan(id, PlanKind::current);
      } else if ((status == 2 || status == 6) && rng_.chance(60)) {
        write_plan(id, PlanKind::dormant);
      }
    }
  }

  qint64 write_patient(const Household& h, int status, bool shares_home) {
    // Chosen first because it decides which first names and titles can be drawn.
    const bool female = rng_.chance(55);
    QList<const DemoFirstName*> names;
    for (const DemoFirstName& n : demo_first_names())
      if (n.female == female) names << &n;
    const DemoFirstName& first = *names[rng_.below(int(names.size()))];
    // Taken from the same list as the first name, so both fit the same sex. Nothing stops the two
    // from being equal.
    const QString middle = rng_.chance(35) ? names[rng_.below(int(names.size()))]->name : QString();
    const QString nickname =
        !first.nickname.isEmpty() && rng_.chance(50) ? first.nickname : QString();
    // Days stop at 28, so any month and year drawn makes a valid date.
    const QDate born(rng_.between(1938, 2012), rng_.between(1, 12), rng_.between(1, 28));
    // Those born in 1997 turn 18 during 2015, the year of the latest plans. Younger patients get
    // neither a title nor an e-mail address.
    const bool adult = born.year() <= 1997;
    QString title;
    if (adult && rng_.chance(40)) title = female ? (rng_.chance(50) ? "Ms." : "Mrs.") : "Mr.";

    // Status 3 is entered between 2015-01-05 and 2015-09-01, the others between 2008-03-03 and
    // 2015-06-04.
    QDate entered = status == 3 ? QDate(2015, 1, 5).addDays(rng_.below(240))
                                : QDate(2008, 3, 3).addDays(rng_.below(2650));
    // Nobody is entered before being 30 days old: with a birth on 2012-05-10 and a drawn day in
    // 2009, the entry becomes 2012-06-09.
    entered = std::max(entered, born.addDays(30));
    const bool seen = status == 1 || status == 2 || status == 6;
    // The cap cannot put a statement before the entry: patients who can have one are entered by
    // 2015-06-04, well ahead of kLastEnded. Without a statement the date stays null.
    const QDate statement = seen && rng_.chance(30)
                                ? std::min(entered.addDays(rng_.between(30, 900)), kLastEnded)
                                : QDate();

    QVariantMap row = {{"status_id", status},
                       {"first_name", first.name},
                       {"last_name", h.last_name},
                       {"middle_name", middle},
                       {"nickname", nickname},
                       {"pat_title", title},
                       {"pro_id", status == 4 || status == 5 ? 0 : provider_for(status)},
                       {"visit_count", seen ? rng_.between(1, status == 1 ? 60 : 20) : 0},
                       {"address", h.address},
                       {"addr2", h.addr2},
                       {"town_id", town_ids_.value(h.town)},
                       {"post_code", h.post_code},
                       {"birthdate", born},
                       {"entered_date", entered},
                       {"last_statement", statement}};
    // The mask keeps 40 bits, which is at most ten hexadecimal digits; shorter values are filled
    // up with zeros, so 1A2B3 becomes 000001A2B3.
    if (status == 1 && rng_.chance(30))
      row["card_number"] =
          QString::number(rng_.next() & 0xFFFFFFFFFFull, 16).toUpper().rightJustified(10, '0');
    // The number moves on only when it is given out, so the labels run from RC-1001 without gaps.
    if (seen && rng_.chance(50)) row["sin"] = QString("RC-%1").arg(next_chart_++);
    if (adult && (status == 1 || status == 3) && rng_.chance(50))
      row["email"] = email(nickname.isEmpty() ? first.name : nickname, h.last_name);
    if (seen && rng_.chance(8)) row["misc2"] = "WSIB claim";

    // Written before the phones, which need its key. Members of a household each get a row of
    // their own for the shared home number.
    const qint64 id = insert("patients", row);
    insert("pat_phones", {{"patient_id", id}, {"phone_no", h.home_phone}});
    if (rng_.chance(shares_home ? 50 : 40))
      insert("pat_phones", {{"patient_id", id}, {"phone_no", phone(h.town)}});
    return id;
  }

  // --- Treatment plans -------------------------------------------------------------------

  struct DiagPick {
    qint64 id = 0;
    int weight = 0;
  };

  // n different diagnoses, most used codes most often; retired codes only on old plans.
  QList<qint64> pick_codes(int n, bool with_retired) {
    // A copy, because the codes drawn are taken out of it; in_use_ and retired_ stay whole for the
    // next plan.
    QList<DiagPick> pool = in_use_;
    if (with_retired) pool << retired_;
    QList<qint64> ids;
    // Ends early when the pool runs out, so a plan may get fewer than n codes but never the same
    // one twice.
    while (ids.size() < n && !pool.isEmpty()) {
      // Built anew for each draw: takeAt shifts the entries behind the one removed, and the
      // weights must line up with what is left.
      QList<int> weights;
      for (const DiagPick& p : pool) weights << p.weight;
      ids << pool.takeAt(rng_.weighted(weights)).id;
    }
    return ids;
  }

  void write_plan(qint64 patient_id, PlanKind kind) {
    // Goes first, as the treatment_diag rows below refer to its key.
    const qint64 plan = insert("treatment_plans", {{"patient_id", patient_id}, {"missed_adj", 0}});
    QDate start;
    switch (kind) {
      case PlanKind::current:
        // The start is the day the plan's first diagnosis takes effect. Old plans start by
        // 2013-03-31 and dormant ones by 2014-05-05, both well before kLastEnded.
        start = kFirstPlan.addDays(rng_.below(int(kFirstPlan.daysTo(kLastPlan))));
        break;
      case PlanKind::old:
        start = kFirstOldPlan.addDays(rng_.below(1400));
        break;
      case PlanKind::dormant:
        start = kFirstOldPlan.addDays(rng_.below(1800));
        break;
    }
    // weighted returns 0 to 3, so a plan has one to four diagnoses, most often two.
    const int n = 1 + rng_.weighted({25, 35, 25, 15});
    const QList<qint64> codes = pick_codes(n, kind == PlanKind::old);
    for (int j = 0; j < codes.size(); ++j) {
      // 0 in effect, 1 ended in the past, 2 starting after today.
      int state = 0;
      // An old plan makes no draw here. On a current plan the first diagnosis is in effect in 95
      // of 100 cases, so most active patients have something to convert; the later ones are 78 in
      // effect, 12 ended and 10 still to come.
      if (kind == PlanKind::old)
        state = 1;
      else if (kind == PlanKind::dormant)
        state = rng_.chance(50) ? 1 : 0;
      else if (j == 0)
        state = rng_.chance(5) ? 1 : 0;
      else
        state = rng_.weighted({78, 12, 10});

      // The first diagnosis starts with the plan, each further one 0, 7 or 14 days later.
      QDate effective = start.addDays(j == 0 ? 0 : 7 * rng_.below(3));
      QDate ended;
      // Taken before effective may be cleared below, so a diagnosis without a start date still has
      // a valid entry date.
      QDateTime entered = stamp(effective);
      if (state == 0 && rng_.chance(4)) effective = QDate();  // in effect from the start
      // The end is 14 to 400 days after the start but not past kLastEnded: from 2015-08-20 with
      // 200 days drawn it becomes 2015-09-15. The inner max keeps the limit from falling before
      // the start.
      if (state == 1)
        ended = std::min(effective.addDays(rng_.between(14, 400)), std::max(effective, kLastEnded));
      // Both dates are replaced: counted from the plan's start in the past, the diagnosis would
      // already be in effect. These rows depend on the day the demo is made for.
      if (state == 2) {
        effective = today_.addDays(rng_.between(7, 120));
        entered = stamp(today_);
      }
      // entered_by is the second or third user, never the support account at index 0. disp_order
      // counts from 1 in the order of drawing.
      insert("treatment_diag", {{"trtplan_id", plan},
                                {"diag_id", codes[j]},
                                {"disp_order", j + 1},
                                {"effective_date", effective},
                                {"ended_date", ended},
                                {"entered_by", user_ids_.value(1 + rng_.below(2))},
                                {"entered_date", entered}});
    }
  }

  Database& db_;
  QDate today_;
  DemoRandom rng_;
  bool failed_ = false;
  QString error_;
  qint64 country_ = 0;
  qint64 service_ = 0;
  // Same order as demo_towns(), so Household::town is an index into both.
  QList<qint64> town_ids_;
  QList<qint64> pro_ids_;
  QList<qint64> user_ids_;
  QList<qint64> active_patients_;
  QList<DiagPick> in_use_;
  QList<DiagPick> retired_;
  // Lines already given out per area code; operator[] starts a new one at 0.
  QHash<QString, int> next_line_;
  int next_chart_ = 1001;
};

// The demo installation's settings: the password starting value its stored passwords were made
// with. Created readable by its owner only, before anything is written into it.
bool write_demo_settings(const QString& path) {
  QFile f(path);
  // NewOnly makes the opening fail when the file is already there, so nothing is overwritten.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
    return false;
  const QByteArray text = QString("[login]\npass_start=%1\n").arg(kDemoPassStart).toUtf8();
  // The length and the flush are both checked, so that a full disk shows up here as a failure.
  return f.write(text) == text.size() && f.flush();
}

// orx.ini for a start in the demo folder: local tables in the folder orx.ini is in, named so
// that a copy of the folder uses its own tables, not the original's.
bool write_demo_orx_ini(const QString& dir) {
  QFile f(QDir(dir).filePath("orx.ini"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  // The first line is the data folder; locate_data takes "." from the folder orx.ini lies in.
  const QByteArray text = QByteArray(".\n.f.\n");
  return f.write(text) == text.size() && f.flush();
}

// Work folders of demo runs whose process has ended (killed halfway).
void remove_abandoned_work(const QString& parent, const QString& prefix) {
  // Hidden entries must be asked for, since the work folders' names begin with a dot.
  const QStringList left =
      QDir(parent).entryList({prefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : left) {
    bool number = false;
    // The process number is what stands between the prefix and the next hyphen: 4711 in
    // .demo.demo-4711-ab12. A folder without a positive number there is left alone.
    const qint64 pid = name.mid(prefix.size()).section('-', 0, 0).toLongLong(&number);
    if (!number || pid <= 0) continue;
#ifdef Q_OS_UNIX
    // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH, no such
    // process, lets the folder be removed; a refusal for lack of rights means that it is running.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // still running, or not ours
#else
    continue;
#endif
    QDir(QDir(parent).filePath(name)).removeRecursively();
  }
}

// The finished demo from work into target: the whole folder when target is new, else its files,
// the database last. An orx.ini already in target is the installation's own choice and stays.
QString move_into_place(const QString& work, const QString& target) {
  // A single rename, so a new target appears with all its files or not at all.
  if (!QFileInfo::exists(target)) {
    if (!QDir().rename(work, target)) return "cannot move the finished demo into place";
    return {};
  }
  QStringList files{kDemoSettingsFile};
  if (!QFileInfo::exists(QDir(target).filePath("orx.ini"))) files << "orx.ini";
  files << "orxdb.db";
  // QFile::rename does not replace an existing file, so one that has turned up in the target since
  // the checks ends the move with an error.
  for (const QString& f : files)
    if (!QFile::rename(QDir(work).filePath(f), QDir(target).filePath(f)))
      return QString("cannot move %1 into place").arg(f);
  // Takes away the work folder along with an orx.ini that was not moved.
  QDir(work).removeRecursively();
  return {};
}

bool set_error(QString* error, const QString& message) {
  // Returns false so that a failing check can store its message and leave in one statement.
  if (error) *error = message;
  return false;
}

}  // namespace

bool make_demo_clinic(const QString& dir, QString* error, const DemoProgress& progress) {
  return make_demo_clinic(dir, QDate::currentDate(), error, progress);
}

bool make_demo_clinic(const QString& dir, const QDate& today, QString* error,
                      const DemoProgress& progress) {
  // The checks from here to the settings file only look, so a refused call has changed nothing on
  // disk.
  if (dir.trimmed().isEmpty()) return set_error(error, "No folder was given for the demo clinic.");
  if (!today.isValid()) return set_error(error, "The demo clinic needs a valid current day.");
  const QString shown = QDir::toNativeSeparators(dir);
  const QFileInfo info(dir);
  if (info.exists() && !info.isDir())
    return set_error(error, QString("%1 is not a folder.").arg(shown));
  // Made absolute and without a trailing slash; from "demo/" fileName() would otherwise give an
  // empty name for the work folder.
  const QString target = QDir(dir).absolutePath();
  const QString file = QDir(target).filePath("orxdb.db");
  if (QFileInfo::exists(file))
    return set_error(error, QString("%1 already holds a practice database (orxdb.db); the demo "
                                    "clinic is made only in a folder without one.")
                                .arg(shown));
  if (QFileInfo::exists(QDir(target).filePath(kDemoSettingsFile)))
    return set_error(error, QString("%1 already holds an installation settings file (%2); the "
                                    "demo clinic does not replace it.")
                                .arg(shown, kDemoSettingsFile));
  // The work folder goes next to the target, normally on the same file system, where moving is a
  // rename and not a copy.
  const QString parent = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(parent))
    return set_error(error,
                     QString("Cannot create the folder %1.").arg(QDir::toNativeSeparators(parent)));

  // The demo is built in a folder of its own beside the target and moved into place at the
  // end, so a run killed halfway leaves nothing in the target that blocks the next one. The
  // folder names its process, so that the next run clears what a killed one left.
  const QString prefix = QString(".%1.demo-").arg(QFileInfo(target).fileName());
  remove_abandoned_work(parent, prefix);
  const QString work =
      QDir(parent).filePath(prefix + QString("%1-%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
  if (!QDir().mkdir(work))
    return set_error(error,
                     QString("Cannot create the folder %1.").arg(QDir::toNativeSeparators(work)));

  // Holds the first error from here on. Each later step runs only while it is empty, so one
  // failure skips all the rest and leads to the clean-up at the end.
  QString why;
  {
    // The inner block closes the database before its file is moved. tx is declared after db and so
    // is destroyed first, while the database still exists.
    Database db;
    if (!db.open(work)) {
      why = db.last_error();
    } else {
      Transaction tx(db);
      DemoWriter writer(db, today);
      // The journal mode is changed after the commit because SQLite cannot leave write-ahead
      // logging within a transaction.
      if (!tx.ok())
        why = db.last_error();
      else if (!writer.write(progress))
        why = writer.error();
      else if (!tx.commit())
        why = db.last_error();
      // The whole clinic in the one file, so that moving the file moves all of it.
      if (why.isEmpty() && db.exec("PRAGMA journal_mode=DELETE") < 0) why = db.last_error();
    }
  }
  // progress may be empty, so it is tested before each call.
  if (why.isEmpty() && progress) progress("Writing the installation settings");
  if (why.isEmpty() && !write_demo_settings(QDir(work).filePath(kDemoSettingsFile)))
    why = QString("cannot write the installation settings file %1").arg(kDemoSettingsFile);
  if (why.isEmpty() && !write_demo_orx_ini(work)) why = "cannot write orx.ini";
  if (why.isEmpty() && progress) progress("Moving the demo clinic into place");
  if (why.isEmpty()) why = move_into_place(work, target);
  if (why.isEmpty()) return true;
  // Reached on failure only: the half-made clinic goes with its work folder.
  QDir(work).removeRecursively();
  return set_error(error, QString("Cannot make the demo clinic in %1: %2").arg(shown, why));
}

}  // namespace orx
