// Starts the kestrom window.
#pragma once

namespace kestrom {

// Runs the main window until it is closed; returns the exit status.
int rungui(int argc, char** argv);

}  // namespace kestrom
