#include "accessibility_audit.h"

#include <QAccessible>
#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace corvantix::testing {

namespace {

// Whether anyone listens to a signal of `object` (the accessible Press
// handler of an item that is not a button of its own).
struct SignalReceivers : QObject {
  static int of(const QObject* object, const char* signal) {
    return static_cast<const SignalReceivers*>(object)->receivers(signal);
  }
};

// A control whose accessible Press is its click.
bool isPressRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
      return true;
    default:
      return false;
  }
}

bool isControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return isPressRole(role);
  }
}

// The item's `Accessible` attached object, if it has one.
QObject* accessibleAttached(const QObject* item) {
  for (QObject* child : item->children()) {
    if (child->inherits("QQuickAccessibleAttached")) return child;
  }
  return nullptr;
}

// Left out of the tree on purpose (an icon beside its label, a label inside
// its button).
bool ignored(const QQuickItem* item) {
  for (const QQuickItem* i = item; i != nullptr; i = i->parentItem()) {
    const QObject* attached = accessibleAttached(i);
    if (attached != nullptr && attached->property("ignored").toBool()) return true;
  }
  return false;
}

QString describe(const QObject* object) {
  if (object == nullptr) return QStringLiteral("<none>");
  QString name = object->objectName();
  QString kind = QString::fromLatin1(object->metaObject()->className());
  kind = kind.section(QLatin1Char('_'), 0, 0);
  // An item without a name is told by the nearest named one around it.
  for (const QObject* up = object->parent(); name.isEmpty() && up != nullptr; up = up->parent()) {
    if (!up->objectName().isEmpty()) name = QStringLiteral("in ") + up->objectName();
  }
  return name.isEmpty() ? kind : QStringLiteral("%1 '%2'").arg(kind, name);
}

// Drawn where a user can see it: shown, not transparent, inside the window.
bool drawn(const QQuickItem* item, const QQuickWindow& window) {
  if (item == nullptr || !item->isVisible()) return false;
  for (const QQuickItem* i = item; i != nullptr; i = i->parentItem()) {
    if (i->opacity() <= 0.01) return false;
  }
  const QRectF area = item->mapRectToScene(item->boundingRect());
  if (area.width() < 1 || area.height() < 1) return false;
  return area.intersects(QRectF(QPointF(0, 0), QSizeF(window.size())));
}

// An item that hides what lies under it, for a user: it paints an opaque
// surface or takes the pointer's presses.
bool covers(const QQuickItem* item) {
  // The popups' layer is empty where no popup is; its dimming is an item
  // of its own. A text hides little.
  if (item->inherits("QQuickOverlay") || item->inherits("QQuickText")) return false;
  if (item->acceptedMouseButtons() != Qt::NoButton) return true;
  if (item->inherits("QQuickImage")) return true;
  if (item->inherits("QQuickRectangle")) return item->property("color").value<QColor>().alpha() >= 128;
  return false;
}

// The topmost covering item under `point` (scene coordinates).
QQuickItem* topmostAt(QQuickItem* item, QPointF point, const QQuickWindow& window) {
  if (!item->isVisible() || item->opacity() <= 0.01) return nullptr;
  QList<QQuickItem*> children = item->childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    if (item->clip() && !item->contains(item->mapFromScene(point))) break;
    if (QQuickItem* hit = topmostAt(*it, point, window)) return hit;
  }
  if (covers(item) && item->contains(item->mapFromScene(point))) return item;
  return nullptr;
}

// Its centre inside every clipping item around it: not scrolled away.
bool inView(const QQuickItem* item) {
  const QPointF centre = item->mapToScene(item->boundingRect().center());
  for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
    if (up->clip() && !up->contains(up->mapFromScene(centre))) return false;
  }
  return true;
}

bool related(const QQuickItem* a, const QQuickItem* b) { return a == b || a->isAncestorOf(b) || b->isAncestorOf(a); }

QString plain(QString text) {
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  text.remove(tags);
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
  return text.simplified();
}

struct Walk {
  QQuickWindow& window;
  QStringList findings;
  QStringList exposed;
  QList<QQuickItem*> controls;  // focusable or control-like, shown and enabled
  QSet<QAccessibleInterface*> seen;

  void visit(QAccessibleInterface* iface) {
    if (iface == nullptr || !iface->isValid() || seen.contains(iface)) return;
    seen.insert(iface);
    const QAccessible::State state = iface->state();
    const QAccessible::Role role = iface->role();
    auto* item = qobject_cast<QQuickItem*>(iface->object());
    const bool shown = !state.invisible && (item == nullptr || drawn(item, window));
    if (shown) {
      const QString name = iface->text(QAccessible::Name).simplified();
      for (const auto part : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        const QString text = plain(iface->text(part));
        if (!text.isEmpty()) exposed << text;
      }
      if (QAccessibleTextInterface* text = iface->textInterface(); text != nullptr && !state.passwordEdit) {
        exposed << plain(text->text(0, text->characterCount()));
      }
      const QString who = describe(iface->object());
      if (isControlRole(role) && name.isEmpty()) findings << QStringLiteral("%1: a control without a name").arg(who);
      // Texts are "focusable" for a screen reader's own cursor; what Tab
      // reaches is what takes the keyboard focus.
      const bool tabStop = item != nullptr && item->activeFocusOnTab();
      if (tabStop && (role == QAccessible::NoRole || role == QAccessible::Client)) {
        findings << QStringLiteral("%1: focusable without a role").arg(who);
      }
      if (role == QAccessible::Dialog && name.isEmpty())
        findings << QStringLiteral("%1: a dialog without a name").arg(who);
      if (item != nullptr && !state.disabled && item->isEnabled() && (isControlRole(role) || tabStop)) {
        controls << item;
      }
      // Qt's own buttons leave the Press to the item too: a handler is needed
      // on every one.
      if (item != nullptr && !state.disabled && isPressRole(role)) {
        const QObject* attached = accessibleAttached(item);
        if (attached == nullptr || SignalReceivers::of(attached, SIGNAL(pressAction())) == 0) {
          findings << QStringLiteral("%1: its Press action does nothing").arg(who);
        }
      }
    }
    for (int i = 0; i < iface->childCount(); ++i) visit(iface->child(i));
  }
};

void checkPasswords(QQuickItem* item, Walk& walk) {
  if (item->inherits("QQuickTextInput") && item->property("echoMode").toInt() != 0 && drawn(item, walk.window)) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    const QString secret = item->property("text").toString();
    if (iface == nullptr) {
      walk.findings << QStringLiteral("%1: a password field not exposed").arg(describe(item));
    } else {
      if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
        walk.findings << QStringLiteral("%1: a password field without a name").arg(describe(item));
      }
      QString shown = iface->text(QAccessible::Value);
      if (QAccessibleTextInterface* text = iface->textInterface()) shown += text->text(0, text->characterCount());
      if (!secret.isEmpty() && shown.contains(secret)) {
        walk.findings << QStringLiteral("%1: a password field exposes its text").arg(describe(item));
      }
    }
  }
  for (QQuickItem* child : item->childItems()) checkPasswords(child, walk);
}

void checkTexts(QQuickItem* item, Walk& walk) {
  if (!item->isVisible()) return;
  // A field's placeholder is its hint, not a text of the screen.
  const bool isText =
      (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) && !item->inherits("QQuickPlaceholderText");
  if (isText && drawn(item, walk.window)) {
    const QString text = plain(item->property("text").toString());
    const bool left = ignored(item);
    const bool covered = [&] {
      const QPointF centre = item->mapToScene(item->boundingRect().center());
      QQuickItem* top = topmostAt(walk.window.contentItem(), centre, walk.window);
      return top != nullptr && !related(top, item) && !top->isAncestorOf(item);
    }();
    if (!text.isEmpty() && !left && !covered &&
        std::none_of(walk.exposed.cbegin(), walk.exposed.cend(), [&](const QString& s) { return s.contains(text); })) {
      walk.findings << QStringLiteral("%1: the text \"%2\" is not exposed").arg(describe(item), text.left(60));
    }
  }
  for (QQuickItem* child : item->childItems()) checkTexts(child, walk);
}

void checkTabOrder(Walk& walk) {
  QQuickWindow& window = walk.window;
  QQuickItem* start = window.activeFocusItem();
  if (start == nullptr || start == window.contentItem() || !start->isVisible()) {
    walk.findings << QStringLiteral("no control has the keyboard focus (%1)").arg(describe(start));
    start = window.contentItem();
  }
  QSet<QQuickItem*> reached;
  QQuickItem* item = start;
  for (int i = 0; i < 1000; ++i) {
    item = item->nextItemInFocusChain(true);
    if (item == nullptr || reached.contains(item)) break;
    reached.insert(item);
  }
  for (QQuickItem* stop : std::as_const(reached)) {
    if (stop == window.contentItem() || !drawn(stop, window) || !inView(stop)) continue;
    const QPointF centre = stop->mapToScene(stop->boundingRect().center());
    QQuickItem* top = topmostAt(window.contentItem(), centre, window);
    if (top != nullptr && !related(top, stop)) {
      walk.findings << QStringLiteral("%1: Tab reaches it under %2").arg(describe(stop), describe(top));
    }
  }
  for (QQuickItem* control : std::as_const(walk.controls)) {
    if (reached.contains(control)) continue;
    const QPointF centre = control->mapToScene(control->boundingRect().center());
    QQuickItem* top = topmostAt(window.contentItem(), centre, window);
    if (top != nullptr && !related(top, control)) continue;  // under a dialog or another page
    walk.findings << QStringLiteral("%1: Tab never reaches it").arg(describe(control));
  }
}

}  // namespace

QStringList auditAccessibility(QQuickWindow& window) {
  Walk walk{window, {}, {}, {}, {}};
  walk.visit(QAccessible::queryAccessibleInterface(&window));
  checkPasswords(window.contentItem(), walk);
  checkTexts(window.contentItem(), walk);
  checkTabOrder(walk);
  walk.findings.removeDuplicates();
  return walk.findings;
}

}  // namespace corvantix::testing
