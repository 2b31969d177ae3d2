// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menu, opened by the Menu key, Shift+F10 or a right-click: every action of the
// window reached by keyboard, each entry enabled exactly when its control is, and a key that
// tells a screen reader where the drill stands.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>

#include "platform/ScreenReader.h"
#include "window/StudyFrm.h"

namespace {
bool Usable(const QWidget* w) { return w->isVisible() && w->isEnabled(); }
}  // namespace

void TStudyFrm::CreateKeyboardActions() {
  auto* state = new QAction(QStringLiteral("いまの状態を読み上げる"), this);
  state->setObjectName(QStringLiteral("ActState"));
  state->setShortcut(QKeySequence(Qt::Key_F3));
  state->setShortcutContext(Qt::WindowShortcut);
  addAction(state);
  connect(state, &QAction::triggered, this, [this] { platform::Announce(this, StateSpeech()); });
  actState_ = state;

  // Shift+F10 opens the menu of the control with the focus, as the Menu key does.
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("ActMenuKey"));
  menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  menuKey->setShortcutContext(Qt::WindowShortcut);
  addAction(menuKey);
  connect(menuKey, &QAction::triggered, this, [this] {
    QWidget* at = focusWidget() ? focusWidget() : this;
    const QPoint p = at->rect().center();
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, p, at->mapToGlobal(p));
    QApplication::sendEvent(at, &ev);
  });
}

QString TStudyFrm::StateSpeech() const {
  QStringList parts;
  if (!EdtROUND->text().isEmpty()) parts << EdtROUND->text();
  parts << QStringLiteral("出題 %1").arg(EdtCOUNT->text()) << QStringLiteral("正解 %1").arg(EdtSUC->text());
  if (!EdtKAMI->text().isEmpty()) parts << EdtKAMI->text();
  if (!EdtSHIMO->text().isEmpty()) parts << EdtSHIMO->text();
  return parts.join(QStringLiteral("。"));
}

void TStudyFrm::FillWindowMenu(QMenu* menu) {
  auto add = [&](const QString& text, bool enabled, auto what) {
    QAction* a = menu->addAction(text);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, what);
    return a;
  };
  auto check = [&](QAbstractButton* box) {
    QAction* a = add(box->text(), Usable(box), [box] { box->click(); });
    a->setCheckable(true);
    a->setChecked(box->isChecked());
    return a;
  };
  if (PnlConfig->isVisible()) {
    // The settings view: every control of the panel, with its value.
    add(QStringLiteral("詠む速さ: %1 ミリ秒…").arg(TrackBar1->Position()), Usable(TrackBar1), [this] {
      bool ok = false;
      // The input clamps as the track bar does.
      const int v = QInputDialog::getInt(this, QStringLiteral("詠む速さ"), QStringLiteral("ミリ秒 (0～%1)").arg(kMaxInterval),
                                         TrackBar1->Position(), TrackBar1->minimum(), TrackBar1->maximum(), 1, &ok);
      if (ok && !closed_) TrackBar1->SetPosition(v);
    });
    for (platform::TCheckBox* box : {CbUta1, CbUta2, CbUta3, CbUta4}) check(box);
    auto* order = new QActionGroup(menu);
    for (platform::TRadioButton* r : {RadioButton1, RadioButton2}) order->addAction(check(r));
    for (platform::TCheckBox* box : {CbSavePref, CbDispImi, CbDispAuthor}) check(box);
    add(BtnCLEAR->text(), Usable(BtnCLEAR), [this] { BtnCLEAR->click(); });
    add(BtnOK->text(), Usable(BtnOK), [this] { BtnOK->click(); });
    add(BtnCANCEL->text(), Usable(BtnCANCEL), [this] { BtnCANCEL->click(); });
    menu->addSeparator();
  }
  add(BtnSET->text(), Usable(BtnSET), [this] { BtnSET->click(); })->setObjectName(QStringLiteral("MenuSET"));
  menu->addAction(actRecord_);
  menu->addAction(actState_);
  add(BtnQUIT->text(), Usable(BtnQUIT), [this] { BtnQUIT->click(); });
  menu->addSeparator();
  add(QStringLiteral("ピヴラについて (version 1.2)"), true, [this] { ImgICONClick(); });
}

// The Menu key, Shift+F10 or a right-click on the window, a label or a button.
void TStudyFrm::contextMenuEvent(QContextMenuEvent* e) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("WindowMenu"));
  FillWindowMenu(menu);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QPoint at = e->globalPos();
  if (e->reason() == QContextMenuEvent::Keyboard) {
    QWidget* f = focusWidget() ? focusWidget() : this;
    at = f->mapToGlobal(f->rect().center());
  }
  menu->popup(at);
  if (e->reason() == QContextMenuEvent::Keyboard && !menu->actions().isEmpty()) {
    // Opened from the keyboard: the first entry that can be chosen is selected at once.
    for (QAction* a : menu->actions())
      if (a->isEnabled() && !a->isSeparator()) {
        menu->setActiveAction(a);
        break;
      }
  }
}
