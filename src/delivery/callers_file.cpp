#include "delivery/callers_file.h"

#include "delivery/file_primitives.h"
#include "system/same_file.h"

namespace tarnwick {

namespace {

// `file` when it is open for writing and is the file `name` names.
std::optional<system::OpenFile> IfFileOf(const std::optional<system::OpenFile>& file,
                                         const std::string& name) {
  if (file && delivery::IsOpenForWriting(*file) && system::IsFileOf(*file, name)) return file;
  return std::nullopt;
}

}  // namespace

std::optional<CallersFile> FindCallersFile(const std::string& name) {
  // Standard output first: with `>>log 2>&1` the name is both, and the console lines the run
  // prints go there.
  if (const auto output = IfFileOf(delivery::HandleOf(delivery::StandardStream::output), name)) {
    return CallersFile{*output, true};
  }
  if (const auto error = IfFileOf(delivery::HandleOf(delivery::StandardStream::error), name)) {
    return CallersFile{*error, false};
  }
  if (const auto named = IfFileOf(delivery::DescriptorNamedBy(name), name)) {
    return CallersFile{*named, false};
  }
  return std::nullopt;
}

bool WriteToCallersFile(system::OpenFile file, std::string_view text) {
  return delivery::WriteToStream(file, delivery::BytesOnDisk(text).Get());
}

bool SynchroniseCallersFile(system::OpenFile file) {
  return delivery::KindOf(file) != delivery::FileKind::regular || delivery::Synchronise(file);
}

}  // namespace tarnwick
