// The completions and the manual pages name what the programs' own tables
// hold: every kind of search and every import format, and nothing else, so
// that a new row that they miss fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/search_kinds.h"
#include "list/source_format.h"

namespace tarnwell {
namespace {

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(TARNWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << relative << " is missing or empty";
  return text.str();
}

// Every match of `pattern`'s first group in `text`.
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

std::set<std::string> FormatNames() {
  std::set<std::string> names;
  for (const list::SourceFormat format : list::kSourceFormats) names.insert(std::string(list::FormatName(format)));
  return names;
}

TEST(DocumentsTest, TheFindCompletionOffersEveryKindOfSearchAndNoOther) {
  const std::string completion = SourceFile("completion/tarnwell-find.bash");
  // The words offered for an option: the list after "-*)".
  const std::set<std::string> lists = Matches(completion, R"re(-\*\)\s*COMPREPLY=\(\$\(compgen -W "([^"]*)")re");
  ASSERT_EQ(lists.size(), 1u) << "one word list for the options";
  std::set<std::string> words;
  std::istringstream list(*lists.begin());
  for (std::string word; list >> word;) words.insert(word);
  // A kind is a capital letter as its short option; each has its long one.
  std::set<std::string> letters;
  for (const std::string& word : words) {
    if (word.size() == 2 && word[0] == '-' && word[1] >= 'A' && word[1] <= 'Z') letters.insert(word);
  }
  std::set<std::string> wanted;
  for (const SearchKindRow& kind : kSearchKinds) {
    wanted.insert(std::string("-") + kind.letter);
    EXPECT_TRUE(words.contains(std::string(kind.optionName))) << kind.optionName << " is not offered";
  }
  EXPECT_EQ(letters, wanted);
}

TEST(DocumentsTest, TheFindManualPageDescribesEveryKindOfSearchAndNoOther) {
  const std::string page = SourceFile("man/tarnwell-find.1");
  // .BR \-R ", " \-\-route
  const std::set<std::string> described =
      Matches(page, R"(\.BR \\-([A-Z]) ", " \\-\\-[a-z]+)");
  std::set<std::string> longOnes = Matches(page, R"(\.BR \\-[A-Z] ", " \\-\\-([a-z]+))");
  std::set<std::string> letters;
  std::set<std::string> names;
  for (const SearchKindRow& kind : kSearchKinds) {
    letters.insert(std::string(1, kind.letter));
    names.insert(std::string(kind.optionName.substr(2)));
  }
  EXPECT_EQ(described, letters);
  EXPECT_EQ(longOnes, names);
}

TEST(DocumentsTest, TheListCompletionOffersEveryFormatAndNoOther) {
  const std::string completion = SourceFile("completion/tarnwell-list.bash");
  const std::set<std::string> lists = Matches(completion, R"re(--format\)[^"]*"([^"]*)")re");
  ASSERT_EQ(lists.size(), 1u) << "one word list for --format";
  std::set<std::string> offered;
  std::istringstream words(*lists.begin());
  for (std::string word; words >> word;) offered.insert(word);
  EXPECT_EQ(offered, FormatNames());
}

TEST(DocumentsTest, TheListManualPageDescribesEveryFormatAndNoOther) {
  const std::string page = SourceFile("man/tarnwell-list.1");
  // Each format is an item of its own: .TP, then .B NAME.
  EXPECT_EQ(Matches(page, R"(\.TP\n\.B ([a-z]+)\n)"), FormatNames());
}

}  // namespace
}  // namespace tarnwell
