#pragma once
// The steps of configurator-drive over the configurator's windows, created as the entry creates them:
//   scan                 run the event loop until the scan has selected an instrument (at most 5 s)
//   select N             choose item N of the device box
//   open NAME            press the main window's button NAME
//   click NAME           press a button of the open window
//   timed NAME           press it as click does and print how long the press held the program (ms)
//   set NAME TEXT        paste into an edit, choose a combo item by text, 1/0 for a check or radio box
//   get NAME             print a control's text or state
//   messages             print the open window's message list
//   answer yes|no        the answer for the next question box
//   close                close the open window
//   wait SECONDS         run the event loop that long (the memory erase takes half a minute)
//   at SECONDS           run the event loop until that long after the start, and print the time
//   held SECONDS         run the event loop that long, and print the longest one pass of it held the
//                        program (a scan) and when that began
// One line per step; message boxes shown during a step follow on that line.
#include <QStringList>

class QTextStream;

// Runs the steps in order and stops at the first that fails; 0 when all ran, 1 otherwise.
int RunDriveSteps(const QStringList& arguments, QTextStream& out);
