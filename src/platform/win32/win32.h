// Windows pieces of the host: UTF-8 inside, wide Win32 calls at the border.
// The CP932 codec on the system's own code-page tables, the settings store
// on the per-user registry, the font lookup and text drawn through GDI,
// native windows with their message loop, the host that joins them
// (Win32Host), the clock, files, starting programs, the single-instance
// rendezvous, sound (the wave player and the MCI sequencer), dialogs built
// from the system's templates, message boxes, the file-open dialog and popup
// menus. A platform::NativeId is a window handle value here. No <windows.h>
// leaks out of these headers.
#pragma once

#include "platform/platform.h"
#include "platform/win32/cp932_codec.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/font_locator.h"
#include "platform/win32/host.h"
#include "platform/win32/mci_sound.h"
#include "platform/win32/gdi_font.h"
#include "platform/win32/menus.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_files.h"
#include "platform/win32/windows_programs.h"
