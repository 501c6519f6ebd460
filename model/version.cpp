#include "model/version.h"

#include <cctype>

namespace krv {

bool ParseVersion(const std::string& text, Version& v) {
  if (text.size() != 3 || !std::isdigit(static_cast<unsigned char>(text[0])) || text[1] != '.' ||
      !std::isdigit(static_cast<unsigned char>(text[2])))
    return false;
  v = Version{text[0] - '0', text[2] - '0'};
  return true;
}

}  // namespace krv
