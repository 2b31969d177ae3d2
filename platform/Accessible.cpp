// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Accessible.h"

#include <QAccessibleWidget>
#include <QDialog>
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
