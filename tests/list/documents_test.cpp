// The completions and the manual pages name what the programs' own tables
// hold: every kind of search and every import format, and nothing else, so
// that a new row that they miss fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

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

// The words of the first `compgen -W "..."` after `branch` in a completion.
std::set<std::string> OfferedAfter(const std::string& completion, std::string_view branch) {
  std::set<std::string> words;
  const std::size_t at = completion.find(branch);
  if (at == std::string::npos) return words;
  constexpr std::string_view kList = "compgen -W \"";
  const std::size_t open = completion.find(kList, at);
  if (open == std::string::npos) return words;
  const std::size_t begin = open + kList.size();
  std::istringstream list(completion.substr(begin, completion.find('"', begin) - begin));
  for (std::string word; list >> word;) words.insert(word);
  return words;
}

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

std::set<std::string> FormatNames() {
  std::set<std::string> names;
  for (const list::SourceFormat format : list::kSourceFormats) names.insert(std::string(list::FormatName(format)));
  return names;
}

TEST(DocumentsTest, TheFindCompletionOffersEveryKindOfSearchAndNoOther) {
  // The words offered for an option, in the branch "-*)".
  const std::set<std::string> words = OfferedAfter(SourceFile("completion/tarnwell-find.bash"), "-*)");
  ASSERT_FALSE(words.empty()) << "no word list for the options";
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
  // Each kind is an item of its own: .BR \-R ", " \-\-route
  constexpr std::string_view kItem = ".BR \\-";
  std::set<std::string> described;
  for (const std::string& line : Lines(SourceFile("man/tarnwell-find.1"))) {
    if (line.starts_with(kItem) && line.size() > kItem.size() && line[kItem.size()] >= 'A' &&
        line[kItem.size()] <= 'Z') {
      described.insert(line);
    }
  }
  std::set<std::string> wanted;
  for (const SearchKindRow& kind : kSearchKinds) {
    wanted.insert(std::string(kItem) + kind.letter + " \", \" \\-\\-" + std::string(kind.optionName.substr(2)));
  }
  EXPECT_EQ(described, wanted);
}

TEST(DocumentsTest, TheListCompletionOffersEveryFormatAndNoOther) {
  EXPECT_EQ(OfferedAfter(SourceFile("completion/tarnwell-list.bash"), "--format)"), FormatNames());
}

TEST(DocumentsTest, TheListManualPageDescribesEveryFormatAndNoOther) {
  // Each format is an item of its own: .TP, then .B NAME, a lower-case word.
  std::set<std::string> described;
  std::istringstream page(SourceFile("man/tarnwell-list.1"));
  std::string previous;
  for (std::string line; std::getline(page, line); previous = line) {
    if (previous != ".TP" || !line.starts_with(".B ")) continue;
    const std::string name = line.substr(3);
    if (!name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
      described.insert(name);
    }
  }
  EXPECT_EQ(described, FormatNames());
}

}  // namespace
}  // namespace tarnwell
