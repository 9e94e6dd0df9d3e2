// The system's resources: the string table now; dialog templates, the menu
// and the icon live here as well.
#pragma once

namespace rw {

// ---- string table ----------------------------------------------------------
// The text of string resource id as UTF-8, or nullptr when the table has no
// such string. The texts are static and never change.
const char* FindResString(int id);

}  // namespace rw
