#pragma once
// The fixed content of the demo clinic: its diagnosis codes with their GEM pairs and ICD-10
// descriptions, its providers, accounts and user groups, and the name and address lists the
// patients are drawn from.
#include <QList>
#include <QString>

namespace orx {

// An ICD-9 code of the clinic's diagnosis list, with its CMS title. `weight` is how often the
// practice uses it relative to the other codes; 0 for codes no longer chosen (inactive ones).
struct DemoDiagnosis {
  QString code;
  QString title;
  bool inactive = false;
  int weight = 0;
};

// One pair of the ICD-9 to ICD-10 mapping, with its five GEM flag digits.
struct DemoGemPair {
  QString icd9;
  QString icd10;
  QString flags;
};

// A row of the ICD-10 code list: billable codes and the header codes above them.
struct DemoIcd10 {
  QString code;
  QString desc;
  bool valid = true;  // false for a category header, as the order file flags it
};

struct DemoProvider {
  QString pro_name;
  QString pro_short;
  QString pro_initial;
  int page_colour = 0;  // red + 256 * green + 65536 * blue
  bool inactive = false;
  QString pin_code;
  int disc_id = 0;
  QString license_no;
};

struct DemoGroup {
  int group_id = 0;
  bool read_only = false;
  bool self_only = false;
  QString date_range;
  bool can_modify = false;
  bool can_schedule = false;
  bool see_financial = false;
  bool see_transledger = false;
  bool all_disciplines = false;
};

// An account. `provider` is the 1-based position in demo_providers() of the account's
// provider entry, 0 for none. `user_pass` is the stored password check value written as is.
struct DemoUser {
  QString user_code;
  QString user_pass;
  QString user_name;
  QString user_initials;
  int group_id = 0;
  bool is_security = false;
  int provider = 0;
};

struct DemoTown {
  QString town;
  QString prov;
  QString post_prefixes;  // forward sortation areas, separated by blanks
  QString area_codes;     // separated by blanks
  int weight = 0;         // share of the patients living there
};

struct DemoFirstName {
  QString name;
  QString nickname;  // the name the person is often called by; empty when none
  bool female = false;
};

const QList<DemoDiagnosis>& demo_diagnoses();
const QList<DemoGemPair>& demo_gem_pairs();
const QList<DemoGemPair>& demo_backward_gem_pairs();
const QList<DemoIcd10>& demo_icd10_codes();
const QList<DemoProvider>& demo_providers();
const QList<DemoGroup>& demo_groups();
const QList<DemoUser>& demo_users();
const QList<DemoTown>& demo_towns();
const QList<DemoFirstName>& demo_first_names();
const QList<QString>& demo_last_names();
const QList<QString>& demo_streets();

// The clinic's own settings.
inline constexpr const char* kDemoClinicName = "Riverside Chiropractic";
inline constexpr const char* kDemoCountry = "Canada";
inline constexpr const char* kDemoPhoneMask = "(999) 999-9999";

// The demo's login: the account kDemoLoginAccount logs in with kDemoPassword. Its stored value
// is made with the password starting value kDemoPassStart, which the demo writes, readable by
// its owner only, to the installation settings file kDemoSettingsFile in the demo's folder.
inline constexpr const char* kDemoLoginAccount = "FRONT";
inline constexpr const char* kDemoPassword = "riverside";
inline constexpr int kDemoPassStart = 5183;
inline constexpr const char* kDemoSettingsFile = "orx-settings.ini";

}  // namespace orx
