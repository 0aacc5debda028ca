#pragma once
// A small chiropractic practice to try the utility on: settings, providers, accounts, about
// 200 patients of every status with phones, and ICD-9 treatment-plan diagnoses with the GEM
// pairs and ICD-10 descriptions the conversion needs for them.
#include <QDate>
#include <QString>

namespace orx {

// Makes orxdb.db in dir (creating dir when missing), all in one transaction. The content is
// the same on every call apart from the dates that follow `today`: diagnoses that start in
// the future are dated after it. Refuses, without touching anything, when dir already holds
// orxdb.db; on any failure leaves no database behind. False with *error set (when given).
bool make_demo_clinic(const QString& dir, QString* error);
bool make_demo_clinic(const QString& dir, const QDate& today, QString* error);

}  // namespace orx
