// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Accessible.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>

#include "platform/Controls.h"

namespace platform {

namespace {

QString WithoutMnemonic(QString text) {
  // "&&" is a literal ampersand; a single "&" marks the mnemonic.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Push buttons, check boxes and radio buttons.
class ButtonAccessible : public QAccessibleWidget {
 public:
  ButtonAccessible(QAbstractButton* b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? WithoutMnemonic(Button()->text()) : name;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    QAbstractButton* b = Button();
    if (b->isCheckable()) {
      s.checkable = true;
      s.checked = b->isChecked();
    }
    s.pressed = b->isDown();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << MainAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    const QPointer<QAbstractButton> b(Button());
    // click() does nothing on a disabled button; a radio button's click checks it.
    if (action == MainAction())
      QMetaObject::invokeMethod(
          b,
          [b] {
            if (auto* t = qobject_cast<TButton*>(b.data())) t->MarkActionPress();
            if (b) b->click();
          },
          Qt::QueuedConnection);
    else if (action == QAccessibleActionInterface::setFocusAction())
      QMetaObject::invokeMethod(
          b, [b] { b->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    return action == MainAction() ? QStringList() : QAccessibleWidget::keyBindingsForAction(action);
  }

 private:
  QString MainAction() const {
    return role() == QAccessible::CheckBox ? QAccessibleActionInterface::toggleAction()
                                           : QAccessibleActionInterface::pressAction();
  }
};

// The read-only fields. The toolkit's own interface for a line edit reports the text
// attributes at each offset as an empty run; Orca 43 joins such runs into one that stops a
// character short and reads only that, so "151" was read as "15". Here the whole text is one
// run, and the rest is what the toolkit reports for a line edit.
class EditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit EditAccessible(TEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {}

  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (Edit()->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    s.selectableText = true;
    return s;
  }

  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return QString();
    return Edit()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

  // From the start of the text area, as the field shows a text that fits it.
  QRect characterRect(int offset) const override {
    const QString t = Edit()->text();
    if (offset < 0 || offset >= t.size()) return QRect();
    const QFontMetrics fm(Edit()->font());
    const QRect area = Edit()->contentsRect().marginsRemoved(Edit()->textMargins());
    const int x = area.x() + kTextIndent + fm.horizontalAdvance(t.left(offset));
    const QRect r(x, area.y() + (area.height() - fm.height()) / 2, fm.horizontalAdvance(t.at(offset)), fm.height());
    return QRect(Edit()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int) override { Edit()->setCursorPosition(startIndex); }

  // No attributes, over the whole text.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int n = characterCount();
    if (offset < 0 || offset > n) {
      *startOffset = *endOffset = -1;
      return QString();
    }
    *startOffset = 0;
    *endOffset = n;
    return QString();
  }

 private:
  static constexpr int kTextIndent = 2;  // the line edit's own margin before the text
};

// A widget whose tool tip repeats its name: a screen reader would read the same thing twice.
class NameOnlyAccessible : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (auto* b = qobject_cast<TRadioButton*>(w)) return new ButtonAccessible(b, QAccessible::RadioButton);
  if (auto* b = qobject_cast<TCheckBox*>(w)) return new ButtonAccessible(b, QAccessible::CheckBox);
  if (auto* b = qobject_cast<TButton*>(w)) return new ButtonAccessible(b, QAccessible::PushButton);
  if (qobject_cast<TPanel*>(w)) return new QAccessibleWidget(w, QAccessible::Pane);
  if (qobject_cast<TGroupFrame*>(w)) return new QAccessibleWidget(w, QAccessible::Grouping);
  if (auto* e = qobject_cast<TEdit*>(w)) return new EditAccessible(e);
  if (w->property(kNoticeProperty).toBool()) return new QAccessibleWidget(w, QAccessible::Notification);
  if (w->property(kNameSaysItAllProperty).toBool()) return new NameOnlyAccessible(w);
  // The program's own window, a plain widget of its own class (the toolkit reads it as a
  // client area, not a window).
  // Menus keep the toolkit's own interface, which lists their items.
  if (w->isWindow() && !qobject_cast<QDialog*>(w) && !qobject_cast<QMenu*>(w) &&
      w->metaObject()->superClass() == &QWidget::staticMetaObject)
    return new QAccessibleWidget(w, QAccessible::Window);
  return nullptr;
}

}  // namespace

bool QueuesItsActions(QAccessibleInterface* iface) { return dynamic_cast<ButtonAccessible*>(iface) != nullptr; }

void InstallAccessibleInterfaces() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

}  // namespace platform
