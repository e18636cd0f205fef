#include "version/banner.h"

#include <iostream>
#include <string>

#include "version/build_date.h"
#include "version/executable_version_source.h"
#include "version/version_info.h"

namespace tarnwick {

void PrintBanner() { PrintBanner(std::cout, ExecutableVersionSource()); }

void PrintBanner(std::ostream& out, const ModuleVersionSource& source) {
  // The names the program is built under; the first that holds valid version information is
  // the one shown.
  for (const char* moduleFileName :
       {"Tarnwick.exe", "Tarnwick_Debug.exe", "Tarnwick_Release.exe"}) {
    const VersionInfo info(moduleFileName, source);
    if (!info.valid || info.data.empty()) {
      continue;
    }
    const std::string productVersion = info.QueryValue("ProductVersion");
    const std::string description = info.QueryValue("FileDescription");
    const std::string legalNotice = info.QueryValue("LegalCopyright");
    out << description << " Version " << productVersion << " from " << kBuildDate << std::endl;
    out << legalNotice << std::endl;
    return;
  }
  out << "Tarnwick: Unknown version" << std::endl;
}

}  // namespace tarnwick
