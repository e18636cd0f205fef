#include "version/banner_linux.h"

#include <strings.h>

#include <optional>

#include "system/running_program.h"
#include "version/banner.h"
#include "version/build_names.h"
#include "version/version_strings.h"

namespace tarnwick {

bool IsBuildFileName(std::string_view fileName) {
  for (const std::string_view buildName : kBuildNames) {
    if (fileName.size() == buildName.size() &&
        // The sizes are equal, so neither text is read past its end.
        // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
        ::strncasecmp(fileName.data(), buildName.data(), buildName.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::optional<VersionTexts> FindVersionTexts() {
  // The version information is compiled into the program itself; the file's name tells whether
  // it is the program as built.
  if (!IsBuildFileName(system::RunningProgram().FileName())) return std::nullopt;
  return VersionTexts{kFileDescription, kProductVersion, kLegalNotice};
}

}  // namespace tarnwick
