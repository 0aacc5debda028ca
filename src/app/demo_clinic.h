#pragma once
// A small chiropractic practice to try the utility on: settings, providers, accounts, about
// 200 patients of every status with phones, and ICD-9 treatment-plan diagnoses with the GEM
// pairs and ICD-10 descriptions the conversion needs for them.
#include <QDate>
#include <QString>
#include <functional>

namespace orx {

// Stages of the work, for a progress line.
using DemoProgress = std::function<void(const QString& stage)>;

// Makes orxdb.db, the installation settings and orx.ini in dir (creating dir when missing). The
// content is the same on every call apart from the dates that follow `today`: diagnoses that
// start in the future are dated after it. The demo is built beside dir and moved into it at the
// end, so a failed or killed run leaves no database in dir. Refuses, without touching anything,
// when dir already holds orxdb.db or the settings file. False with *error set (when given).
bool make_demo_clinic(const QString& dir, QString* error, const DemoProgress& progress = {});
bool make_demo_clinic(const QString& dir, const QDate& today, QString* error,
                      const DemoProgress& progress = {});

}  // namespace orx
