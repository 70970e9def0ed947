// The page's files, embedded in termsim from simulator/view/page/.
#pragma once

#include <string_view>

namespace sim::view {

std::string_view pageHtml();
std::string_view pageStyle();
std::string_view pageScript();

}  // namespace sim::view
