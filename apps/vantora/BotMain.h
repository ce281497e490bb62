#pragma once
// `vantora --bot`: the automatic player prints one line per finished level on standard output.
#include "apps/vantora/Options.h"

namespace vantora::app {

// Plays as the options say; returns the process's exit status.
int RunBot(const Options& options);

}  // namespace vantora::app
