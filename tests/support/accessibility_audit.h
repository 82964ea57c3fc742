#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace corvantix::testing {

// What a screen reader and a keyboard user meet on the window as it is now,
// read through Qt's accessibility interfaces (what the accessibility bus
// carries): one line per fault, empty when there is none.
//  - a control (button, tab, field, list row, …) without a name, or that
//    Tab never reaches, or whose Press action would do nothing;
//  - a focusable item without a role;
//  - a password field without a name, or one that exposes its text;
//  - a dialog without a name;
//  - a text drawn on the window that no accessible object carries;
//  - an item Tab reaches that is drawn under another (a page behind the
//    one shown).
QStringList auditAccessibility(QQuickWindow& window);

}  // namespace corvantix::testing
