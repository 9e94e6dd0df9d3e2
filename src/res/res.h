// The system's resources: the string table now; dialog templates, the menu
// and the icon live here as well.
#pragma once

#include "platform/platform.h"

namespace rw {

// ---- string table ----------------------------------------------------------
// The text of string resource id as UTF-8, or nullptr when the table has no
// such string. The texts are static and never change.
const char* FindResString(int id);

// ---- dialogs -----------------------------------------------------------------
inline constexpr int kIddAbout = 100;           // version information
inline constexpr int kIddSettings = 102;        // the settings dialog
inline constexpr int kIddRandomData = 133;      // the random data file's change interval
inline constexpr int kIddPasswordChange = 134;  // change of the saver password
inline constexpr int kIddPassword = 135;        // the saver's password question
inline constexpr int kIddMidiList = 136;        // the order of a music list
inline constexpr int kIddColor = 142;           // the fill colour
inline constexpr int kIddLight = 144;           // the light's hours

// The settings dialog's caption: start-up finds an open one by it.
inline constexpr const char* kSettingsDialogCaption = "YM's Screen Saver Reefwick";

// The template of dialog resource id, or nullptr when there is none. The
// templates are built once and never change.
const platform::DialogTemplate* FindDialogTemplate(int id);

}  // namespace rw
