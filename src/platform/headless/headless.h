// The headless backend: a deterministic host for tests and the tank tool.
//
//   rw::headless::HeadlessHost host;              // 640 x 480, 2000-01-01 12:00:00, tick 0
//   auto* w = host.windows().CreateWindow(ws, events);
//   host.RunUntilIdle();                          // OnShow, OnActivate, OnPaint
//   host.Advance(1000);                           // timers fire in order
//   host.MoveMouse(*w, {3, 4});                   // input, delivered at once
//   host.PushDialogScript([](rw::headless::ModalDialog& d) { d.SetText(1028, "pw"); d.Click(1); });
//
// Virtual time (HeadlessClock), the memory screen and window stack
// (HeadlessWindowSystem, HeadlessWindow), scripted dialogs (HeadlessDialogs,
// ModalDialog), menus, sound, programs, the single-instance hub, files, the
// event loop (services.h) and the memory settings store.
#pragma once

#include "platform/headless/dialogs.h"
#include "platform/headless/host.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/services.h"
#include "platform/headless/virtual_clock.h"
#include "platform/headless/window_system.h"
