// Linux pieces shared by the desktop and headless backends: text conversion
// through iconv, fonts through fontconfig, the system clock, files, starting
// programs, the per-user single-instance rendezvous and the settings file.
// No iconv, fontconfig or socket header leaks out of these headers.
#pragma once

#include "platform/platform.h"
#include "platform/posix/fontconfig_locator.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/large_pages.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_programs.h"
#include "platform/posix/settings_file.h"
#include "platform/posix/single_instance.h"
#include "platform/posix/system_clock.h"
