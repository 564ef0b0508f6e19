#pragma once
// Start-up and shutdown of the word processor.

// Parses the command line, hands the documents to a running instance when
// there is one, creates the shared managers, loads the options, runs the
// main window's message loop and then shuts down in the reverse order.
// Returns the process exit code.
int ProgramMain(int argc, char** argv);
