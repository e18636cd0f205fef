#pragma once

#include <boost/program_options/options_description.hpp>

namespace tarnwick {

// The table the command line is read with: each option's name, value type and caption. Every
// option takes exactly one token as its value, --help included; only csd repeats. The parse cuts
// the command line into runs where the parser's steps end (StepEnd in app/options.cpp), which
// holds only while that is so.
boost::program_options::options_description OptionTable();

}  // namespace tarnwick
