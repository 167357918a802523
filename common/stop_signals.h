// What a command removes when it is stopped by a signal (Ctrl-C, kill): the staging files and
// working files it has made and not yet put in place or removed, so that a stopped command
// leaves the folders as it found them.
#pragma once

#include <csignal>
#include <string>

namespace common {

// Adds path, made absolute, to the files removed should a stop signal come (a folder is removed
// after them, when they leave it empty); a path that is there already is kept once. Without room
// (some hundreds at once) it is not added.
void removeonstop(const std::string& path);
// Takes path off again.
void keeponstop(const std::string& path);

// Installs the handlers of SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (a reader of standard
// output that went away): each removes the files above and
// ends the process as the signal would have (exit status 128 + signal).
void installstophandlers();

// While one lives, a stop signal waits, whichever thread it comes to, and is acted on when the
// last one ends: for the few steps that put several files in place together, which must not be
// cut in two by Ctrl-C.
class TStopSignalsHeld {
 public:
  TStopSignalsHeld();
  ~TStopSignalsHeld();
  TStopSignalsHeld(const TStopSignalsHeld&) = delete;
  TStopSignalsHeld& operator=(const TStopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace common
