#pragma once
// The program's entry: switches and command line, display modes, the start-up dialog, the
// window, and the message loop.

class FrameServices;
class WindowProcHooks;

// The whole program; returns the process exit code (2 for a bad command line, 1 when there is
// no display or the window cannot be opened, 0 after a normal end or Cancel).
int runProgram(int argc, const char* const* argv);

// Takes messages until Quit: each waiting message goes to the window handling; when none is
// waiting, one idle pass (a frame, Escape, the buffer swap). With runSeconds > 0, an Escape key
// press is delivered once that many seconds have passed. Closes the window at the end and
// returns the exit code.
int runMessageLoop(FrameServices& services, WindowProcHooks& hooks, double runSeconds);
