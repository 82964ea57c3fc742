#pragma once

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QTest>

#include <functional>

namespace corvantix::testing {

// Finds QML items by objectName and acts on them as a user would: clicks
// at their centre, keys into the window. Searches the visual tree (popups
// live in the window's overlay) and the object tree.
class UiDriver {
 public:
  explicit UiDriver(QQuickWindow& window) : window_(window) {}

  // The last shown match in tree order, else the last match: of two screens
  // with the same pieces, the one the user sees (a pushed page over the
  // screen below it, the tab shown beside the hidden ones).
  [[nodiscard]] QObject* find(const QString& name) const {
    const QList<QObject*> found = findAll(name);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      if (QQuickItem* i = asItem(*it); i != nullptr && i->isVisible()) return *it;
    }
    return found.isEmpty() ? nullptr : found.last();
  }
  // Every match, in tree order (the rows of a list, top to bottom as built).
  [[nodiscard]] QList<QObject*> findAll(const QString& name) const {
    QSet<const QObject*> seen;
    QList<QObject*> found;
    search(window_.contentItem(), name, seen, found);
    return found;
  }
  [[nodiscard]] QQuickItem* item(const QString& name) const { return asItem(find(name)); }
  [[nodiscard]] bool exists(const QString& name) const { return find(name) != nullptr; }
  // Present and shown (itself and every ancestor visible, popups open).
  [[nodiscard]] bool shown(const QString& name) const {
    QObject* object = find(name);
    if (object == nullptr) return false;
    if (object->property("opened").isValid()) return object->property("opened").toBool();
    QQuickItem* i = asItem(object);
    return i != nullptr && i->isVisible() && i->opacity() > 0;
  }
  [[nodiscard]] QString text(const QString& name) const {
    QObject* object = find(name);
    return object != nullptr ? object->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
  }

  // Lets the window draw a frame, so that layouts placed in the polish step
  // (columns, rows, anchors after a size change) are where a user sees them.
  void settle() {
    bool drawn = false;
    const auto connection =
        QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_, [&drawn] { drawn = true; });
    window_.update();
    waitFor([&drawn] { return drawn; }, 500);
    QObject::disconnect(connection);
  }

  bool click(const QString& name) { return clickItem(item(name)); }
  // The `index`-th match of `name` (see findAll).
  bool click(const QString& name, int index) {
    const QList<QObject*> found = findAll(name);
    return index >= 0 && index < found.size() && clickItem(asItem(found[index]));
  }
  // Scrolls the nearest scrolling view around the `index`-th `name` until
  // that item is in view, as a user turns the wheel, then clicks it. A list
  // lays itself out again after a scroll (its rows measured, its origin
  // moved), so it scrolls until the item stays in view.
  bool scrollAndClick(const QString& name, int index) {
    QQuickItem* target = asItem(findAll(name).value(index));
    if (target == nullptr) return false;
    for (int round = 0; round < 20; ++round) {
      settle();
      if (!scrollIntoView(*target)) break;
    }
    return clickItem(target);
  }
  // A click where nothing of a centred dialog is: its modal background.
  void clickBeside() {
    settle();
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(6, window_.height() - 6));
  }
  bool clickItem(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
    settle();
    if (target == nullptr || !target->isVisible()) return false;
    // Wait out a moving item (a view sliding in) so the click lands where the
    // user would see it come to rest.
    for (int frame = 0; frame < 60; ++frame) {
      const QPointF before = target->mapToScene(QPointF(0, 0));
      wait(20);
      settle();
      if (target->mapToScene(QPointF(0, 0)) == before) break;
    }
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // A point outside the window reaches nothing: say so rather than click.
    if (!QRectF(QPointF(0, 0), QSizeF(window_.size())).contains(centre)) return false;
    QTest::mouseClick(&window_, button, Qt::NoModifier, centre.toPoint());
    return true;
  }
  bool press(const QString& name, int holdMs) {
    settle();
    QQuickItem* target = item(name);
    if (target == nullptr) return false;
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, centre);
    wait(holdMs);
    QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, centre);
    return true;
  }
  // Focuses the field and types `text` (ASCII) key by key.
  bool type(const QString& name, const QString& text) {
    QQuickItem* target = item(name);
    if (target == nullptr) return false;
    target->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(&window_, c.toLatin1());
    return true;
  }
  // Puts `text` into the field at once, as a paste does.
  bool paste(const QString& name, const QString& text) {
    QObject* target = find(name);
    return target != nullptr && target->setProperty("text", text);
  }
  void key(Qt::Key key) { QTest::keyClick(&window_, key); }
  // Focuses the field and presses Enter, as a user submits a form.
  bool submit(const QString& name) {
    QQuickItem* target = item(name);
    if (target == nullptr) return false;
    target->forceActiveFocus();
    QTest::keyClick(&window_, Qt::Key_Return);
    return true;
  }

  static bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) pump();
    return done();
  }
  static void wait(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) pump();
  }

 private:
  // One round of events, including the deletions views ask for with
  // destroy(), which a nested processEvents() leaves pending otherwise.
  static void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Moves the nearest scrolling view around `target` so that all of it is in
  // view; false when it already was (or nothing scrolls around it).
  static bool scrollIntoView(QQuickItem& target) {
    for (QQuickItem* view = target.parentItem(); view != nullptr; view = view->parentItem()) {
      if (!view->property("contentY").isValid() || !view->property("contentHeight").isValid()) continue;
      const QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
      if (content == nullptr) return false;
      const QRectF box = target.mapRectToItem(content, QRectF(0, 0, target.width(), target.height()));
      const double top = view->property("contentY").toDouble();
      if (box.top() < top) return view->setProperty("contentY", box.top());
      if (box.bottom() > top + view->height()) return view->setProperty("contentY", box.bottom() - view->height());
      return false;
    }
    return false;
  }
  static QQuickItem* asItem(QObject* object) {
    if (auto* i = qobject_cast<QQuickItem*>(object)) return i;
    // A popup: its visual item.
    return object != nullptr ? object->property("contentItem").value<QQuickItem*>() : nullptr;
  }
  static void search(QObject* node, const QString& name, QSet<const QObject*>& seen, QList<QObject*>& found) {
    if (node == nullptr || seen.contains(node)) return;
    seen.insert(node);
    if (node->objectName() == name) found << node;
    if (auto* i = qobject_cast<QQuickItem*>(node)) {
      for (QQuickItem* child : i->childItems()) search(child, name, seen, found);
    }
    for (QObject* child : node->children()) search(child, name, seen, found);
  }

  QQuickWindow& window_;
};

}  // namespace corvantix::testing
