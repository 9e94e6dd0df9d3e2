// Running Qt's event loop for a while, or until something has happened, in
// the X11 test programs of the Qt backend.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "smoke_check.h"

namespace {

inline void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

template <class F>
bool PumpUntil(F done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) Pump(10);
  return done();
}

}  // namespace
