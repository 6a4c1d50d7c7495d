#pragma once
// The name generator of value-parameterised suites whose cases carry a
// `name`: the test is listed as Suite/Test/<name>, the same in every build.
#include <string>

namespace tarnwell::test {

struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace tarnwell::test
