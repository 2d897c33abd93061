// The user who answers the plug-in's confirmation alerts during tests and in the command-line
// host. An answer is "default", "alternate" or "other" for that button, "cancel" to close the alert
// without pressing a button (Esc), or the label of the button to press. On Windows "type:" followed by
// a name types the name into the dialog's name field (the file dialogs' file name, the folder
// chooser's edit field) and presses OK.
#pragma once

#include <string>

namespace kshost {

// Answers every alert from now on with `answer`; an empty answer stops answering. On macOS the
// plug-in's alert reads the answer from KESTRUNE_ALERT_ANSWER; on Windows a thread of this process
// finds each message box and presses the button.
void AnswerAlerts(const std::string& answer);

// Answers every open, save and folder panel from now on: "cancel" presses Cancel; otherwise an
// open panel chooses the item at that absolute path and a save panel gets that name typed, and
// the OK button is pressed. An empty answer stops answering. On macOS the plug-in's panels read
// the answer from KESTRUNE_PANEL_ANSWER. The Windows build's file dialogs and folder chooser are
// answered through AnswerAlerts ("type:" and a name, "default", "cancel").
void AnswerPanels(const std::string& answer);
// The title and message of the last message box the user answered, as "title|message" (Windows;
// elsewhere empty: the GNUstep stand-in records the alerts it answers).
std::string LastAnsweredAlert();

}  // namespace kshost
