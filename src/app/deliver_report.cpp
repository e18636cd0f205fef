#include "app/deliver_report.h"

#include <optional>
#include <ostream>
#include <string>

#include "delivery/callers_file.h"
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
  // Opening a file the caller handed over anew would cut off what was written there before.
  // Named as a file, it is on its storage before the run says the report is written.
  if (const std::optional<CallersFile> callers = FindCallersFile(fileName)) {
    if (callers->standardOutput) {
      return WriteToStandardOutput(report, console) && SynchroniseCallersFile(callers->file);
    }
    if (WriteToCallersFile(callers->file, RenderReport(report)) &&
        SynchroniseCallersFile(callers->file)) {
      return true;
    }
    console << "Could not write output file!" << std::endl;
    return false;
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
