// Force-included (-include) into every source of the system target, before
// anything else. The system reaches its host only through platform::Host;
// a call that would go round it fails to compile here, and the name it
// fails with says which service to use instead.
//
// How it works: the C and C++ headers that declare or call these functions
// are included first, so their own uses are already seen (std::this_thread's
// sleeps use nanosleep, which is therefore left alone); then each
// name becomes a macro for an identifier that exists nowhere. Writing
// getenv(...) or std::getenv(...) in the system therefore fails with
// "'rw_forbidden_getenv__...' was not declared" (or "is not a member of
// 'std'"), and the rest of that identifier is the advice.
//
// Host headers (<unistd.h>, <iconv.h>, <X11/Xlib.h>, <openssl/evp.h>, ...)
// are fenced off separately: the system target searches base/host_fence
// first, where each of them is an #error naming the service.
//
// Documented exceptions, kept on purpose:
//  - Reading files with <cstdio> (std::fopen, std::fread, std::fgets ...) and
//    looking at folders with <filesystem>: tank files, bitmaps and sound are
//    the user's own files, read by path exactly as the classic program did;
//    both are the standard library, the same on every host.
//  - std::abort and assert stay: they end a program that is already wrong.
//  - <csignal> reaches <unistd.h> and so fails too: signals are the business
//    of the program's main (src/desktop), never of a tank.
//  - The password record's hashing goes through the crypto door
//    (crypto/crypto.h), a small library of ours beside gfx; libcrypto itself
//    is never seen here.
#pragma once

#include <algorithm>  // random_shuffle calls std::rand
// The standard library's atomic waits (reached from <memory>) use
// <unistd.h>; it is let through once, here, and fenced from then on.
#define RW_HOST_FENCE_OPEN
#include <memory>
#undef RW_HOST_FENCE_OPEN
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// ---- the process and its environment ---------------------------------------
// Settings come from platform::SettingsStore, folders from platform::Files;
// nothing in the system reads the environment.
#define getenv rw_forbidden_getenv__settings_come_from_platform_SettingsStore_and_folders_from_platform_Files
#define secure_getenv rw_forbidden_secure_getenv__use_platform_SettingsStore_or_platform_Files
#define setenv rw_forbidden_setenv__the_system_changes_no_environment
#define putenv rw_forbidden_putenv__the_system_changes_no_environment
#define unsetenv rw_forbidden_unsetenv__the_system_changes_no_environment
// A window ends the program by closing itself; the host's platform::EventLoop
// then returns to main.
#define exit rw_forbidden_exit__close_the_window_and_let_platform_EventLoop_return
#define _Exit rw_forbidden__Exit__close_the_window_and_let_platform_EventLoop_return
#define quick_exit rw_forbidden_quick_exit__close_the_window_and_let_platform_EventLoop_return
#define atexit rw_forbidden_atexit__owners_clean_up_in_their_destructors
// Other programs are started through platform::Programs.
#define system rw_forbidden_system__start_programs_through_platform_Programs
// Some C libraries make popen a macro for their own name; it goes either way.
#undef popen
#define popen rw_forbidden_popen__start_programs_through_platform_Programs
#define fork rw_forbidden_fork__start_programs_through_platform_Programs
#define execv rw_forbidden_execv__start_programs_through_platform_Programs
#define execvp rw_forbidden_execvp__start_programs_through_platform_Programs
#define execl rw_forbidden_execl__start_programs_through_platform_Programs
#define execlp rw_forbidden_execlp__start_programs_through_platform_Programs
#define posix_spawn rw_forbidden_posix_spawn__start_programs_through_platform_Programs
#define posix_spawnp rw_forbidden_posix_spawnp__start_programs_through_platform_Programs
#define getpid rw_forbidden_getpid__one_program_is_found_through_platform_SingleInstance
#define getuid rw_forbidden_getuid__one_program_is_found_through_platform_SingleInstance

// ---- locale, time and randomness -------------------------------------------
// The system never changes or reads the C locale: text is UTF-8 and tank
// bytes are decoded with platform::TextCodec.
#define setlocale rw_forbidden_setlocale__decode_text_with_platform_TextCodec
#define localeconv rw_forbidden_localeconv__decode_text_with_platform_TextCodec
// Local time comes from platform::Clock (NowStamp in base), so the headless
// host's virtual clock drives every tank.
#define localtime rw_forbidden_localtime__local_time_comes_from_platform_Clock
#define localtime_r rw_forbidden_localtime_r__local_time_comes_from_platform_Clock
#define gmtime rw_forbidden_gmtime__time_comes_from_platform_Clock
#define strftime rw_forbidden_strftime__use_NowStamp_on_platform_Clock
#define clock_gettime rw_forbidden_clock_gettime__time_comes_from_platform_Clock
#define gettimeofday rw_forbidden_gettimeofday__time_comes_from_platform_Clock
// Every tank has its own generator (rw::Random), so seeded runs replay.
#define rand rw_forbidden_rand__use_the_tanks_own_rw_Random
#define srand rw_forbidden_srand__seed_the_tanks_own_rw_Random_with_SeedRandom

// ---- text conversion, sleeping, sockets, the window system ------------------
#define iconv_open rw_forbidden_iconv_open__convert_text_with_platform_TextCodec
#define iconv rw_forbidden_iconv__convert_text_with_platform_TextCodec
#define iconv_close rw_forbidden_iconv_close__convert_text_with_platform_TextCodec
#define sleep rw_forbidden_sleep__use_a_window_timer_from_platform_WindowSystem
#define usleep rw_forbidden_usleep__use_a_window_timer_from_platform_WindowSystem
#define socket rw_forbidden_socket__one_program_is_found_through_platform_SingleInstance
#define dlopen rw_forbidden_dlopen__the_system_loads_no_libraries
#define XOpenDisplay rw_forbidden_XOpenDisplay__windows_come_from_platform_WindowSystem
#define XCloseDisplay rw_forbidden_XCloseDisplay__windows_come_from_platform_WindowSystem
#define XCreateWindow rw_forbidden_XCreateWindow__windows_come_from_platform_WindowSystem
#define XCreateSimpleWindow rw_forbidden_XCreateSimpleWindow__windows_come_from_platform_WindowSystem
#define XSync rw_forbidden_XSync__windows_come_from_platform_WindowSystem
