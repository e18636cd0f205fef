#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick {

// The version block that the build attaches to every executable linking this library, made from
// the project's version (see version/version_block.h for its layout). It sits in the ELF section
// ".tarnwick.version", where `objdump -s -j .tarnwick.version` shows it.
[[gnu::section(".tarnwick.version")]] extern const std::uint8_t kEmbeddedVersionBlock[];
extern const std::size_t kEmbeddedVersionBlockSize;

}  // namespace tarnwick
