// Fuzzes the checksum description parser and its base-16 reader against a plain word-by-word
// reading of the grammar, so any text the parser gets wrong, in either direction, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "checksum/checksum_parser.h"
#include "checksum_reference.h"
#include "fuzz_check.h"

namespace tarnwick {
namespace {

// The record written out as a description in the usual form, eight-digit numbers and all.
std::string CanonicalDescription(const ChecksumInfo& record) {
  char text[128];
  const int length = std::snprintf(
      text, sizeof text, "%s at 0x%08X value 0x%08X endian %s resolved %s",
      test::kReferenceKindNames[static_cast<int>(record.kind)],
      static_cast<unsigned>(record.address), static_cast<unsigned>(record.value),
      record.endian == Endian::big ? "BIG" : "LITTLE", record.resolved ? "YES" : "NO");
  FUZZ_CHECK(length > 0 && static_cast<std::size_t>(length) < sizeof text);
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace
}  // namespace tarnwick

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  const std::string text(reinterpret_cast<const char*>(data), size);

  FUZZ_CHECK(FromHexText(text) == test::ReferenceHexNumber(text));

  const std::optional<ChecksumInfo> parsed = ParseChecksumDescription(text);
  FUZZ_CHECK(test::SameRecord(parsed, test::ReferenceChecksumRecord(text)));
  if (!parsed) return 0;

  FUZZ_CHECK(static_cast<int>(parsed->kind) >= 0 && static_cast<int>(parsed->kind) < 5);

  // Whatever the spelling, the record survives being written out and read back.
  const std::optional<ChecksumInfo> reparsed =
      ParseChecksumDescription(CanonicalDescription(*parsed));
  FUZZ_CHECK(reparsed && test::SameRecord(reparsed, parsed));
  return 0;
}
