// The editor's stored notebook size: what it writes reads back, and anything else (another
// key, a damaged or foreign file) is no size.

#include "editor/notebook_size_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kKey = "exe 123 456; font Sans 10; gtk 3.24.38; theme Adwaita";
const std::string kSignature = krv::kNotebookSizeFileSignature;

TEST(NotebookSizeFile, WhatIsWrittenReadsBackUnderItsKeyOnly) {
  const std::string text = krv::FormatNotebookSizeFile(kKey, {1054, 298});
  EXPECT_EQ(text, "krv-editor notebook size\n" + kKey + "\n1054 298\n");
  krv::NotebookSize size;
  ASSERT_TRUE(krv::ParseNotebookSizeFile(text, kKey, &size));
  EXPECT_EQ(size.width, 1054);
  EXPECT_EQ(size.height, 298);
  EXPECT_FALSE(krv::ParseNotebookSizeFile(text, kKey + " ", &size));
  EXPECT_FALSE(krv::ParseNotebookSizeFile(text, "exe 123 457", &size));

  // A key with a line break is written on one line and still matches itself.
  const std::string twoLines = "theme\nAdwaita";
  const std::string written = krv::FormatNotebookSizeFile(twoLines, {800, 200});
  EXPECT_EQ(written, "krv-editor notebook size\ntheme Adwaita\n800 200\n");
  EXPECT_TRUE(krv::ParseNotebookSizeFile(written, twoLines, &size));
}

TEST(NotebookSizeFile, AnythingButTheFormIsNoSize) {
  const struct {
    std::string sizes;
    bool ok;
  } cases[] = {
      {"1054 298\n", true},        {"1054 298", true},  // no line break at the end
      {"1 16384\n", true},         {"0 298\n", false},      {"1054 16385\n", false},
      {"99999 298\n", false},      {"123456 298\n", false}, {"-5 298\n", false},
      {"1054  298\n", false},      {"1054 298 \n", false},  {"1054 298\n\n", false},
      {"1054 298\nmore\n", false}, {"1054\n", false},       {"1054 \n", false},
      {" 1054 298\n", false},      {"0x10 298\n", false},   {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizes);
    krv::NotebookSize size{7, 7};
    EXPECT_EQ(krv::ParseNotebookSizeFile(kSignature + kKey + "\n" + c.sizes, kKey, &size), c.ok);
    if (!c.ok) {
      EXPECT_EQ(size.width, 7) << "a size that does not read leaves the target alone";
    }
  }
  krv::NotebookSize size;
  EXPECT_FALSE(krv::ParseNotebookSizeFile(kKey, kKey, &size));
  EXPECT_FALSE(krv::ParseNotebookSizeFile("", "", &size));
  EXPECT_FALSE(krv::ParseNotebookSizeFile(
      kSignature + kKey + "\n1054 298\n" + std::string(krv::kNotebookSizeFileMax, ' '), kKey,
      &size));
  // Without its signature line the file is not the editor's.
  EXPECT_FALSE(krv::ParseNotebookSizeFile(kKey + "\n1054 298\n", kKey, &size));
}

}  // namespace
