#pragma once

#include <optional>
#include <string>

namespace tarnwick::system {

// Where `path` leads once the symbolic links it names are followed one at a time, each relative
// target taken from the directory of its link, so that no call names more than one link's path
// however deep the file lies (where realpath fails). Where the chain ends in nothing, the path a
// new file would take. Nothing when the chain cannot be followed: a loop or more links than the
// kernel follows, a directory that cannot be searched.
std::optional<std::string> FollowLinks(std::string path);

}  // namespace tarnwick::system
