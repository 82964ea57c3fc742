#include "presentation/password_field_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvantix {

namespace {

// QQuickTextInput's echo modes: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int kNormalEcho = 0;

// The `Accessible` attached object of the field (name, description).
QVariant attached(const QObject* item, const char* property) {
  for (const QObject* child : item->children()) {
    if (child->inherits("QQuickAccessibleAttached")) return child->property(property);
  }
  return {};
}

// A field for a password: one that hides what is typed, or that says it is
// one (and stays one while its text is shown at the user's word). Asked each
// time: the interface is made while the field is built, before its echo
// mode is set.
bool isPasswordField(const QObject* object) {
  return object->property("echoMode").toInt() != kNormalEcho || attached(object, "passwordEdit").toBool();
}

// Every single-line text field of the screens: as Qt Quick's own, except
// that a password field gives its text as drawn.
class TextFieldAccessible final : public QAccessibleObject,
                                  public QAccessibleTextInterface,
                                  public QAccessibleActionInterface {
 public:
  explicit TextFieldAccessible(QQuickItem* item) : QAccessibleObject(item) {}

  [[nodiscard]] QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

  [[nodiscard]] QAccessibleInterface* parent() const override {
    for (QQuickItem* up = item()->parentItem(); up != nullptr; up = up->parentItem()) {
      if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(up)) return iface;
    }
    return item()->window() != nullptr ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
  }
  // What the field holds that is on the bus of its own: the password's eye.
  [[nodiscard]] QAccessibleInterface* child(int index) const override { return children().value(index); }
  [[nodiscard]] int childCount() const override { return int(children().size()); }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
  }
  [[nodiscard]] QWindow* window() const override { return item()->window(); }

  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::EditableText; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state;
    const QQuickItem* field = item();
    state.passwordEdit = isPasswordField(field);
    state.editable = true;
    state.focusable = field->activeFocusOnTab() || field->isEnabled();
    state.focused = field->hasActiveFocus();
    state.invisible = !field->isVisible();
    state.disabled = !field->isEnabled();
    state.readOnly = field->property("readOnly").toBool();
    return state;
  }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name: {
        // Qt's attached object gives no name for a password field; the
        // field says it in `accessibleLabel` instead.
        const QString name = attached(item(), "name").toString();
        return name.isEmpty() ? item()->property("accessibleLabel").toString() : name;
      }
      case QAccessible::Description:
        return attached(item(), "description").toString();
      case QAccessible::Value:
        return shown();
      default:
        return {};
    }
  }
  [[nodiscard]] QRect rect() const override {
    const QQuickItem* field = item();
    if (field->window() == nullptr || !field->isVisible()) return {};
    const QPointF topLeft = field->mapToScene(QPointF(0, 0));
    return {field->window()->mapToGlobal(topLeft.toPoint()), QSize(int(field->width()), int(field->height()))};
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  // The nearest accessible items below the field, as Qt Quick lists an
  // item's children: those left out on purpose, and the hint, skipped.
  [[nodiscard]] QList<QAccessibleInterface*> children() const {
    QList<QAccessibleInterface*> found;
    collect(item(), found);
    return found;
  }
  static void collect(const QQuickItem* parent, QList<QAccessibleInterface*>& found) {
    for (QQuickItem* child : parent->childItems()) {
      if (child->inherits("QQuickPlaceholderText") || attached(child, "ignored").toBool()) continue;
      if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child)) {
        found << iface;
      } else {
        collect(child, found);
      }
    }
  }

  // The text; for a password, as drawn: one mask character per character.
  [[nodiscard]] QString shown() const {
    return item()->property(isPasswordField(item()) ? "displayText" : "text").toString();
  }

  [[nodiscard]] QStringList actionNames() const override { return {setFocusAction()}; }
  void doAction(const QString& action) override {
    if (action == setFocusAction()) item()->forceActiveFocus(Qt::OtherFocusReason);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  [[nodiscard]] int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
  void setCursorPosition(int position) override { item()->setProperty("cursorPosition", position); }
  [[nodiscard]] QString text(int start, int end) const override { return shown().mid(start, end - start); }
  [[nodiscard]] int characterCount() const override { return int(shown().size()); }
  [[nodiscard]] QRect characterRect(int) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  [[nodiscard]] QString attributes(int, int* start, int* end) const override {
    *start = *end = 0;
    return {};
  }
};

QAccessibleInterface* passwordFieldFactory(const QString& className, QObject* object) {
  // Asked for the most derived class first: the field's own class, before
  // Qt Quick's factory answers for it as an item. Every field, since which
  // of them hides its text is known only once it is built.
  if (!className.startsWith(QLatin1String("QQuickTextField")) && className != QLatin1String("QQuickTextInput")) {
    return nullptr;
  }
  return new TextFieldAccessible(static_cast<QQuickItem*>(object));
}

}  // namespace

void installPasswordFieldAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(passwordFieldFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace corvantix
