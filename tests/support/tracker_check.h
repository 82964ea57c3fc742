#pragma once

#include "domain/services/tracker_health.h"
#include "task_runner.h"
#include "ui_driver.h"

#include <QStringList>

namespace corvantix::testing {

// `n` of the tracker check's minutes at once, each look once its readings
// are in (the real host answers later); false when a look does not end.
inline bool runHealthLooks(TrackerHealthMonitor& health, int n) {
  for (int i = 0; i < n; ++i) {
    TaskProbe<void> look(health.look());
    if (!UiDriver::waitFor([&] { return look.done(); }, 10000)) return false;
  }
  return true;
}

// The sentences of the Permissions tab's "Tracker check" rows on screen.
inline QStringList trackerCheckRows(UiDriver& ui) {
  QStringList found;
  for (QObject* row : ui.findAll("permissionRow")) {
    QObject* title = row->findChild<QObject*>("permissionTitle");
    QObject* subtitle = row->findChild<QObject*>("permissionSubtitle");
    if (title != nullptr && subtitle != nullptr && title->property("text").toString() == "Tracker check") {
      found << subtitle->property("text").toString();
    }
  }
  return found;
}

}  // namespace corvantix::testing
