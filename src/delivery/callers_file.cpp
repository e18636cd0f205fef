#include "delivery/callers_file.h"

#include "delivery/file_primitives.h"

namespace tarnwick {

std::optional<CallersFile> FindCallersFile(const std::string& name) {
  const auto isCallersFile = [&name](const std::optional<system::OpenFile>& file) {
    return file && delivery::IsOpenForWriting(*file) && system::IsFileOf(*file, name);
  };
  // Standard output first: with `>>log 2>&1` the name is both, and the console lines the run
  // prints go there.
  const std::optional<system::OpenFile> output =
      delivery::HandleOf(delivery::StandardStream::output);
  if (isCallersFile(output)) return CallersFile{*output, true};
  const std::optional<system::OpenFile> error = delivery::HandleOf(delivery::StandardStream::error);
  if (isCallersFile(error)) return CallersFile{*error, false};
  const std::optional<system::OpenFile> named = delivery::DescriptorNamedBy(name);
  if (isCallersFile(named)) return CallersFile{*named, false};
  return std::nullopt;
}

bool WriteToCallersFile(system::OpenFile file, std::string_view text) {
  return delivery::WriteToStream(file, delivery::BytesOnDisk(text).Get());
}

bool SynchroniseCallersFile(system::OpenFile file) {
  return delivery::KindOf(file) != delivery::FileKind::regular || delivery::Synchronise(file);
}

}  // namespace tarnwick
