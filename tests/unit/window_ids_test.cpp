// The program's fixed ids (commands, windows, dialogs) are named in the headers of the
// window layer, each with its number. Two equal numbers let a command event of one reach the
// handler of the other, so every number is given once, none falls in the toolkit's range of
// standard ids, and none is left to the compiler to count on from the one before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct NamedId {
  std::string name;
  long value;
  std::string where;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The enumerators ID_... of every enum in `text`; those without their own number are listed
// in `uncounted`.
void EnumIds(const std::string& text, const std::string& file, std::vector<NamedId>& ids,
             std::vector<std::string>& uncounted) {
  static const std::regex kEnum(R"(enum\s+\w*\s*\{([^}]*)\})");
  static const std::regex kEnumerator(R"(^\s*(ID_\w+)\s*(=\s*(\d+))?\s*,?)");
  for (auto e = std::sregex_iterator(text.begin(), text.end(), kEnum); e != std::sregex_iterator();
       ++e) {
    std::istringstream body((*e)[1].str());
    std::string line;
    while (std::getline(body, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, kEnumerator)) continue;
      if (m[3].matched)
        ids.push_back({m[1], std::stol(m[3]), file});
      else
        uncounted.push_back(m[1].str() + " in " + file);
    }
  }
}

std::vector<NamedId> ProgramIds(std::vector<std::string>& uncounted) {
  std::vector<NamedId> ids;
  const fs::path source(KRV_SOURCE_DIR);
  for (const char* folder : {"app", "base", "gtk", "editor", "panel", "dialogs"}) {
    if (!fs::is_directory(source / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(source / folder))
      if (entry.path().extension() == ".h")
        EnumIds(ReadFile(entry.path()), entry.path().lexically_relative(source).string(), ids,
                uncounted);
  }
  return ids;
}

TEST(WindowIds, NoTwoIdsShareANumber) {
  std::vector<std::string> uncounted;
  const std::vector<NamedId> ids = ProgramIds(uncounted);
  // The commands, the editor's controls and the dialogs are all there.
  ASSERT_GT(ids.size(), 150u);
  EXPECT_TRUE(uncounted.empty()) << uncounted.front();
  std::map<long, const NamedId*> byValue;
  for (const NamedId& id : ids) {
    // The toolkit's standard ids (wxID_LOWEST..wxID_HIGHEST) are its own commands'.
    EXPECT_FALSE(id.value >= 4999 && id.value <= 5999) << id.name << " = " << id.value;
    const auto [it, added] = byValue.emplace(id.value, &id);
    EXPECT_TRUE(added) << id.name << " (" << id.where << ") and " << it->second->name << " ("
                       << it->second->where << ") are both " << id.value;
  }
}

TEST(WindowIds, TheCheckFindsACollision) {
  std::vector<NamedId> ids;
  std::vector<std::string> uncounted;
  EnumIds("enum A {\n  ID_ONE = 10044,\n  ID_TWO,\n};\nenum B { ID_THREE = 10044 };\n", "x.h", ids,
          uncounted);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].value, ids[1].value);
  EXPECT_EQ(uncounted, std::vector<std::string>{"ID_TWO in x.h"});
}

}  // namespace
