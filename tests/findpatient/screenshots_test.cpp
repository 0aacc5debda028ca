// Pictures of the find screen in each mode, for a person to look at: written to the folder
// named by ORX_SCREENSHOTS.
#include <QDir>

#include "classes/business/provider_array.h"
#include "classes/ui/screenshot.h"
#include "find_fixture.h"

namespace orx::test {
namespace {

TEST_F(FindScreen, ScreenshotsOfEveryMode) {
  const QString folder = qEnvironmentVariable("ORX_SCREENSHOTS");
  // Without a folder the test is skipped before it touches the clinic, so ordinary runs write no
  // pictures.
  if (folder.isEmpty()) GTEST_SKIP() << "ORX_SCREENSHOTS names no folder";
  ASSERT_TRUE(QDir().mkpath(folder));
  // Slot 1 holds the provider with id 1, which people with pro 1 refer to; pro 0 refers to no
  // provider set here.
  s.aProviders.dimension(2);
  s.aProviders.set(1, provider_array::kProId, 1);
  s.aProviders.set(1, provider_array::kProInitial, "DM");
  // Statuses 0 and 1 count as active. Dubois (2) and Smithers (3) are therefore absent from the
  // name modes, and "smi" stops at Ann Smith.
  const struct {
    const char *last, *first, *sin, *email, *phone;
    int status, pro;
  } people[] = {
      {"Anderson", "Grace", "A-1001", "grace.anderson@example.com", "(613) 555-0141", 1, 1},
      {"Bouchard", "Luc", "A-1002", "luc@example.ca", "555-0199", 1, 0},
      {"Chen", "Wei", "B-2001", "", "(819) 555-0102", 0, 1},
      {"Dubois", "Marie", "B-2002", "marie.dubois@example.fr", "555-0123", 2, 0},
      {"Smith", "Ann", "C-3001", "ann.smith@example.com", "(613) 555-0177", 1, 1},
      {"Smith", "John", "C-3002", "", "555-0110", 1, 0},
      {"Smithers", "Al", "C-3003", "al@example.org", "(343) 555-0166", 3, 1}};
  for (const auto& p : people)
    phone(
        patient(p.last, p.first, p.status, {{"sin", p.sin}, {"email", p.email}, {"pro_id", p.pro}}),
        p.phone);
  // The room needs its reader before open(), because the card button is hidden without one and the
  // last shot clicks it.
  s.oCurRoom.room_rfid = true;
  s.oCurRoom.rfid_type = "PK";
  auto f = open();
  const struct {
    int option;
    const char *typed, *file;
  } shots[] = {{find_patient::opt_last, "smi", "last"},
               {find_patient::opt_first, "ann", "first"},
               {find_patient::opt_phone, "555-01", "phone"},
               {find_patient::opt_misc, "b-2", "misc"},
               {find_patient::opt_id, "5", "id"},
               {find_patient::opt_email, "luc", "email"},
               {find_patient::opt_card, "", "card"}};
  for (const auto& shot : shots) {
    // Choosing a mode empties the search box, so each picture shows only its own text. For the
    // card mode the text is empty and no key is sent.
    click(option_button(f, shot.option));
    type(*f, shot.typed);
    const QString file = folder + QString("/find_patient_%1.png").arg(shot.file);
    EXPECT_TRUE(save_screenshot(*f, file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace orx::test
