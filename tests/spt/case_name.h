#pragma once
// Readable names for parameterised cases, from their description.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name + "_" + std::to_string(info.index);
}
