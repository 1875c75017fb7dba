// The program's help window: the shipped help page in a text browser of the
// program's own, scrolled to the section asked for. One window at a time;
// asking again brings it forward at the new section.
#pragma once

#include <string>

class QWidget;

// Shows the page (a local HTML file) at section (an anchor name; empty: the
// top). Opened from a modal window, the help window belongs to that window,
// so that it can be read and used while the modal window waits.
void ShowHelpWindow(const std::string& page, const std::string& section);
// The help window while it is open, else nullptr.
QWidget* HelpWindow();
// Closes the help window when it is open.
void CloseHelpWindow();
