#pragma once
// The patient a screen of the suite has open, with the patient's family members.
#include <QString>
#include <QVariant>
#include <QVector>

namespace orx {

class Session;

class patient_info {
 public:
  struct FamilyMember {
    QString display_name;  // format_display_name of the member
    qint64 patient_id = 0;
    QString first_name;
    QString last_name;
    bool selected = false;
  };

  qint64 patient_id = 0;
  qint64 parent_id = 0;  // head of the family; 0 when the patient has none
  QString patient_name_fl;
  QString patient_name_lf;
  bool call_family = false;
  qint64 pat_ins_id = 0;
  QVector<FamilyMember> aFamily;

  // Loads the patient's names and family; 0 only clears patient_id. A missing patient is
  // "Unknown" in both names.
  void init_patient(const Session& session, qint64 id);

  // The name to show under the session's g_signin_name (the format argument is not consulted):
  // 0 or 1 "Ann Smith", 2 "Ann", 3 "Ann S", 4 "A Smith", anything else "Patient". The preferred
  // name is the nickname when it has one. A null name part that the format uses gives one blank.
  static QString format_display_name(const Session& session, const QVariant& format,
                                     const QVariant& nickname, const QVariant& first_name,
                                     const QVariant& last_name);
};

}  // namespace orx
