// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test support: a clock that moves only when a display waits, recorded message boxes and
// beeps, a private folder for the settings file, and keys sent the way a user sends them.
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/system/Clock.h"
#include "platform/Dialogs.h"
#include "window/StudyFrm.h"

// What the question field shows while the drill waits for the start button.
inline const QString kStartPrompt = QStringLiteral("[開始]を押してください。");

class FakeClock : public platform::Clock {
 public:
  uint32_t now = 1000;
  int sleeps = 0;
  uint32_t Tick() override { return now; }
  void SleepUntil(uint32_t tick) override;
};

// A fake clock on which every read of the counter costs a microsecond, as a read of the real
// one costs time: a wait that sleeps reads it a handful of times, one that polls it reads it
// a thousand times for every millisecond it waits (and still comes to an end).
class CountingClock : public platform::Clock {
 public:
  uint32_t now = 1000;
  long reads = 0;
  uint32_t Tick() override {
    ++reads;
    if (++micros_ == 1000) {
      micros_ = 0;
      ++now;
    }
    return now;
  }
  void SleepUntil(uint32_t tick) override {
    if (platform::TickDiff(tick, now) > 0) {
      now = tick;
      micros_ = 0;
    }
  }

 private:
  int micros_ = 0;
};

struct TimedText {
  uint32_t at;
  QString text;
};

class QPushButton;

class Harness {
 public:
  Harness();
  ~Harness();

  FakeClock clock;
  std::vector<platform::MessageRequest> messages;
  int beeps = 0;
  // Runs while a message box is "open" (after it has been recorded).
  std::function<void(const platform::MessageRequest&)> onMessage;
  // The answer to every question box: はい when true (the box's default is いいえ).
  bool answerYes = false;

  QString Dir() const { return dir_.path(); }
  QString IniPath() const;
  void WriteIni(const QByteArray& bytes) const;
  QByteArray ReadIni() const;

  // Creates the window as the program does and shows it, active, with the focus where the
  // window puts it.
  TStudyFrm* Open();
  // Closes the window as the title bar's close button does, and destroys it.
  void Close();
  TStudyFrm* form() const { return form_.get(); }

  // A key pressed and released on the widget that holds the focus.
  static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // The same, but delivered with the other waiting events (as a user's key during a display).
  static void QueuePress(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // A click on the control, delivered with the other waiting events.
  static void QueueClick(QWidget* w);
  static void Click(QWidget* w);
  // A key as the window system delivers it, at the given time: to the window, which hands it to
  // its focus (the way a held key's repeats arrive, too).
  static void WindowKey(QWidget* window, QEvent::Type type, int key, ulong time);

  QStringList MessageTexts() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TStudyFrm> form_;
};

// Records every text the field takes, with the clock's time.
class FieldRecorder {
 public:
  FieldRecorder(QWidget* field, const FakeClock& clock);
  std::vector<TimedText> changes;
  // Runs after each recorded change.
  std::function<void(const QString&)> onChange;

 private:
  std::unique_ptr<QObject> guard_;
};

// The drill state of the one open window.
inline TDrillState& St() { return StudyFrm->State; }

// The state of the drill buttons as "on"/"off" and which one holds the focus.
QString ButtonStates(TStudyFrm* f);

// Runs `inside` once the 成績 window is open (a modal window), then closes it with Esc as a
// user does; *ran tells whether it opened.
void WhileRecordOpen(const std::function<void(QWidget*)>& inside, bool* ran, int tries = 100);

// What the drill view shows: the fields, the counters, the round caption and the buttons.
QString DrillView(TStudyFrm* f);

// One section of a settings file as written: its header line to the next header.
QByteArray Section(const QByteArray& file, const QByteArray& header);

// True when the two push buttons, grabbed as the screen shows them, look the same everywhere
// their captions do not reach.
bool SameOutsideCaptions(QPushButton* a, QPushButton* b);

// The colour found most often in the given part (logical pixels) of a grabbed picture.
QColor MostCommonColour(const QImage& shot, const QRect& logical);

// A settings file holding the given keys in the program's section.
QByteArray IniWith(const std::vector<std::pair<QString, QString>>& keys);
// A settings file in which poem n is the only poem of its range still to ask.
QByteArray IniWithOnlyPoem(int n, const std::vector<std::pair<QString, QString>>& extra = {});
