#include "app/deliver_report.h"

#include <iostream>
#include <sstream>
#include <string>

#include "app/output_file.h"
#include "report/report_writer.h"

namespace tarnwick {
namespace {

bool WriteToStandardOutput(const ReportInfo& report) {
  return static_cast<bool>(WriteReport(report, std::cout).flush());
}

}  // namespace

bool DeliverReport(const ReportInfo& report, const Options& options) {
  const std::string& fileName = options.outputFileName;
  if (fileName.empty()) return WriteToStandardOutput(report);

  if (IsSameFile(fileName, options.headerFileName) || IsSameFile(fileName, options.hexFilePath)) {
    std::cout << "Output file is an input file!" << std::endl;
    return false;
  }
  // Opening it anew would cut off the lines already printed there.
  if (IsStandardOutput(fileName)) return WriteToStandardOutput(report);

  std::ostringstream text;
  WriteReport(report, text);
  switch (WriteWholeFile(fileName, text.str())) {
    case WriteResult::written:
      return true;
    case WriteResult::notOpened:
      std::cout << "Could not open output file!" << std::endl;
      return false;
    case WriteResult::notWritten:
      break;
  }
  std::cout << "Could not write output file!" << std::endl;
  return false;
}

}  // namespace tarnwick
