// Names for the cases of a parameterised test: the case's own `name`, so that
// a test reads the same in every build and a failure says which row failed.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace kelvo::test {

// `name` as a test name may be spelled: letters, digits and '_' kept, every
// other byte '_'; never empty.
inline std::string TestNameOf(std::string_view name) {
  std::string out;
  for (const char c : name)
    out += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return out.empty() ? std::string("_") : out;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a `name`.
struct ByCaseName {
  template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
    return TestNameOf(info.param.name);
  }
};

} // namespace kelvo::test
