/*
 * Supplies the demo clinic's fixed tables, each behind a function that returns a reference to one
 * list built on its first call and shared by later callers. The tables depend on each other by
 * plain text and by position. Diagnosis codes lead through the forward and backward GEM pairs to
 * the ICD-10 descriptions, accounts name their group by number and their provider by place in the
 * list. Nothing here checks those links, so a changed code or a moved row has to be followed
 * through the other tables by hand. One value is computed: the front desk's stored password.
 */
#include "app/demo_facts.h"

#include "classes/util/cvtcomp.h"

namespace orx {

// Codes are written without the decimal point, so 724.2 is "7242", and the GEM pairs must spell
// them the same way to match. The weights are relative and need not reach 100: they add up to 114,
// which makes Lumbago about 20 in 114, or 17.5 percent. Each code with a weight above 0 has at
// least one forward GEM pair, while the two inactive codes have none; a new active code needs its
// pairs and their descriptions added too.
const QList<DemoDiagnosis>& demo_diagnoses() {
  // The ICD-9 codes a chiropractor bills most, titles as CMS gives them (version 31).
  static const QList<DemoDiagnosis> list = {
      {"7242", "Lumbago", false, 20},
      {"7231", "Cervicalgia", false, 18},
      {"7391", "Nonallopathic lesions, cervical region", false, 12},
      {"7393", "Nonallopathic lesions, lumbar region", false, 12},
      {"7392", "Nonallopathic lesions, thoracic region", false, 8},
      {"7241", "Pain in thoracic spine", false, 8},
      {"8470", "Sprain of neck", false, 6},
      {"7243", "Sciatica", false, 6},
      {"7840", "Headache", false, 6},
      {"8460", "Sprain of lumbosacral (joint) (ligament)", false, 5},
      {"72210", "Displacement of lumbar intervertebral disc without myelopathy", false, 4},
      {"7244", "Thoracic or lumbosacral neuritis or radiculitis, unspecified", false, 3},
      {"7295", "Pain in limb", false, 3},
      {"3540", "Carpal tunnel syndrome", false, 2},
      {"7389", "Acquired deformity of unspecified site", false, 1},
      // Codes the clinic stopped using; they remain on old, ended plans.
      {"7213", "Lumbosacral spondylosis without myelopathy", true, 0},
      {"7220", "Displacement of cervical intervertebral disc without myelopathy", true, 0},
  };
  // The list is a function-local static, so the reference stays valid after the return and callers
  // share one object without copying it. The language also guarantees that it is built once, even
  // when two threads make the first call together.
  return list;
}

// One ICD-9 code may have several rows, one for each candidate target: 7242 has a single row to
// M545, while 7244 has four, M5414 to M5417. The two rows at the end match by containment in
// opposite directions: 470 is found inside 8470, and V7242 has 7242 inside it. Their ICD-10
// targets need descriptions like the others.
const QList<DemoGemPair>& demo_gem_pairs() {
  // The FY2018 ICD-9 -> ICD-10 GEM rows of the codes in use, the last GEM CMS published (FY2013
  // and FY2016 give the same rows for these codes).
  static const QList<DemoGemPair> list = {
      {"7242", "M545", "00000"},
      {"7241", "M546", "00000"},
      {"7231", "M542", "00000"},
      {"8470", "S134XXA", "10000"},
      {"8470", "S138XXA", "10000"},
      {"8460", "S338XXA", "10000"},
      {"72210", "M5126", "10000"},
      {"72210", "M5127", "10000"},
      {"7243", "M5430", "10000"},
      {"7244", "M5414", "10000"},
      {"7244", "M5415", "10000"},
      {"7244", "M5416", "10000"},
      {"7244", "M5417", "10000"},
      {"7295", "M79609", "10000"},
      {"7840", "G441", "10000"},
      {"7840", "R51", "10000"},
      {"3540", "G5600", "10000"},
      {"7389", "M959", "10000"},
      {"7391", "M9901", "10000"},
      {"7392", "M9902", "10000"},
      {"7393", "M9903", "10000"},
      // Rows whose ICD-9 code contains a code in use: the containment match offers them too.
      {"470", "J342", "00000"},
      {"V7242", "Z3201", "00000"},
  };
  // The targets are kept as the GEM gives them, even where the newer code list has made one a
  // header. M545 and R51 are such cases, and their billable successors appear only in
  // demo_icd10_codes().
  return list;
}

// The fields keep the order of the forward list, ICD-9 first, although these rows come from the
// ICD-10 to ICD-9 direction. Both lists can therefore be read by the same code.
const QList<DemoGemPair>& demo_backward_gem_pairs() {
  // The FY2018 ICD-10 -> ICD-9 GEM rows naming codes in use that the forward rows leave out:
  // right, left and bilateral carpal tunnel, sciatica by side and with lumbago, the neck strain.
  static const QList<DemoGemPair> list = {
      {"3540", "G5601", "10000"}, {"3540", "G5602", "10000"}, {"3540", "G5603", "10000"},
      {"7243", "M5431", "10000"}, {"7243", "M5432", "10000"}, {"7243", "M5440", "10000"},
      {"7243", "M5441", "10000"}, {"7243", "M5442", "10000"}, {"8470", "S161XXA", "10000"},
  };
  // No pair here repeats a forward one, so the two lists can be joined without duplicates.
  // Together they give 3540 four targets, G5600 to G5603, and 7243 six: M5430 from the forward
  // rows and five from these.
  return list;
}

// A row that leaves out the third value gets valid = true from the member's default, so a header
// must say false explicitly or it would pass as billable. For the old target M545 the list holds
// the header itself and the billable M5450, M5451 and M5459 below it; R51 likewise has R510 and
// R519.
const QList<DemoIcd10>& demo_icd10_codes() {
  // FY2026 long descriptions of the GEM targets above, of their header codes and of the billable
  // codes below the targets that have since become headers (M545 in FY2022, R51 in FY2021),
  // with the order file's flag for a header. S138XXA is
  // left out on purpose: the preparation then describes it by its header S138, as it does
  // for any target an outdated code list lacks.
  static const QList<DemoIcd10> list = {
      {"J34", "Other and unspecified disorders of nose and nasal sinuses", false},
      {"J342", "Deviated nasal septum"},
      {"Z320", "Encounter for pregnancy test", false},
      {"Z3201", "Encounter for pregnancy test, result positive"},
      {"G44", "Other headache syndromes", false},
      {"G441", "Vascular headache, not elsewhere classified"},
      {"G56", "Mononeuropathies of upper limb", false},
      {"G560", "Carpal tunnel syndrome", false},
      {"G5600", "Carpal tunnel syndrome, unspecified upper limb"},
      {"G5601", "Carpal tunnel syndrome, right upper limb"},
      {"G5602", "Carpal tunnel syndrome, left upper limb"},
      {"G5603", "Carpal tunnel syndrome, bilateral upper limbs"},
      {"M51", "Thoracic, thoracolumbar, and lumbosacral intervertebral disc disorders", false},
      {"M512", "Other thoracic, thoracolumbar and lumbosacral intervertebral disc displacement",
       false},
      {"M5126", "Other intervertebral disc displacement, lumbar region"},
      {"M5127", "Other intervertebral disc displacement, lumbosacral region"},
      {"M54", "Dorsalgia", false},
      {"M541", "Radiculopathy", false},
      {"M5414", "Radiculopathy, thoracic region"},
      {"M5415", "Radiculopathy, thoracolumbar region"},
      {"M5416", "Radiculopathy, lumbar region"},
      {"M5417", "Radiculopathy, lumbosacral region"},
      {"M542", "Cervicalgia"},
      {"M543", "Sciatica", false},
      {"M5430", "Sciatica, unspecified side"},
      {"M5431", "Sciatica, right side"},
      {"M5432", "Sciatica, left side"},
      {"M544", "Lumbago with sciatica", false},
      {"M5440", "Lumbago with sciatica, unspecified side"},
      {"M5441", "Lumbago with sciatica, right side"},
      {"M5442", "Lumbago with sciatica, left side"},
      {"M545", "Low back pain", false},
      {"M5450", "Low back pain, unspecified"},
      {"M5451", "Vertebrogenic low back pain"},
      {"M5459", "Other low back pain"},
      {"M546", "Pain in thoracic spine"},
      {"M79", "Other and unspecified soft tissue disorders, not elsewhere classified", false},
      {"M796", "Pain in limb, hand, foot, fingers and toes", false},
      {"M7960", "Pain in limb, unspecified", false},
      {"M79609", "Pain in unspecified limb"},
      {"M95", "Other acquired deformities of musculoskeletal system and connective tissue", false},
      {"M959", "Acquired deformity of musculoskeletal system, unspecified"},
      {"M99", "Biomechanical lesions, not elsewhere classified", false},
      {"M990", "Segmental and somatic dysfunction", false},
      {"M9901", "Segmental and somatic dysfunction of cervical region"},
      {"M9902", "Segmental and somatic dysfunction of thoracic region"},
      {"M9903", "Segmental and somatic dysfunction of lumbar region"},
      {"R51", "Headache", false},
      {"R510", "Headache with orthostatic component, not elsewhere classified"},
      {"R519", "Headache, unspecified"},
      {"S13", "Dislocation and sprain of joints and ligaments at neck level", false},
      {"S134", "Sprain of ligaments of cervical spine", false},
      {"S134XXA", "Sprain of ligaments of cervical spine, initial encounter"},
      {"S134XXD", "Sprain of ligaments of cervical spine, subsequent encounter"},
      {"S134XXS", "Sprain of ligaments of cervical spine, sequela"},
      {"S138", "Sprain of joints and ligaments of other parts of neck", false},
      {"S33", "Dislocation and sprain of joints and ligaments of lumbar spine and pelvis", false},
      {"S338", "Sprain of other parts of lumbar spine and pelvis", false},
      {"S338XXA", "Sprain of other parts of lumbar spine and pelvis, initial encounter"},
      {"S16", "Injury of muscle, fascia and tendon at neck level", false},
      {"S161", "Strain of muscle, fascia and tendon at neck level", false},
      {"S161XXA", "Strain of muscle, fascia and tendon at neck level, initial encounter"},
      {"S161XXD", "Strain of muscle, fascia and tendon at neck level, subsequent encounter"},
      {"S161XXS", "Strain of muscle, fascia and tendon at neck level, sequela"},
  };
  // Apart from S138XXA, each target in both pair lists has a row here. The S138 header row must
  // stay, because the description of that target falls back on it.
  return list;
}

// Order matters here: an account's provider number is a 1-based position in this list, so EMARSH
// with 1 is Dr. Marsh. The demo schedule also works by position, taking the first three ids it is
// given and treating the third as the massage therapist. The inactive provider therefore stands
// last, beyond those three.
const QList<DemoProvider>& demo_providers() {
  // Discipline 1 is chiropractic, 2 massage therapy.
  static const QList<DemoProvider> list = {
      {"Dr. Ellen Marsh", "Dr. Marsh", "EM", 200 + 256 * 225 + 65536 * 255, false, "4172", 1,
       "CCO-04417"},
      {"Dr. Rajiv Patel", "Dr. Patel", "RP", 210 + 256 * 255 + 65536 * 210, false, "5830", 1,
       "CCO-06283"},
      {"Karen Lindqvist, RMT", "K. Lindqvist", "KL", 255 + 256 * 230 + 65536 * 200, false, "2261",
       2, "CMTO-U4471"},
      {"Dr. Alan Brooks", "Dr. Brooks", "AB", 230 + 256 * 230 + 65536 * 230, true, "9047", 1,
       "CCO-01152"},
  };
  // The page colours pack red into the lowest byte, then green, then blue. The first row has red
  // 200, green 225 and blue 255, which gives 200 + 57600 + 16711680 = 16769480. Each part must
  // stay within 0 to 255, or it would spill into the next one.
  return list;
}

// The group numbers are written out because demo_users() refers to them. The values fill the
// struct by position, and with this many booleans in a row two swapped flags would still compile,
// so check them against the field order of DemoGroup.
const QList<DemoGroup>& demo_groups() {
  // 1 support, 2 administrators, 3 front desk.
  static const QList<DemoGroup> list = {
      {1, false, false, "A", true, true, true, true, true},
      {2, false, false, "A", true, true, true, true, true},
      {3, false, false, "D", true, true, false, false, true},
  };
  // Groups 1 and 2 have the same rights. Group 3 can modify and schedule across all disciplines
  // but sees neither the financial data nor the transledger.
  return list;
}

namespace {

// A stored password value as the suite's user maintenance makes them: the three check
// characters at positions 1, 3 and 5; the characters at 2 and 4 are never examined.
QString demo_password_value(const QString& password) {
  // The checks depend on the starting value as well as the password, so the settings file must
  // carry the same kDemoPassStart or the stored value would not fit the login. At least three
  // characters are expected back. Checks of "XYZ" would be stored as "XRYCZ", with R and C as mere
  // fillers.
  const QString checks = cvtcomp_checks(password, kDemoPassStart);
  return QString(checks[0]) + 'R' + checks[1] + 'C' + checks[2];
}

}  // namespace

// The stored password is worked out when the list is first built, so a change to kDemoPassword or
// kDemoPassStart carries through by itself. The second place matters as well as the first: the
// schedule records the second user id it is given as the one who entered the appointments, and
// falls back on the first when there is no second.
const QList<DemoUser>& demo_users() {
  // The support account must come first: it is user 1. Only the front desk has a password.
  static const QList<DemoUser> list = {
      {"SUPPORT", "", "Orvex Support", "SUP", 1, true, 0},
      {"EMARSH", "", "Ellen Marsh", "EM", 2, true, 1},
      {kDemoLoginAccount, demo_password_value(kDemoPassword), "Dana Whitfield", "DW", 3, false, 0},
  };
  // A provider number of 0 means that the account has no provider entry, as for support and the
  // front desk. The positions count from 1, so code that indexes demo_providers() has to subtract
  // 1.
  return list;
}

// The weights add up to exactly 100 and so read as percentages: of 200 patients, about 80 would
// live in Kitchener and about 4 in Calgary. Keep the sum at 100 when adding a town if they are to
// stay readable that way.
const QList<DemoTown>& demo_towns() {
  // Prefixes and area codes are lists packed into one string, separated by single blanks. A town
  // may have just one of each, as Elmira does with "N3B" and "519", so a reader must cope with a
  // string that has no blank.
  static const QList<DemoTown> list = {
      {"Kitchener", "ON", "N2G N2H N2M N2E N2P", "519 226 548", 40},
      {"Waterloo", "ON", "N2J N2K N2L N2T N2V", "519 226", 30},
      {"Cambridge", "ON", "N1R N1S N3C N3H", "519 226", 15},
      {"Guelph", "ON", "N1E N1G N1H N1K", "519 226", 8},
      {"Elmira", "ON", "N3B", "519", 5},
      {"Calgary", "AB", "T2N T3A", "403 587", 2},
  };
  return list;
}

// The list has 36 female names followed by 36 male ones, so an even draw over all of it gives
// about half of each. Adding names on one side only would shift that balance.
const QList<DemoFirstName>& demo_first_names() {
  // An empty nickname means that the person goes by the full name. Both kinds occur for both
  // sexes, so patients with and without a nickname can turn up.
  static const QList<DemoFirstName> list = {
      {"Margaret", "Peggy", true},  {"Elizabeth", "Liz", true},  {"Jennifer", "Jen", true},
      {"Patricia", "Pat", true},    {"Katherine", "Kate", true}, {"Susan", "Sue", true},
      {"Samantha", "Sam", true},    {"Deborah", "Deb", true},    {"Mary", "", true},
      {"Linda", "", true},          {"Barbara", "", true},       {"Karen", "", true},
      {"Nancy", "", true},          {"Sandra", "", true},        {"Michelle", "", true},
      {"Amanda", "", true},         {"Melissa", "", true},       {"Stephanie", "", true},
      {"Nicole", "", true},         {"Emily", "", true},         {"Sarah", "", true},
      {"Jessica", "", true},        {"Megan", "", true},         {"Olivia", "", true},
      {"Chloe", "", true},          {"Sophie", "", true},        {"Isabelle", "", true},
      {"Chantal", "", true},        {"Nathalie", "", true},      {"Priya", "", true},
      {"Anjali", "", true},         {"Mei", "", true},           {"Fatima", "", true},
      {"Ingrid", "", true},         {"Heather", "", true},       {"Brenda", "", true},
      {"Robert", "Bob", false},     {"William", "Bill", false},  {"James", "Jim", false},
      {"Michael", "Mike", false},   {"Richard", "Rick", false},  {"Christopher", "Chris", false},
      {"Alexander", "Alex", false}, {"Thomas", "Tom", false},    {"Daniel", "Dan", false},
      {"Joseph", "Joe", false},     {"David", "", false},        {"John", "", false},
      {"Paul", "", false},          {"Mark", "", false},         {"Brian", "", false},
      {"Kevin", "", false},         {"Jason", "", false},        {"Ryan", "", false},
      {"Matthew", "Matt", false},   {"Andrew", "Andy", false},   {"Gregory", "Greg", false},
      {"Eric", "", false},          {"Scott", "", false},        {"Tyler", "", false},
      {"Ethan", "", false},         {"Liam", "", false},         {"Noah", "", false},
      {"Marc", "", false},          {"Luc", "", false},          {"Pierre", "", false},
      {"Arjun", "", false},         {"Wei", "", false},          {"Omar", "", false},
      {"Hans", "", false},          {"Gordon", "", false},       {"Wayne", "", false},
  };
  return list;
}

// With 84 surnames and 72 first names there are 6048 combinations, far more than the patients
// need, yet two patients can still draw the same full name. A name must not serve as a key.
const QList<QString>& demo_last_names() {
  // Some entries hold an apostrophe, a blank or a hyphen, such as O'Brien, Van Dyk and Martin-Lee.
  // Code that puts them into SQL text must bind or escape them, and code that splits a full name
  // at blanks would cut Van Dyk in two.
  static const QList<QString> list = {
      "Smith",     "Brown",    "Tremblay", "Martin",     "Roy",       "Wilson",    "MacDonald",
      "Gagnon",    "Johnson",  "Taylor",   "Campbell",   "Anderson",  "Leblanc",   "Lee",
      "Wong",      "Chen",     "Li",       "Patel",      "Singh",     "Sharma",    "White",
      "Thompson",  "Clark",    "Walker",   "Young",      "Scott",     "Mitchell",  "Stewart",
      "Fraser",    "Morrison", "Reid",     "Murray",     "Ross",      "Bauer",     "Schmidt",
      "Weber",     "Fischer",  "Becker",   "Hoffmann",   "Schneider", "Kowalski",  "Nowak",
      "Rossi",     "Ferrari",  "Russo",    "Costa",      "Silva",     "Pereira",   "Santos",
      "Nguyen",    "Tran",     "Kim",      "Park",       "Ahmed",     "Khan",      "Hassan",
      "O'Brien",   "O'Connor", "Murphy",   "Kelly",      "Sullivan",  "Doyle",     "Bergeron",
      "Pelletier", "Cote",     "Bouchard", "Gauthier",   "Morin",     "Lavoie",    "Fortin",
      "Hughes",    "Graham",   "Hamilton", "Henderson",  "Sinclair",  "Van Dyk",   "De Jong",
      "Janssen",   "Hiebert",  "Friesen",  "Martin-Lee", "Dyck",      "Brubacher", "Shantz",
  };
  return list;
}

// The entries are street names alone, without a house number or a town, so whoever builds an
// address has to supply both. Nothing here ties a street to one of the towns.
const QList<QString>& demo_streets() {
  static const QList<QString> list = {
      "King Street West",  "Weber Street North",   "Erb Street West",     "Victoria Street South",
      "Columbia Street",   "Fischer-Hallman Road", "Ottawa Street South", "Highland Road East",
      "University Avenue", "Lancaster Street",     "Queen Street South",  "Belmont Avenue",
      "Westmount Road",    "Glasgow Street",       "Park Street",         "Margaret Avenue",
      "Frederick Street",  "Courtland Avenue",     "Bridgeport Road",     "Water Street North",
      "Hespeler Road",     "Gordon Street",        "Church Street",       "Arthur Street North",
  };
  return list;
}

}  // namespace orx
