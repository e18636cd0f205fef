#include "textfile/text_source.h"

#include <windows.h>

#include <algorithm>

namespace tarnwick {

TextSource::TextSource(const std::string& fileName)
    : input(system::OpenInput(fileName, system::InputUse::text)) {}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  // The bytes come as they stand: the reader turns CR LF endings into line ends itself. A pipe
  // whose writer has gone reports ERROR_BROKEN_PIPE, its end.
  DWORD count = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (::ReadFile(input.file.Get(), buffer, wanted, &count, nullptr) == FALSE) return 0;
  return count;
}

}  // namespace tarnwick
