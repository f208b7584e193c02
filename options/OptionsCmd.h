#pragma once
// The "KELBO Options" command: a modal form over the host's "LWXPanel" service that shows the
// preset folder, units, mouse steps, snap threshold and NURBS divisions, stores what the user
// confirmed into the options record and tree and saves both files. The form also offers an about
// box, the help page and a reset of the record and the tree to their defaults.

#include "hostsdk/ids.h"

inline constexpr const char* KELBO_VERSION_TEXT = "2018.31 lw";
inline constexpr const char* OPTIONS_SAVED_MESSAGE = "Kelbo options saved.";
inline constexpr const char* OPTIONS_NOT_SAVED_MESSAGE = "Cannot write to cfg file!";
// The options file was written, its tree file beside it ("cfgg", the form's other values) was not.
inline constexpr const char* OPTIONS_TREE_NOT_SAVED_MESSAGE = "Cannot write to cfgg file!";
inline constexpr const char* OPTIONS_TREE_NOT_SAVED_DETAIL =
    "The cfg file was saved; the preset folder, units, precisions and steps were not.";
inline constexpr const char* PRESET_PATH_TOO_LONG_MESSAGE = "Preset path too long!";
inline constexpr const char* LEGACY_DEFAULTS_MESSAGE = "Default (legacy) options loaded!";
inline constexpr const char* ABOUT_TITLE = "About Kelbo.";
inline constexpr const char* PRESET_DIRECTORY_TITLE = "Choose preset directory.";
// A preset folder of this many characters or more is refused.
inline constexpr int PRESET_PATH_LIMIT = 260;

// 1 for a version other than 3; else loads the options, shows the form and, when the user
// confirmed it, saves and reports which file was not written; 0.
int Activate_w_KelboOptions(int version, HostGlobalFunc global, void* local, void* serverData);

// Builds, shows and destroys the form; non-zero when the user confirmed it (the values are then
// in the record and the tree).
int Paneloptions();
// The current options into the open form.
void SetOptionsPanel();
// Keeps the four integer fields within their ranges while the user edits (events 1 and 2).
void ChgFunc(LWXPanelID panel, unsigned long cid, unsigned long vid, int event);
void BtnDefaultFunc(LWXPanelID panel, int cid);
void BtnAboutFunc(LWXPanelID panel, int cid);
void BtnHelpFunc(LWXPanelID panel, int cid);
