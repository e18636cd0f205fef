#include "app/deliver_report.h"

#include <ostream>
#include <string>

#include "delivery/output_file.h"
#include "report/report_writer.h"
#include "system/same_file.h"

namespace tarnwick {
namespace {

bool WriteToStandardOutput(const ReportInfo& report, std::ostream& console) {
  // One write for the whole text: a stream charges for every piece handed to it.
  const std::string text = RenderReport(report);
  return static_cast<bool>(
      console.write(text.data(), static_cast<std::streamsize>(text.size())).flush());
}

}  // namespace

bool DeliverReport(const ReportInfo& report, const Options& options, std::ostream& console) {
  const std::string& fileName = options.outputFileName;
  if (fileName.empty()) return WriteToStandardOutput(report, console);

  // Only a regular file can be lost this way; a device such as /dev/null may be both.
  if (system::IsSameRegularFile(fileName, options.headerFileName) ||
      system::IsSameRegularFile(fileName, options.hexFilePath)) {
    console << "Output file is an input file!" << std::endl;
    return false;
  }
  // Opening it anew would cut off the lines already printed there. Named as a file, it is on its
  // storage before the run says the report is written.
  if (IsStandardOutput(fileName)) {
    return WriteToStandardOutput(report, console) && SynchroniseStandardOutput();
  }

  switch (WriteWholeFile(fileName, RenderReport(report))) {
    case WriteResult::written:
      return true;
    case WriteResult::notOpened:
      console << "Could not open output file!" << std::endl;
      return false;
    case WriteResult::notWritten:
      break;
  }
  console << "Could not write output file!" << std::endl;
  return false;
}

}  // namespace tarnwick
