/*
 * Holds the version and help texts and turns the argument list into one CommandLine. A loop reads
 * the words from left to right and stops at the first error; after it, the command is checked
 * against the known names and against the arguments and options it takes. Nothing is opened or run
 * here, so a caller has to look at error before it uses the other fields.
 */
#include "app/cli.h"

namespace orx {

QString program_version() { return QStringLiteral(ORX_VERSION); }

QString version_text() { return "orx-icd10 " + program_version() + "\n"; }

QString usage_text() {
  return "usage: orx-icd10 [--data DIR] [--settings FILE] [command]\n"
         "       orx-icd10 -h | --help | --version\n"
         "commands:\n"
         "  (none)                    run the conversion utility\n"
         "  prepare                   prepare the conversion and print its outcome\n"
         "  import-gem FILE [--dotted]    load a CMS GEM file: ICD-9 to ICD-10 into icdgem,\n"
         "                            ICD-10 to ICD-9 into icdgem_backward\n"
         "  import-icd10 FILE [--dotted]  load a CMS ICD-10 order or codes file into icd10_import\n"
         "  import-conversion FILE    load NCHS's ICD-10-CM Conversion Table (.xlsx or .csv)\n"
         "                            into icd10_conversion\n"
         "  audit-codes [--csv FILE]  list the ICD-10 codes in use that are not current with the\n"
         "                            code set loaded (reads only; exit status 1 when any)\n"
         "  demo DIR                  make a demo clinic in DIR\n"
         "  report [--csv FILE]       list the work list's conversions and totals (reads only);\n"
         "                            --csv writes the rows to FILE as CSV\n"
         "  schedule --provider ID --date YYYY-MM-DD [--leave-out AP_ID] [--csv]\n"
         "                            print a provider's day grid\n"
         "  revalidate [--provider ID] [--from DATE] [--to DATE] [--report FILE.pdf] [--csv]\n"
         "                            list booked appointments outside the hours\n"
         "  appointments [--patient ID]  a patient's appointment ledger, after the login\n"
         "  import-legacy FOLDER      read the clinic's xBase tables (orxdb.dbc and its .dbf\n"
         "                            files) into an empty practice database\n"
         "  matches CODE [--csv]      the ICD-10 codes the picker offers for an ICD-9 code, in\n"
         "                            its order, with how each was found (reads only)\n"
         "  migrate-to-server [--cut-to-width]  copy the data folder's orxdb.db to the empty\n"
         "                            orxdb of the server that orx.ini names; texts wider than\n"
         "                            the server's columns are refused, or cut and listed\n";
}

CommandLine parse_command_line(const QStringList& arguments) {
  CommandLine cl;
  // Starts at 1 because the first entry is the program's own name.
  for (int i = 1; i < arguments.size(); ++i) {
    // Depends on the command having been read already: in "matches CODE --csv" the --csv lands in
    // args as a plain flag, while a --csv before the command takes the next word as its file.
    // After such a command even -h is passed on; only --data and --settings are still read here.
    const QString& a = arguments[i];
    // These two read their own options.
    if ((cl.command == "schedule" || cl.command == "revalidate" || cl.command == "matches") &&
        a != "--data" && a != "--settings") {
      cl.args << a;
      continue;
    }
    // Takes the following word as the option's value and moves i past it, so the loop does not
    // read it again. The word is not examined: "--data --csv" makes "--csv" the folder.
    auto value = [&](QString& into) {
      if (i + 1 >= arguments.size()) {
        cl.error = a + " needs a value";
        return;
      }
      into = arguments[++i];
    };
    if (a == "--data")
      value(cl.data_dir);
    else if (a == "--settings")
      value(cl.settings_file);
    else if (a == "--dotted")
      cl.dotted = true;
    else if (a == "--cut-to-width")
      cl.cut_to_width = true;
    else if (a == "--csv")
      value(cl.csv_file);
    else if (a == "--patient") {
      QString id;
      value(id);
      bool number = false;
      cl.patient_id = id.toLongLong(&number);
      // A missing value has set its own error, which must not be overwritten. Zero is refused
      // because patient_id 0 stands for no patient given; "12x" fails as a number, and so does a
      // value too large for 64 bits.
      if (cl.error.isEmpty() && (!number || cl.patient_id <= 0))
        cl.error = "--patient needs a patient number";
    } else if (a == "-h" || a == "--help")
      cl.command = "help";
    else if (a == "--version")
      cl.command = "version";
    else if (a.startsWith("--"))
      cl.error = "unknown option " + a;
    else if (cl.command.isEmpty())
      cl.command = a;
    else
      cl.args << a;
    // Stops at once, so a later word cannot replace the first error's text.
    if (!cl.error.isEmpty()) return cl;
  }
  // The empty name belongs here: it is a line without a command, which runs the utility. A new
  // command needs an entry here and, where its arguments are to be counted, one in the checks
  // below.
  static const QStringList known = {"",
                                    "help",
                                    "version",
                                    "prepare",
                                    "import-gem",
                                    "import-icd10",
                                    "demo",
                                    "report",
                                    "schedule",
                                    "revalidate",
                                    "appointments",
                                    "migrate-to-server",
                                    "import-conversion",
                                    "audit-codes",
                                    "import-legacy",
                                    "matches"};
  // One chain, so at most one error is reported, and an unknown name comes before any complaint
  // about its arguments. The option checks look at the fields the loop filled: "prepare --csv
  // x.csv" is refused here, while "schedule --csv" passes, its flag being in args and csv_file
  // still empty.
  if (!known.contains(cl.command))
    cl.error = "unknown command " + cl.command;
  else if ((cl.command == "import-gem" || cl.command == "import-icd10" ||
            cl.command == "import-conversion" || cl.command == "import-legacy" ||
            cl.command == "demo") &&
           cl.args.size() != 1)
    cl.error = cl.command + " needs exactly one file or folder";
  else if ((cl.command == "prepare" || cl.command == "report" || cl.command == "appointments" ||
            cl.command == "audit-codes" || cl.command == "migrate-to-server" ||
            cl.command.isEmpty()) &&
           !cl.args.isEmpty())
    cl.error = "unexpected argument " + cl.args.first();
  else if (!cl.csv_file.isEmpty() && cl.command != "report" && cl.command != "audit-codes")
    cl.error = "--csv is an option of report and audit-codes only";
  else if (cl.cut_to_width && cl.command != "migrate-to-server")
    cl.error = "--cut-to-width is an option of migrate-to-server only";
  else if (cl.patient_id != 0 && cl.command != "appointments")
    cl.error = "--patient is an option of appointments only";
  return cl;
}

}  // namespace orx
