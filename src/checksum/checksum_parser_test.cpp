#include "checksum/checksum_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "checksum_reference.h"

namespace tarnwick {
namespace {

TEST(FromHexTextTest, ReadsBaseSixteenWithOrWithoutPrefix) {
  const struct {
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {"0x00003214", 0x3214},
      {"0X1a", 0x1A},
      {"3214", 0x3214},
      {"0", 0},
      {"0x", 0},
      {"0X", 0},
      {"x12", 0},
      {"X12", 0},
      {"00x12", 0},
      {"0xx12", 0},
      {"12x34", 0x12},
      {"FFFFFFFF", 0xFFFFFFFF},
      {"0x000000012345678", 0x12345678},
      {"00000000000000000000000000000001", 1},
      {"100000000", 0xFFFFFFFF},
      {"0x123456789", 0xFFFFFFFF},
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFF},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FromHexText(c.text), c.number) << c.text;
}

TEST(ParseChecksumDescriptionTest, ReadsEveryField) {
  const auto checksum =
      ParseChecksumDescription("crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES");
  ASSERT_TRUE(checksum);
  EXPECT_EQ(checksum->kind, ChecksumKind::crc32);
  EXPECT_EQ(checksum->address, 0x3214u);
  EXPECT_EQ(checksum->value, 0x12345678u);
  EXPECT_EQ(checksum->endian, Endian::little);
  EXPECT_TRUE(checksum->resolved);

  const auto other = ParseChecksumDescription("cb16 at 3214 value 12345678 endian BIG resolved NO");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->kind, ChecksumKind::cb16);
  EXPECT_EQ(other->address, 0x3214u);
  EXPECT_EQ(other->value, 0x12345678u);  // not cut to the kind's 16 bits
  EXPECT_EQ(other->endian, Endian::big);
  EXPECT_FALSE(other->resolved);
}

TEST(ParseChecksumDescriptionTest, AcceptsEveryKeywordAndAnyWhiteSpaceRun) {
  const char* const accepted[] = {
      "crc16legacy at 1 value 2 endian BIG resolved YES",
      "crc16ccitt at 1 value 2 endian BIG resolved YES",
      "cb32 at 1 value 2 endian BIG resolved YES",
      "crc32  at   1\tvalue\t\t2 \t endian\nLITTLE\rresolved\v\fYES",
      "crc32 at xX value 0xx endian LITTLE resolved NO",
  };
  for (const char* text : accepted) EXPECT_TRUE(ParseChecksumDescription(text)) << text;
}

TEST(ParseChecksumDescriptionTest, RefusesTextThatDoesNotFitAsAWhole) {
  const char* const refused[] = {
      "",
      " crc32 at 1 value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG resolved YES ",
      "crc32 at 1 value 2 endian BIG resolved YES\n",
      "crc32 at 1 value 2 endian BIG resolved YESS",
      "CRC32 at 1 value 2 endian BIG resolved YES",
      "crc32 At 1 value 2 endian BIG resolved YES",
      "crc32 at 1 Value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian big resolved YES",
      "crc32 at 1 value 2 endian BIG resolved yes",
      "crc16 at 1 value 2 endian BIG resolved YES",
      "crc32 value 2 at 1 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG",
      "crc32 at 1 value 2 endian BIG resolved YES extra",
      "crc32 at value 2 endian BIG resolved YES",
      "crc32 at 0x1g value 2 endian BIG resolved YES",
      "crc32at 1 value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG resolvedYES",
  };
  for (const char* text : refused) EXPECT_FALSE(ParseChecksumDescription(text)) << text;
}

// White-space runs and number fields far longer than a matcher that recurses once per character
// could take.
TEST(ParseChecksumDescriptionTest, DescriptionsOfAnyLengthParseExactly) {
  const std::string head = "crc32 at 1 value 2 endian BIG";
  const std::string blanks(120000, ' ');
  std::string mixedSpace;
  while (mixedSpace.size() < 1000000) mixedSpace += " \t\n\v\f\r";
  EXPECT_TRUE(ParseChecksumDescription(head + blanks + "resolved YES"));
  EXPECT_TRUE(ParseChecksumDescription(head + mixedSpace + "resolved YES"));
  EXPECT_FALSE(ParseChecksumDescription(head + blanks + "resolved YES "));
  EXPECT_FALSE(ParseChecksumDescription(blanks + head + " resolved YES"));
  EXPECT_FALSE(ParseChecksumDescription(head + blanks + "resolved" + blanks));

  const std::string tail = " value 0 endian BIG resolved NO";
  const std::string digits(100000, 'F');
  const auto saturated = ParseChecksumDescription("crc32 at 0x" + digits + tail);
  ASSERT_TRUE(saturated);
  EXPECT_EQ(saturated->address, 0xFFFFFFFFu);
  const auto zeros = ParseChecksumDescription("crc32 at " + std::string(100000, '0') + "1" + tail);
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->address, 1u);
  EXPECT_FALSE(ParseChecksumDescription("crc32 at 0x" + digits + "g" + tail));
  EXPECT_FALSE(ParseChecksumDescription("crc32" + digits + " at 1" + tail));
}

// Bytes for failure messages: anything but printable ASCII as \xNN.
std::string Printable(const std::string& text) {
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      printable += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      printable += escaped;
    }
  }
  return printable;
}

// Whether the parser and the reference agree on `text`, in acceptance and in every field.
// Counts the texts that both accept.
void ExpectSameAsReference(const std::string& text, int& acceptedCount) {
  const auto parsed = ParseChecksumDescription(text);
  EXPECT_TRUE(test::SameRecord(parsed, test::ReferenceChecksumRecord(text)))
      << '"' << Printable(text) << "\" parser: " << (parsed ? "accepted" : "refused");
  if (parsed) ++acceptedCount;
}

// The white space of a description, and bytes that some character sets or locales take for
// white space but the classic locale does not.
const std::string kWhiteSpace = " \t\n\v\f\r";
const std::string kNotWhiteSpace("\xA0\x85\x1C\x1F\x0E\x08\x00", 7);
// Bytes that a misspelling or a random text draws from.
const std::string kStray =
    kWhiteSpace + kNotWhiteSpace + "0123456789abcdefABCDEFxXgqzGQZ-+.\x80\xFF";

std::string Join(const std::vector<std::string>& words, const std::vector<std::string>& gaps) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += gaps[(i - 1) % gaps.size()];
    text += words[i];
  }
  return text;
}

// The nine words of a valid description.
std::vector<std::string> ExampleWords() {
  return {"crc32",  "at",     "0x00003214", "value", "0x12345678",
          "endian", "LITTLE", "resolved",   "YES"};
}

// Texts at the edges of the grammar: each word spelled nearly right, each gap filled with white
// space and with bytes that look like it, number fields with stray x and X, white space around
// the text, words missing, doubled or out of order.
std::vector<std::string> EdgeTexts() {
  std::vector<std::string> texts;
  const std::vector<std::string> blank = {" "};

  // Every keyword and every choice of the two words that have one, spelled right and then
  // with one letter changed, doubled or cut.
  std::vector<std::pair<std::size_t, std::string>> choices = {
      {1, "at"},     {3, "value"},    {5, "endian"}, {6, "BIG"},
      {6, "LITTLE"}, {7, "resolved"}, {8, "YES"},    {8, "NO"}};
  for (const auto& entry : ChecksumKindTable()) choices.emplace_back(0, entry.first);
  for (const auto& [index, word] : choices) {
    std::vector<std::string> words = ExampleWords();
    words[index] = word;
    texts.push_back(Join(words, blank));
    for (std::size_t at = 0; at < word.size(); ++at) {
      const char letter = word[at];
      for (const std::string& spelled :
           {word.substr(0, at) + static_cast<char>(letter ^ 0x20) + word.substr(at + 1),
            word.substr(0, at) + 'q' + word.substr(at + 1),
            word.substr(0, at) + letter + word.substr(at),
            word.substr(0, at) + word.substr(at + 1)}) {
        words[index] = spelled;
        texts.push_back(Join(words, blank));
      }
    }
  }

  // Each white-space character and each look-alike, alone or beside a blank, in every gap at
  // once and in one gap at a time; and before and after the text.
  std::vector<std::string> gaps = {"\t\n\v\f\r "};
  for (const char c : kWhiteSpace + kNotWhiteSpace) {
    for (const std::string& gap :
         {std::string(1, c), std::string(1, c) + " ", " " + std::string(1, c)}) {
      gaps.push_back(gap);
    }
  }
  for (const std::string& gap : gaps) {
    texts.push_back(Join(ExampleWords(), {gap}));
    for (std::size_t at = 0; at < 8; ++at) {
      std::vector<std::string> oneGap(8, " ");
      oneGap[at] = gap;
      texts.push_back(Join(ExampleWords(), oneGap));
    }
    texts.push_back(gap + Join(ExampleWords(), blank));
    texts.push_back(Join(ExampleWords(), blank) + gap);
  }

  // Number fields, clean and not, in both places.
  std::istringstream fields(
      "0 x X 0x 0X xx 0xX x0 Xx1 12x34 x12 00x12 0x0x1 FFFFFFFF 100000000 0x123456789 0x1g g -1 "
      "+1 1.0 0x\xA0 1\x85 0xFFFFFFFFFFFFFFFFFFFF aBcDeF 0x00000000000000000000001");
  for (std::string field; fields >> field;) {
    for (const std::size_t index : {2, 4}) {
      std::vector<std::string> words = ExampleWords();
      words[index] = field;
      texts.push_back(Join(words, blank));
    }
  }

  // Words left out, doubled, swapped with the next, and extra words before and after.
  for (std::size_t at = 0; at < 9; ++at) {
    std::vector<std::string> missing = ExampleWords();
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(at));
    texts.push_back(Join(missing, blank));
    std::vector<std::string> doubled = ExampleWords();
    doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(at), doubled[at]);
    texts.push_back(Join(doubled, blank));
    if (at + 1 < 9) {
      std::vector<std::string> swapped = ExampleWords();
      std::swap(swapped[at], swapped[at + 1]);
      texts.push_back(Join(swapped, blank));
    }
  }
  texts.push_back("extra " + Join(ExampleWords(), blank));
  texts.push_back(Join(ExampleWords(), blank) + " extra");
  texts.push_back(Join(ExampleWords(), {""}));
  texts.push_back("");
  return texts;
}

TEST(ParseChecksumDescriptionTest, AgreesWithTheReferenceOnEdgeTexts) {
  const std::vector<std::string> texts = EdgeTexts();
  int acceptedCount = 0;
  for (const std::string& text : texts) ExpectSameAsReference(text, acceptedCount);
  // Both sides of the grammar are well represented.
  EXPECT_GT(acceptedCount, 150);
  EXPECT_GT(static_cast<int>(texts.size()) - acceptedCount, 450);
}

// Descriptions that are right, nearly right or plainly wrong, drawn from a fixed seed so that a
// failure repeats.
class DescriptionMaker {
 public:
  explicit DescriptionMaker(std::uint32_t seed) : random(seed) {}

  std::string Next() {
    // Now and then a short run of arbitrary bytes, seldom matching but never crashing anything.
    if (Chance(10)) {
      std::string text;
      for (std::size_t length = Below(30); length > 0; --length) text += PickFrom(kStray);
      return text;
    }
    std::vector<std::string> words = {Keyword(),
                                      "at",
                                      NumberField(),
                                      "value",
                                      NumberField(),
                                      "endian",
                                      Chance(50) ? "BIG" : "LITTLE",
                                      "resolved",
                                      Chance(50) ? "YES" : "NO"};
    if (Chance(40)) Misspell(words[Below(words.size())]);
    if (Chance(8)) words.erase(words.begin() + static_cast<std::ptrdiff_t>(Below(words.size())));
    if (Chance(8)) {
      const std::size_t at = Below(words.size());
      words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), words[at]);
    }
    if (Chance(5)) std::swap(words[Below(words.size())], words[Below(words.size())]);

    std::string text = Chance(8) ? Gap() : "";
    for (std::size_t i = 0; i < words.size(); ++i) text += (i > 0 ? Gap() : "") + words[i];
    if (Chance(8)) text += Gap();
    return text;
  }

 private:
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  }
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  char PickFrom(const std::string& chars) { return chars[Below(chars.size())]; }

  std::string Keyword() {
    auto entry = ChecksumKindTable().begin();
    std::advance(entry, static_cast<std::ptrdiff_t>(Below(ChecksumKindTable().size())));
    return entry->first;
  }

  // Mostly hex digits, sometimes with a prefix, a stray x or X, or more digits than fit.
  std::string NumberField() {
    std::string field = Chance(30) ? (Chance(50) ? "0x" : "0X") : "";
    for (std::size_t length = 1 + Below(Chance(5) ? 30 : 10); length > 0; --length) {
      field += Chance(10) ? PickFrom("xX") : PickFrom("0123456789abcdefABCDEF");
    }
    return field;
  }

  // White space, now and then long, and sometimes with a look-alike in it.
  std::string Gap() {
    std::string gap;
    for (std::size_t length = 1 + Below(Chance(5) ? 40 : 3); length > 0; --length) {
      gap += PickFrom(kWhiteSpace);
    }
    if (Chance(4)) gap.insert(Below(gap.size() + 1), 1, PickFrom(kNotWhiteSpace));
    return gap;
  }

  // One letter changed, doubled or cut, or one added at the end.
  void Misspell(std::string& word) {
    const std::size_t at = Below(word.size());
    switch (Below(4)) {
      case 0:
        word[at] = PickFrom(kStray);
        break;
      case 1:
        word.insert(at, 1, word[at]);
        break;
      case 2:
        word.erase(at, 1);
        break;
      default:
        word += PickFrom(kStray);
        break;
    }
  }

  std::mt19937 random;
};

TEST(ParseChecksumDescriptionTest, AgreesWithTheReferenceOnRandomTexts) {
  DescriptionMaker maker(20240611);
  constexpr int kTextCount = 20000;
  int acceptedCount = 0;
  for (int i = 0; i < kTextCount; ++i) ExpectSameAsReference(maker.Next(), acceptedCount);
  EXPECT_GT(acceptedCount, kTextCount / 5);
  EXPECT_LT(acceptedCount, kTextCount * 4 / 5);
}

}  // namespace
}  // namespace tarnwick
