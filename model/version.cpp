/*
 * Parses version texts and builds the firmware and hardware version lists and the range text that
 * the offline choices and messages show.
 */
#include "model/version.h"

#include <cctype>

namespace krv {

bool ParseVersion(const std::string& text, Version& v) {
  // Only one digit, a dot and one digit pass, so "1.10" or "v1.7" is refused.
  if (text.size() != 3 || !std::isdigit(static_cast<unsigned char>(text[0])) || text[1] != '.' ||
      !std::isdigit(static_cast<unsigned char>(text[2])))
    return false;
  v = Version{text[0] - '0', text[2] - '0'};
  return true;
}

std::vector<std::string> FirmwareVersionTexts() {
  std::vector<std::string> texts;
  // Only the minor number steps: 1.0 to 1.8 gives nine texts.
  for (int minor = kFirstFirmware.minor; minor <= kLatestFirmware.minor; ++minor)
    texts.push_back(Version{kFirstFirmware.major, minor}.Text());
  return texts;
}

std::string FirmwareRangeText() {
  return kFirstFirmware.Text() + " to " + kLatestFirmware.Text();
}

std::vector<std::string> HardwareVersionTexts() {
  return {"1.0", "1.1", "1.2", "2.0"};
}

}  // namespace krv
