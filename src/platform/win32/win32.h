// Windows pieces of the host: UTF-8 inside, wide Win32 calls at the border.
// The CP932 codec on the system's own code-page tables, the settings store
// on the per-user registry, the font lookup, native windows with their
// message loop, and the host that joins them (Win32Host). No <windows.h>
// leaks out of these headers.
#pragma once

#include "platform/platform.h"
#include "platform/win32/cp932_codec.h"
#include "platform/win32/font_locator.h"
#include "platform/win32/host.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/wide.h"
