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
#include <QRadioButton>
#include <initializer_list>

#include "platform/ScreenReader.h"
#include "window/StudyFrm.h"

namespace {
bool Usable(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

// A setting chosen in the menu takes the focus, so that a screen reader reads the control itself
// with its new value, and the keys go on from there (Space toggles it again, the arrows move the
// pace). Its tab stop stays as it was.
void FocusChosen(QWidget* w) {
  if (Usable(w)) w->setFocus(Qt::OtherFocusReason);
}
}  // namespace

QString JoinSentences(const QStringList& parts) {
  QString out;
  for (const QString& p : parts) {
    if (p.isEmpty()) continue;
    if (!out.isEmpty() && !out.endsWith(QStringLiteral("。"))) out += QStringLiteral("。");
    out += p;
  }
  return out;
}

void TStudyFrm::CreateKeyboardActions() {
  auto* state = new QAction(QStringLiteral("いまの状態を読み上げる"), this);
  state->setObjectName(QStringLiteral("ActState"));
  state->setShortcut(QKeySequence(Qt::Key_F4));
  state->setShortcutContext(Qt::WindowShortcut);
  addAction(state);
  connect(state, &QAction::triggered, this, [this] { platform::Announce(this, StateSpeech()); });
  actState_ = state;

  // The Menu key and Shift+F10 open the menu of the control with the focus.
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("ActMenuKey"));
  menuKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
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
  return JoinSentences(parts);
}

void TStudyFrm::FillWindowMenu(QMenu* menu) {
  // The entries live as long as the window, so that a screen reader that asks about one after
  // its menu has closed finds it still there; each opening sets their texts and states anew.
  if (menuEntries_.empty()) {
    auto entry = [&](auto what) {
      auto* a = new QAction(this);
      connect(a, &QAction::triggered, this, what);
      menuEntries_.push_back(a);
      return a;
    };
    auto separator = [&] {
      auto* a = new QAction(this);
      a->setSeparator(true);
      menuEntries_.push_back(a);
      return a;
    };
    menuPace_ = entry([this] {
      bool ok = false;
      // The input clamps as the track bar does.
      const int v =
          QInputDialog::getInt(this, QStringLiteral("詠む速さ"), QStringLiteral("ミリ秒 (0～%1)").arg(kMaxInterval),
                               TrackBar1->Position(), TrackBar1->minimum(), TrackBar1->maximum(), 1, &ok);
      if (closed_) return;
      if (ok) TrackBar1->SetPosition(v);
      FocusChosen(TrackBar1);
    });
    menuPace_->setObjectName(QStringLiteral("MenuPace"));
    auto* order = new QActionGroup(this);
    std::vector<QAbstractButton*> settings{CbUta1, CbUta2, CbUta3, CbUta4, RadioButton1, RadioButton2};
    settings.insert(settings.end(), flagBoxes_.begin(), flagBoxes_.end());
    for (QAbstractButton* b : settings) {
      QAction* a = entry([b] {
        b->click();
        FocusChosen(b);
      });
      a->setCheckable(true);
      a->setObjectName(QStringLiteral("Menu") + b->objectName());
      if (qobject_cast<QRadioButton*>(b)) order->addAction(a);
      menuButtons_.push_back({a, b});
    }
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{BtnCLEAR, BtnOK, BtnCANCEL}) {
      QAction* a = entry([b] { b->click(); });
      a->setObjectName(QStringLiteral("Menu") + b->objectName());
      menuButtons_.push_back({a, b});
    }
    menuSettingsEnd_ = separator();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{BtnSET}) {
      QAction* a = entry([b] { b->click(); });
      a->setObjectName(QStringLiteral("Menu") + b->objectName());
      menuButtons_.push_back({a, b});
    }
    menuEntries_.push_back(actRecord_);
    menuEntries_.push_back(actReview_);
    menuEntries_.push_back(actReviewSettings_);
    menuEntries_.push_back(actState_);
    QAction* quit = entry([this] { BtnQUIT->click(); });
    quit->setObjectName(QStringLiteral("MenuBtnQUIT"));
    menuButtons_.push_back({quit, BtnQUIT});
    separator();
    QAction* about = entry([this] { ImgICONClick(); });
    about->setObjectName(QStringLiteral("MenuAbout"));
    about->setText(QStringLiteral("ピヴラについて (version 1.2)"));
  }
  // The settings panel's entries only in the settings view, each with its control's value and
  // enabled exactly when the control can be used.
  const bool settings = PnlConfig->isVisible();
  menuPace_->setText(QStringLiteral("詠む速さ: %1 ミリ秒…").arg(TrackBar1->Position()));
  menuPace_->setEnabled(Usable(TrackBar1));
  menuPace_->setVisible(settings);
  menuSettingsEnd_->setVisible(settings);
  for (const auto& [a, b] : menuButtons_) {
    a->setText(b->text().trimmed());
    a->setEnabled(Usable(b));
    if (a->isCheckable()) a->setChecked(b->isChecked());
    if (b->parentWidget() == PnlConfig || b->parentWidget() == PnlDivision) a->setVisible(settings);
  }
  UpdateReviewAction();  // with today's count in its text
  for (QAction* a : menuEntries_)
    if (a->isVisible()) menu->addAction(a);
}

// The Menu key, Shift+F10 or a right-click on the window, a label or a button.
void TStudyFrm::contextMenuEvent(QContextMenuEvent* e) {
  if (!windowMenu_) {
    windowMenu_ = new QMenu(this);
    windowMenu_->setObjectName(QStringLiteral("WindowMenu"));
  }
  if (windowMenu_->isVisible()) return;
  windowMenu_->clear();  // the entries belong to the window, not to the menu
  FillWindowMenu(windowMenu_);
  QPoint at = e->globalPos();
  if (e->reason() == QContextMenuEvent::Keyboard) {
    QWidget* f = focusWidget() ? focusWidget() : this;
    at = f->mapToGlobal(f->rect().center());
  }
  windowMenu_->popup(at);
  if (e->reason() == QContextMenuEvent::Keyboard) {
    // Opened from the keyboard: the first entry that can be chosen is selected at once.
    for (QAction* a : windowMenu_->actions())
      if (a->isEnabled() && !a->isSeparator()) {
        windowMenu_->setActiveAction(a);
        break;
      }
  }
}
