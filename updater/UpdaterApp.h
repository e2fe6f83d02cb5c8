#pragma once
// The updater's application object: checks for a newer version, asks the
// user and runs the update dialog. The program ends when the dialog closes.
class CUpdaterApp {
 public:
  // Returns the process exit code.
  int Run();
};
