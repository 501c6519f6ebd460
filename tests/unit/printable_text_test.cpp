// Names and values shown in a message: controls escaped, everything else as it is.

#include "model/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlsAreEscapedAndTextIsKept) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"my lib.krv", "my lib.krv"},
      {"no\nsuch.krv", "no\\nsuch.krv"},
      {"a\r\tb", "a\\r\\tb"},
      {"\x1b[2Jgone", "\\x1b[2Jgone"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},  // an escape in the name cannot pass for one of ours
      {"Gr\xc3\xbc\xc3\x9f \xe6\x9b\xb2 \xf0\x9f\x8e\xb9",
       "Gr\xc3\xbc\xc3\x9f \xe6\x9b\xb2 \xf0\x9f\x8e\xb9"},
      {"c1\xc2\x9b"
       "31m",
       "c1\\xc2\\x9b31m"},  // CSI as a C1 control in UTF-8
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
      {"cut \xe6\x9b", "cut \\xe6\\x9b"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(krv::PrintableText(c.text), c.shown);
  }
}

}  // namespace
