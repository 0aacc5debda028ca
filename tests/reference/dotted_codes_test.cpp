/*
 * Runs tables of plain codes through the two dotting functions; blanks around a code are dropped,
 * a code already dotted stays as it is and an empty one stays empty.
 */
#include "classes/reference/dotted_codes.h"

#include <gtest/gtest.h>

using namespace orx;

// An E code's category has four characters, others three: E9350 gives E935.0, while E935 and V72
// end with the category and get no dot.
TEST(DottedCodes, Icd9PutsTheDotAfterTheCategory) {
  const std::pair<const char*, const char*> cases[] = {
      {"7242", "724.2"}, {"72210", "722.10"}, {"V7242", "V72.42"},
      {"V724", "V72.4"}, {"E9350", "E935.0"}, {"E935", "E935"},
      {"E849", "E849"},  {"7840 ", "784.0"},  {"042", "042"},
      {"V72", "V72"},    {" 7242", "724.2"},  {"724.2", "724.2"},
      {"", ""},
  };
  for (const auto& [code, dotted] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(dotted_icd9(code), dotted);
  }
}

TEST(DottedCodes, Icd10PutsTheDotAfterThreeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"M545", "M54.5"},    {"S134XXA", "S13.4XXA"}, {"R51", "R51"}, {"M79609", "M79.609"},
      {"M545   ", "M54.5"}, {"M54.5", "M54.5"},      {"", ""},
  };
  for (const auto& [code, dotted] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(dotted_icd10(code), dotted);
  }
}
