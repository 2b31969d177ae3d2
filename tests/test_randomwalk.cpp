// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A long random walk over the real window: thousands of keys and clicks, many of them arriving
// between the characters of a paced display, settings changes, about boxes, closes and
// reopenings, with the rules of the progress store checked after every step, the enabled buttons
// checked against the state table between actions and at every character a display shows, and
// Tab checked to reach a tab stop after every action. Each run picks a seed and prints it;
// PIVRA_WALK_SEED=N replays that run exactly (PIVRA_WALK_ACTIONS=N changes its length).
#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Cp932.h"
#include "core/system/Random.h"
#include "support/Harness.h"

class TestRandomWalk : public QObject {
  Q_OBJECT

 private slots:
  void walk();
};

namespace {

const QString kRoundOver = QStringLiteral("　　　　　詠み終えました。　　　　　");
const QString kWellDone = QStringLiteral("　　　　　詠み終えました。よく出来ました。　　　　　");
const QString kRestart = QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　");
const QString kLimit = QStringLiteral("100回目が終わりました。やり直す時は設定を押して初期化してください");
const QString kNoRange = QStringLiteral("どれか一つにはチェックを入れてください。");
const QString kAbout = QStringLiteral("ピヴラ   Pivra120   version 1.2      Copyright (C) 2006-2026 Pivra developers");

constexpr int kDefaultActions = 5000;
// User actions handled inside one another (each judgement during a display opens the next card
// inside it); beyond this the walk waits for the displays to end before acting again.
constexpr int kMaxDepth = 8;
constexpr size_t kLogLines = 60;

// What reaching each of these proves is described where it is counted.
const char* const kMustReach[] = {"early answer",
                                  "judged during resumed question",
                                  "settings OK during display",
                                  "reset during display",
                                  "well done",
                                  "restart message",
                                  "close and reopen",
                                  "quit button",
                                  "about box"};

std::optional<uint32_t> EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v, &end, 10);
  if (*end) return std::nullopt;
  return static_cast<uint32_t>(n);
}

// One user action: a key on whatever holds the focus, a click on a control, a drag of the
// track bar, or ticking exactly the given ranges (a click on each range box that differs).
struct Act {
  enum Kind { Key, Click, Track, Ranges } kind = Key;
  int key = 0;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  QPointer<QWidget> target;
  int value = 0;  // track bar position, or the range mask (bit r-1 for range r)

  static Act Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Act a;
    a.key = key;
    a.mods = mods;
    return a;
  }
  static Act ClickOn(QWidget* w) {
    Act a;
    a.kind = Click;
    a.target = w;
    return a;
  }
  static Act MoveTrack(int position) {
    Act a;
    a.kind = Track;
    a.value = position;
    return a;
  }
  static Act TickRanges(int mask) {
    Act a;
    a.kind = Ranges;
    a.value = mask;
    return a;
  }
};

// What a close must leave in the settings file.
struct SavedState {
  bool savePref = false;
  int interval = 0;
  int round = 0;
  std::array<uint8_t, 5> range{};
  uint8_t imi = 0, sakusha = 0, yomijun = 0;
  std::array<uint8_t, kPoemCount + 1> correctA{}, correctB{};
};

class Walk {
 public:
  explicit Walk(uint32_t seed);
  ~Walk();

  void Begin();
  void Step();
  // Closes and reopens once more so that the last stretch of the walk is checked as saved.
  void End();

  const QString& Failure() const { return failure_; }
  int Seen(const QString& what) const {
    const auto it = seen_.find(what);
    return it == seen_.end() ? 0 : it->second;
  }
  QString Summary() const;

 private:
  // The window.
  void Attach();
  SavedState Take() const;
  void Reopen(const SavedState& saved);
  void CompareLoaded(const SavedState& saved);

  // Acting.
  void Queue(const Act& a);
  void Deliver(const Act& a);
  void Perform(const Act& a);
  void Note(QWidget* pressed);
  void Flush();
  void AfterTopLevel();
  Act RandomClick();
  Act RandomKey();
  Act RandomAnything();
  void PlanSettings(bool duringDisplay);
  void PanelChange(std::vector<Act>* out);
  void DuringDisplay(bool question);

  // Rules.
  void CheckStore(bool idle);
  void CheckButtons(const QString& where, const QString& expected);
  void CheckIdleButtons();
  void CheckTab();
  void CheckQuestionField();
  void CheckAnswerField();
  void OnQuestionText(const QString& t);
  void OnAnswerText(const QString& t);
  void OnMessage(const platform::MessageRequest& r);
  bool AllInRangeCorrect() const;

  QString Question() const { return St().Yomijun == 1 ? upper_[Poem()] : lower_[Poem()]; }
  QString Answer() const { return St().Yomijun == 1 ? lower_[Poem()] : upper_[Poem()]; }
  static int Poem() { return St().UtaNo >= 1 && St().UtaNo <= kPoemCount ? St().UtaNo : 0; }
  // A card's question is on its way: part of it shown, not all.
  bool QuestionPartial() const {
    const QString k = f_->EdtKAMI->text();
    return !k.isEmpty() && k != kStartPrompt && k != Question();
  }
  bool CardOnFields() const {
    const QString k = f_->EdtKAMI->text();
    return !k.isEmpty() && k != kStartPrompt;
  }

  QString Describe(const Act& a) const;
  QString Name(const QWidget* w) const;
  void Log(const QString& line);
  void Fail(const QString& what);
  int R(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  void Count(const QString& what) { ++seen_[what]; }

  const uint32_t seed_;
  std::mt19937 rng_;
  std::mt19937 programSeeds_;
  Harness h_;
  TStudyFrm* f_ = nullptr;
  std::unique_ptr<FieldRecorder> question_, answer_;
  std::array<QString, kPoemCount + 1> upper_, lower_;

  int step_ = 0;
  int depth_ = 0;    // user actions being handled, one inside another
  int pending_ = 0;  // queued actions not delivered yet
  bool stopping_ = false;
  std::deque<Act> plan_;  // the next actions the user has in mind
  std::optional<SavedState> quitState_;

  // The round under way: poems drawn since the start prompt was last shown.
  QSet<int> drawn_;
  bool questionCleared_ = false;
  int roundBase_ = 0;             // poems already done when the round's first card was drawn
  bool quitDuringAnswer_ = true;  // the quit button's state the answer being shown must keep

  std::map<QString, int> seen_;
  std::deque<QString> log_;
  QString failure_;
};

Walk::Walk(uint32_t seed) : seed_(seed), rng_(seed), programSeeds_(seed ^ 0x9E3779B9u) {
  // The program's draw is reseeded at every start and restart; each takes the next value.
  platform::SetSeedSource([this] { return static_cast<uint32_t>(programSeeds_()); });
  h_.onMessage = [this](const platform::MessageRequest& r) { OnMessage(r); };
}

Walk::~Walk() {
  // Actions still queued after a failure must find nothing to act on.
  stopping_ = true;
  for (int i = 0; pending_ > 0 && i < 1000; ++i) QCoreApplication::processEvents();
  question_.reset();
  answer_.reset();
  h_.onMessage = nullptr;
  platform::SetSeedSource(nullptr);
}

void Walk::Begin() {
  // A short pace keeps the fake clock small; range 1 only makes rounds end often.
  h_.WriteIni(IniWith({{"Interval", "5"}, {"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}}));
  f_ = h_.Open();
  // The window's creation fills the poem table.
  for (int n = 1; n <= kPoemCount; ++n) {
    upper_[n] = platform::FromCp932(Karuta[n].Kami.Str());
    lower_[n] = platform::FromCp932(Karuta[n].Shimo.Str());
  }
  Attach();
  CheckStore(true);
}

void Walk::End() {
  if (!failure_.isEmpty()) return;
  ++step_;
  Log(QStringLiteral("#%1 close and reopen (end of the walk)").arg(step_));
  Reopen(Take());
  CheckStore(true);
}

QString Walk::Summary() const {
  QStringList parts;
  for (const auto& [what, n] : seen_) parts << QStringLiteral("%1=%2").arg(what).arg(n);
  return parts.join(QStringLiteral(", "));
}

// ---- The window

void Walk::Attach() {
  question_ = std::make_unique<FieldRecorder>(f_->EdtKAMI, h_.clock);
  answer_ = std::make_unique<FieldRecorder>(f_->EdtSHIMO, h_.clock);
  question_->onChange = [this](const QString& t) { OnQuestionText(t); };
  answer_->onChange = [this](const QString& t) { OnAnswerText(t); };
  drawn_.clear();
  questionCleared_ = false;
}

SavedState Walk::Take() const {
  SavedState s;
  // A close saves the confirmed settings, never what a Cancel left in the panel.
  s.savePref = St().SavePref == 1;
  s.interval = St().Interval;
  s.round = St().RoundNo;
  for (int r = 1; r <= kRangeCount; ++r) s.range[r] = f_->State.UtaRange[r];
  s.imi = St().DispImi;
  s.sakusha = St().DispSakusha;
  s.yomijun = St().Yomijun;
  for (int n = 1; n <= kPoemCount; ++n) {
    s.correctA[n] = St().UtaStatusA[n].Correct;
    s.correctB[n] = St().UtaStatusB[n].Correct;
  }
  return s;
}

void Walk::Reopen(const SavedState& saved) {
  question_.reset();
  answer_.reset();
  h_.Close();
  f_ = nullptr;
  plan_.clear();
  f_ = h_.Open();
  Attach();
  Count(QStringLiteral("close and reopen"));
  CompareLoaded(saved);
}

void Walk::CompareLoaded(const SavedState& s) {
  auto expect = [this](bool ok, const QString& what) {
    if (!ok) Fail(QStringLiteral("reopened window differs from what the close saved: ") + what);
  };
  expect(St().SavePref == (s.savePref ? 1 : 0),
         QStringLiteral("SavePref %1, saved %2").arg(St().SavePref).arg(s.savePref));
  expect(f_->CbSavePref->isChecked() == s.savePref, QStringLiteral("CbSavePref"));
  expect(St().Interval == s.interval, QStringLiteral("Interval %1, saved %2").arg(St().Interval).arg(s.interval));
  expect(f_->TrackBar1->Position() == s.interval, QStringLiteral("TrackBar1 at %1").arg(f_->TrackBar1->Position()));
  const QAbstractButton* boxes[] = {nullptr, f_->CbUta1, f_->CbUta2, f_->CbUta3, f_->CbUta4};
  for (int r = 1; r <= kRangeCount; ++r) {
    expect(f_->State.UtaRange[r] == s.range[r],
           QStringLiteral("UtaRange[%1] %2, saved %3").arg(r).arg(f_->State.UtaRange[r]).arg(s.range[r]));
    expect(boxes[r]->isChecked() == (s.range[r] == 1), QStringLiteral("CbUta%1").arg(r));
  }
  expect(St().DispImi == s.imi, QStringLiteral("DispImi %1, saved %2").arg(St().DispImi).arg(s.imi));
  expect(St().DispSakusha == s.sakusha,
         QStringLiteral("DispSakusha %1, saved %2").arg(St().DispSakusha).arg(s.sakusha));
  expect(St().Yomijun == s.yomijun, QStringLiteral("Yomijun %1, saved %2").arg(St().Yomijun).arg(s.yomijun));
  expect(f_->RadioButton1->isChecked() == (s.yomijun == 1), QStringLiteral("RadioButton1"));
  // Without the record switch the round counter and every result start afresh.
  const int round = s.savePref ? s.round : 0;
  expect(St().RoundNo == round, QStringLiteral("RoundNo %1, expected %2").arg(St().RoundNo).arg(round));
  for (int n = 1; n <= kPoemCount; ++n) {
    const int a = s.savePref ? s.correctA[n] : 0;
    const int b = s.savePref ? s.correctB[n] : 0;
    expect(St().UtaStatusA[n].Correct == a && St().UtaStatusA[n].Asked == a,
           QStringLiteral("poem %1 in order A: Correct %2 Asked %3, expected %4")
               .arg(n)
               .arg(St().UtaStatusA[n].Correct)
               .arg(St().UtaStatusA[n].Asked)
               .arg(a));
    expect(St().UtaStatusB[n].Correct == b && St().UtaStatusB[n].Asked == b,
           QStringLiteral("poem %1 in order B: Correct %2 Asked %3, expected %4")
               .arg(n)
               .arg(St().UtaStatusB[n].Correct)
               .arg(St().UtaStatusB[n].Asked)
               .arg(b));
  }
  expect(f_->EdtKAMI->text() == kStartPrompt, QStringLiteral("question field \"%1\"").arg(f_->EdtKAMI->text()));
}

// ---- Acting

void Walk::Queue(const Act& a) {
  ++pending_;
  QMetaObject::invokeMethod(
      qApp, [this, a] { Deliver(a); }, Qt::QueuedConnection);
}

void Walk::Deliver(const Act& a) {
  --pending_;
  if (stopping_ || !failure_.isEmpty() || !f_ || f_->IsClosed()) return;
  // Inside a display (depth > 0) a handler is running: its counters may be mid-round.
  CheckStore(depth_ == 0);
  if (failure_.isEmpty()) Perform(a);
}

void Walk::Perform(const Act& a) {
  if (!failure_.isEmpty() || f_->IsClosed()) return;
  QWidget* focus = QApplication::focusWidget();
  QWidget* pressed = nullptr;  // the control the action works, if any
  switch (a.kind) {
    case Act::Key:
      if (!focus && !QApplication::activeWindow()) return;  // no window takes keys
      if ((a.key == Qt::Key_Return || a.key == Qt::Key_Space) && a.mods == Qt::NoModifier) pressed = focus;
      break;
    case Act::Click:
      // The user clicks what is on the screen when the click arrives.
      if (!a.target || !a.target->isVisible() || !a.target->isEnabled()) return;
      pressed = a.target;
      break;
    case Act::Track:
    case Act::Ranges:
      if (!f_->PnlConfig->isVisible()) return;
      break;
  }
  if (pressed && (!pressed->isVisible() || !pressed->isEnabled())) pressed = nullptr;
  if (pressed) Note(pressed);
  // A close saves at once: remember what it must save.
  if (pressed == f_->BtnQUIT) quitState_ = Take();

  Log(QStringLiteral("#%1%2 %3   [poem %4, question %5/%6, answer %7, %8]")
          .arg(step_)
          .arg(depth_ > 0 ? QStringLiteral(" (inside %1)").arg(depth_) : QString())
          .arg(Describe(a))
          .arg(St().UtaNo)
          .arg(f_->EdtKAMI->text().size())
          .arg(Question().size())
          .arg(f_->EdtSHIMO->text().size())
          .arg(ButtonStates(f_)));

  ++depth_;
  switch (a.kind) {
    case Act::Key:
      Harness::Press(a.key, a.mods);
      break;
    case Act::Click:
      Harness::Click(a.target);
      break;
    case Act::Track:
      f_->TrackBar1->SetPosition(a.value);
      break;
    case Act::Ranges: {
      QWidget* boxes[] = {f_->CbUta1, f_->CbUta2, f_->CbUta3, f_->CbUta4};
      for (int r = 0; r < kRangeCount; ++r)
        if (static_cast<QAbstractButton*>(boxes[r])->isChecked() != bool(a.value & (1 << r))) Harness::Click(boxes[r]);
      break;
    }
  }
  --depth_;
  CheckTab();
}

// Counts the situations the walk must reach.
void Walk::Note(QWidget* pressed) {
  const bool inside = depth_ > 0;  // handled inside a running display
  // Asked for once the question was complete (S2), or while it was being shown (S1).
  if (pressed == f_->BtnANSWER) quitDuringAnswer_ = f_->BtnSUC->isEnabled() || drawn_.size() == 1;
  if (pressed == f_->BtnSUC || pressed == f_->BtnFAIL) {
    Count(QStringLiteral("judgement"));
    // The answer is complete while its question is still being shown after an early answer.
    if (inside && QuestionPartial() && f_->EdtSHIMO->text() == Answer())
      Count(QStringLiteral("judged during resumed question"));
  }
  if (inside && CardOnFields()) {
    if (pressed == f_->BtnOK) Count(QStringLiteral("settings OK during display"));
    if (pressed == f_->BtnCLEAR) Count(QStringLiteral("reset during display"));
    if (pressed == f_->BtnQUIT) Count(QStringLiteral("quit during display"));
  }
  if (pressed == f_->BtnQUIT) Count(QStringLiteral("quit button"));
  if (pressed == f_->BtnCANCEL) Count(QStringLiteral("settings cancelled"));
  if (pressed == f_->BtnCLEAR) Count(QStringLiteral("reset"));
}

void Walk::Flush() {
  for (int i = 0; pending_ > 0; ++i) {
    if (i > 100000) {
      Fail(QStringLiteral("%1 queued actions were never delivered").arg(pending_));
      return;
    }
    QCoreApplication::processEvents();
  }
}

void Walk::AfterTopLevel() {
  Flush();
  if (!failure_.isEmpty()) return;
  if (f_->IsClosed()) {
    if (!quitState_) {
      Fail(QStringLiteral("the window closed without being asked to"));
      return;
    }
    Log(QStringLiteral("#%1 reopen after the quit button").arg(step_));
    Reopen(*quitState_);
  }
  quitState_.reset();
  CheckStore(true);
  CheckIdleButtons();
  if (h_.beeps != Seen(QStringLiteral("well done")))
    Fail(QStringLiteral("%1 beeps for %2 well-done rounds").arg(h_.beeps).arg(Seen(QStringLiteral("well done"))));
}

void Walk::Step() {
  ++step_;
  question_->changes.clear();
  answer_->changes.clear();
  // After a reset all four ranges are chosen; the user soon goes back to range 1.
  if (plan_.empty() && St().SumiCount > kRangeSize && R(25) == 0) PlanSettings(false);
  if (plan_.empty()) {
    const int r = R(1000);
    if (r < 330) {
      plan_.push_back(Act::Press(Qt::Key_Return));
    } else if (r < 370) {
      plan_.push_back(Act::Press(Qt::Key_Space));
    } else if (r < 410) {
      plan_.push_back(Act::Press(Qt::Key_Tab));
    } else if (r < 440) {
      plan_.push_back(Act::Press(Qt::Key_Tab, Qt::ShiftModifier));
    } else if (r < 455) {
      const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
      plan_.push_back(Act::Press(arrows[R(4)]));
    } else if (r < 880) {
      plan_.push_back(RandomClick());
    } else if (r < 940) {
      PlanSettings(false);
    } else if (r < 945) {
      plan_.push_back(Act::ClickOn(f_->ImgICON));
    } else if (r < 962) {
      Log(QStringLiteral("#%1 close and reopen").arg(step_));
      Reopen(Take());
      CheckStore(true);
      return;
    } else if (r < 968) {
      plan_.push_back(Act::ClickOn(f_->BtnQUIT));
    } else {
      plan_.push_back(Act::Press(Qt::Key_Return));
    }
  }
  if (plan_.empty()) plan_.push_back(Act::Press(Qt::Key_Return));  // a settings plan that changes nothing
  const Act a = plan_.front();
  plan_.pop_front();
  Perform(a);
  AfterTopLevel();
}

// A click on one of the controls on the screen, the drill's buttons most often.
Act Walk::RandomClick() {
  const std::pair<QWidget*, int> weighted[] = {
      {f_->BtnSTART, 20},    {f_->BtnANSWER, 20}, {f_->BtnSUC, 40},   {f_->BtnFAIL, 14},     {f_->BtnSET, 3},
      {f_->BtnOK, 8},        {f_->BtnCANCEL, 5},  {f_->CbUta1, 2},    {f_->CbUta2, 2},       {f_->CbUta3, 2},
      {f_->CbUta4, 2},       {f_->CbSavePref, 1}, {f_->CbDispImi, 2}, {f_->CbDispAuthor, 2}, {f_->RadioButton1, 2},
      {f_->RadioButton2, 2}, {f_->TrackBar1, 2},  {f_->EdtKAMI, 1},   {f_->EdtCOUNT, 1}};
  int total = 0;
  for (const auto& [w, weight] : weighted)
    if (w->isVisible() && w->isEnabled()) total += weight;
  if (total == 0) return Act::Press(Qt::Key_Return);
  int pick = R(total);
  for (const auto& [w, weight] : weighted) {
    if (!w->isVisible() || !w->isEnabled()) continue;
    if (pick < weight) return Act::ClickOn(w);
    pick -= weight;
  }
  return Act::Press(Qt::Key_Return);
}

Act Walk::RandomKey() {
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},
      {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Left, Qt::NoModifier},
      {Qt::Key_Right, Qt::NoModifier}};
  const auto& [key, mods] = keys[R(static_cast<int>(std::size(keys)))];
  return Act::Press(key, mods);
}

Act Walk::RandomAnything() {
  const int r = R(20);
  if (r < 10) return RandomKey();
  if (r < 19) return RandomClick();
  return Act::ClickOn(f_->ImgICON);
}

// Opens the settings (unless they are open), changes a few things and leaves them by OK,
// Cancel or the reset, or now and then leaves them open.
void Walk::PlanSettings(bool duringDisplay) {
  plan_.clear();
  if (!f_->PnlConfig->isVisible()) plan_.push_back(Act::ClickOn(f_->BtnSET));
  std::vector<Act> changes;
  // Long rounds over all four ranges are tried now and then; mostly range 1 is brought back.
  if (St().SumiCount > kRangeSize && R(10) < 9) changes.push_back(Act::TickRanges(1));
  for (int k = R(4); k > 0; --k) PanelChange(&changes);
  plan_.insert(plan_.end(), changes.begin(), changes.end());
  // The reset undoes every result, so the walk uses it sparingly except inside displays.
  const int r = R(100);
  if (r < (duringDisplay ? 45 : 55))
    plan_.push_back(Act::ClickOn(f_->BtnOK));
  else if (r < (duringDisplay ? 70 : 80))
    plan_.push_back(Act::ClickOn(f_->BtnCANCEL));
  else if (r < (duringDisplay ? 100 : 82))
    plan_.push_back(Act::ClickOn(f_->BtnCLEAR));
  // else: left open; the walk goes on with the panel showing.
}

void Walk::PanelChange(std::vector<Act>* out) {
  const int r = R(100);
  if (r < 35) {
    const int m = R(10);
    if (m < 7)
      out->push_back(Act::TickRanges(1));
    else if (m < 8)
      out->push_back(Act::TickRanges(0xF));
    else if (m < 9)
      out->push_back(Act::TickRanges(0));  // none: OK must refuse it
    else
      out->push_back(Act::ClickOn(std::array<QWidget*, 4>{f_->CbUta1, f_->CbUta2, f_->CbUta3, f_->CbUta4}[R(4)]));
  } else if (r < 43) {
    out->push_back(Act::ClickOn(R(2) ? f_->RadioButton1 : f_->RadioButton2));
  } else if (r < 57) {
    out->push_back(Act::ClickOn(f_->CbDispImi));
  } else if (r < 67) {
    out->push_back(Act::ClickOn(f_->CbDispAuthor));
  } else if (r < 72) {
    // Turning the record off loses every result at the next start: rare, and mostly undone.
    if (!f_->CbSavePref->isChecked() || R(4) == 0) out->push_back(Act::ClickOn(f_->CbSavePref));
  } else if (r < 90) {
    const int small[] = {0, 1, 2, 3, 5, 8, 10, 15, 20};
    out->push_back(Act::MoveTrack(R(10) == 0 ? R(601) : small[R(static_cast<int>(std::size(small)))]));
  } else {
    out->push_back(Act::ClickOn(f_->TrackBar1));
    for (int k = 1 + R(4); k > 0; --k) out->push_back(Act::Press(R(2) ? Qt::Key_Left : Qt::Key_Right));
  }
}

// Called at each character a display adds: the user may act now; the action arrives with the
// other waiting events, between this character and the next.
void Walk::DuringDisplay(bool question) {
  if (depth_ >= kMaxDepth || stopping_ || !failure_.isEmpty() || f_->IsClosed()) return;
  if (!plan_.empty()) {
    if (R(2) == 0) {
      Queue(plan_.front());
      plan_.pop_front();
    }
    return;
  }
  const int r = R(1000);
  const bool resumed = question && f_->BtnSUC->isEnabled() && f_->EdtSHIMO->text() == Answer();
  if (question && f_->BtnANSWER->isEnabled() && r < 30) {
    Queue(Act::Press(Qt::Key_Return));  // the answer before the question has ended
  } else if (resumed && r < 100) {
    const int j = R(4);
    Queue(j < 2 ? Act::ClickOn(f_->BtnSUC) : j < 3 ? Act::ClickOn(f_->BtnFAIL) : Act::Press(Qt::Key_Return));
  } else if (resumed && r < 125) {
    PlanSettings(true);  // opens the settings first: the plan is never empty
    Queue(plan_.front());
    plan_.pop_front();
  } else if (r >= 995) {
    Queue(RandomAnything());
  } else if (r == 994) {
    Queue(Act::ClickOn(f_->BtnQUIT));
  }
}

// ---- Rules

bool Walk::AllInRangeCorrect() const {
  const TUtaStatus* cur = progress::CurrentTable(St());
  for (int n = 1; n <= kPoemCount; ++n)
    if (cur[n].InRange && !cur[n].Correct) return false;
  return true;
}

void Walk::CheckStore(bool idle) {
  if (!failure_.isEmpty()) return;
  const TUtaStatus* cur = progress::CurrentTable(St());
  int suc = 0;
  for (int n = 1; n <= kPoemCount; ++n) {
    const int range = f_->State.UtaRange[(n - 1) / kRangeSize + 1];
    for (const TUtaStatus* table : {St().UtaStatusA, St().UtaStatusB}) {
      const QChar order = table == St().UtaStatusA ? u'A' : u'B';
      if (table[n].Correct && !table[n].Asked)
        return Fail(QStringLiteral("poem %1 is correct but not asked in order %2").arg(n).arg(order));
      if (table[n].InRange != range)
        return Fail(QStringLiteral("poem %1 InRange %2 in order %3, its range is %4")
                        .arg(n)
                        .arg(table[n].InRange)
                        .arg(order)
                        .arg(range));
    }
    if (cur[n].Correct && cur[n].InRange) ++suc;
  }
  if (St().SucCount != suc)
    return Fail(QStringLiteral("SucCount %1, but %2 poems in range are correct").arg(St().SucCount).arg(suc));
  int ranges = 0;
  for (int r = 1; r <= kRangeCount; ++r) ranges += f_->State.UtaRange[r] == 1 ? 1 : 0;
  if (St().SumiCount != kRangeSize * ranges || St().SumiCount <= 0)
    return Fail(QStringLiteral("SumiCount %1 with %2 ranges chosen").arg(St().SumiCount).arg(ranges));
  if (idle && (St().AskCount < 0 || St().AskCount > St().SumiCount))
    return Fail(QStringLiteral("AskCount %1 outside 0..%2").arg(St().AskCount).arg(St().SumiCount));
  if (St().RoundNo < 0 || St().RoundNo > kRoundLimit) return Fail(QStringLiteral("RoundNo %1").arg(St().RoundNo));
  if (St().Interval < 0 || St().Interval > kMaxInterval) return Fail(QStringLiteral("Interval %1").arg(St().Interval));
  // A round is running while the start button is off.
  if (f_->EdtCOUNT->isVisible() && !f_->BtnSTART->isEnabled() && f_->EdtCOUNT->text() != QString::number(St().AskCount))
    return Fail(QStringLiteral("counter shows \"%1\", AskCount is %2").arg(f_->EdtCOUNT->text()).arg(St().AskCount));
  CheckQuestionField();
  CheckAnswerField();
}

void Walk::CheckButtons(const QString& where, const QString& expected) {
  if (!failure_.isEmpty()) return;
  const QString got = ButtonStates(f_).remove(u'*');
  if (got != expected) Fail(QStringLiteral("%1: buttons %2, expected %3").arg(where, got, expected));
}

// Between actions no display runs: the drill waits for the start (S0), or shows a whole question
// (S2), or a whole question and its answer (S4, S6). The settings view leaves the buttons as
// they were.
void Walk::CheckIdleButtons() {
  if (!failure_.isEmpty()) return;
  const QString k = f_->EdtKAMI->text();
  const QString a = f_->EdtSHIMO->text();
  if (f_->BtnSTART->isEnabled())
    CheckButtons(QStringLiteral("waiting for the start"),
                 QStringLiteral("START=on ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  else if (k == Question() && a.isEmpty())
    CheckButtons(QStringLiteral("question shown"), QStringLiteral("START=off ANSWER=on SUC=on FAIL=on SET=on QUIT=on"));
  else if (k == Question() && a == Answer())
    CheckButtons(QStringLiteral("question and answer shown"),
                 QStringLiteral("START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=on"));
  else
    Fail(QStringLiteral("no display runs, yet the fields hold \"%1\" and \"%2\"").arg(k, a));
}

// The keyboard is never dead: no hidden or disabled control holds the focus, and wherever the
// view shows an enabled tab stop, Tab puts the focus on one. The focus then goes back where it
// was, so that the walk goes on as if Tab had not been pressed.
void Walk::CheckTab() {
  if (!failure_.isEmpty() || f_->IsClosed()) return;
  QWidget* before = QApplication::focusWidget();
  if (before && before != f_ && (!before->isVisible() || !before->isEnabled()))
    return Fail(
        QStringLiteral("%1 holds the focus while %2").arg(Name(before), before->isVisible() ? "disabled" : "hidden"));
  std::vector<QWidget*> stops;
  for (QWidget* w : f_->findChildren<QWidget*>())
    if (platform::IsTabStop(w) && w->isVisible() && w->isEnabled()) stops.push_back(w);
  if (stops.empty() || !QApplication::activeWindow()) return;
  Harness::Press(Qt::Key_Tab);
  QWidget* now = QApplication::focusWidget();
  if (std::find(stops.begin(), stops.end(), now) == stops.end())
    return Fail(QStringLiteral("Tab with the focus on %1 left it on %2, not on a tab stop of the view")
                    .arg(Name(before), Name(now)));
  if (before)
    before->setFocus(Qt::OtherFocusReason);
  else
    now->clearFocus();
}

// Each field is checked when it changes (the other one may be about to be cleared by the
// handler that changed it) and both at every step.
void Walk::CheckQuestionField() {
  if (!failure_.isEmpty()) return;
  const QString k = f_->EdtKAMI->text();
  if (!k.isEmpty() && k != kStartPrompt && !Question().startsWith(k))
    return Fail(QStringLiteral("question field holds \"%1\", poem %2's question is \"%3\"")
                    .arg(k)
                    .arg(St().UtaNo)
                    .arg(Question()));
}

void Walk::CheckAnswerField() {
  if (!failure_.isEmpty()) return;
  const QString s = f_->EdtSHIMO->text();
  if (!s.isEmpty() && !Answer().startsWith(s))
    return Fail(
        QStringLiteral("answer field holds \"%1\", poem %2's answer is \"%3\"").arg(s).arg(St().UtaNo).arg(Answer()));
}

void Walk::OnQuestionText(const QString& t) {
  if (stopping_ || !failure_.isEmpty()) return;
  CheckQuestionField();
  if (t.isEmpty()) {
    questionCleared_ = true;
    return;
  }
  if (t == kStartPrompt) {  // the round is over
    drawn_.clear();
    questionCleared_ = false;
    return;
  }
  if (questionCleared_) {  // a new card's first character
    questionCleared_ = false;
    Count(QStringLiteral("card"));
    if (t.size() != 1) return Fail(QStringLiteral("a new question began with \"%1\"").arg(t));
    if (drawn_.isEmpty()) roundBase_ = St().AskCount - 1;
    if (drawn_.contains(St().UtaNo)) {
      QStringList order;
      for (int n : drawn_) order << QString::number(n);
      return Fail(
          QStringLiteral("poem %1 asked twice in one round (drawn so far: %2)").arg(St().UtaNo).arg(order.join(',')));
    }
    if (f_->State.UtaRange[(St().UtaNo - 1) / kRangeSize + 1] != 1)
      return Fail(QStringLiteral("poem %1 drawn outside the chosen ranges").arg(St().UtaNo));
    drawn_.insert(St().UtaNo);
  }
  // The question is being shown (S1), or resumes after an early answer (S5); the quit button is
  // on only for the first poem of a round.
  const QString quit = drawn_.size() == 1 ? QStringLiteral("on") : QStringLiteral("off");
  if (f_->EdtSHIMO->text().isEmpty())
    CheckButtons(QStringLiteral("question being shown"),
                 QStringLiteral("START=off ANSWER=on SUC=off FAIL=off SET=off QUIT=") + quit);
  else if (f_->EdtSHIMO->text() == Answer())
    CheckButtons(QStringLiteral("question resuming after an early answer"),
                 QStringLiteral("START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=") + quit);
  DuringDisplay(true);
}

void Walk::OnAnswerText(const QString& t) {
  if (stopping_ || !failure_.isEmpty()) return;
  CheckAnswerField();
  if (t.size() == 1) {
    Count(QStringLiteral("answer"));
    if (f_->EdtKAMI->text() != Question()) Count(QStringLiteral("early answer"));
  }
  if (t.isEmpty()) return;
  // The answer is being shown (S3): the quit button is as it was when the answer was asked for.
  CheckButtons(QStringLiteral("answer being shown"),
               QStringLiteral("START=off ANSWER=off SUC=off FAIL=off SET=off QUIT=") +
                   (quitDuringAnswer_ ? QStringLiteral("on") : QStringLiteral("off")));
  DuringDisplay(false);
}

void Walk::OnMessage(const platform::MessageRequest& r) {
  if (stopping_) return;
  Log(QStringLiteral("    message: %1").arg(r.text.trimmed()));
  if (r.kind == platform::MessageKind::Error) return Fail(QStringLiteral("error box: %1").arg(r.text));
  if (r.text == kRoundOver || r.text == kWellDone) {
    const bool wellDone = r.text == kWellDone;
    Count(wellDone ? QStringLiteral("well done") : QStringLiteral("round over"));
    // Every poem of the chosen ranges still to do was asked in this round, once.
    if (drawn_.size() != St().SumiCount - roundBase_)
      return Fail(QStringLiteral("round over after %1 poems, %2 were to ask")
                      .arg(drawn_.size())
                      .arg(St().SumiCount - roundBase_));
    if (wellDone != AllInRangeCorrect())
      return Fail(QStringLiteral("\"%1\" shown, but every poem in range correct is %2")
                      .arg(r.text.trimmed())
                      .arg(AllInRangeCorrect()));
  } else if (r.text == kRestart) {
    Count(QStringLiteral("restart message"));
    if (!AllInRangeCorrect()) return Fail(QStringLiteral("restart offered while poems in range are still to do"));
  } else if (r.text == kLimit) {
    Count(QStringLiteral("round limit"));
    if (St().RoundNo != kRoundLimit) return Fail(QStringLiteral("round limit shown at round %1").arg(St().RoundNo));
  } else if (r.text == kNoRange) {
    Count(QStringLiteral("no range ticked"));
    if (f_->CbUta1->isChecked() || f_->CbUta2->isChecked() || f_->CbUta3->isChecked() || f_->CbUta4->isChecked())
      return Fail(QStringLiteral("no-range warning while a range is ticked"));
  } else if (r.text == kAbout) {
    Count(QStringLiteral("about box"));
  } else {
    Fail(QStringLiteral("unexpected message: %1").arg(r.text));
  }
}

// ---- Reporting

QString Walk::Name(const QWidget* w) const {
  if (!w) return QStringLiteral("(nothing)");
  if (w == f_) return QStringLiteral("window");
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString Walk::Describe(const Act& a) const {
  switch (a.kind) {
    case Act::Key: {
      QString k = a.key == Qt::Key_Return  ? QStringLiteral("Enter")
                  : a.key == Qt::Key_Space ? QStringLiteral("Space")
                  : a.key == Qt::Key_Tab   ? QStringLiteral("Tab")
                  : a.key == Qt::Key_Left  ? QStringLiteral("Left")
                  : a.key == Qt::Key_Right ? QStringLiteral("Right")
                  : a.key == Qt::Key_Up    ? QStringLiteral("Up")
                  : a.key == Qt::Key_Down  ? QStringLiteral("Down")
                                           : QString::number(a.key);
      if (a.mods & Qt::ShiftModifier) k.prepend(QStringLiteral("Shift+"));
      return k + QStringLiteral(" on ") + Name(QApplication::focusWidget());
    }
    case Act::Click:
      return QStringLiteral("click ") + Name(a.target);
    case Act::Track:
      return QStringLiteral("track bar to %1").arg(a.value);
    case Act::Ranges:
      return QStringLiteral("tick ranges %1%2%3%4")
          .arg(a.value & 1)
          .arg((a.value >> 1) & 1)
          .arg((a.value >> 2) & 1)
          .arg((a.value >> 3) & 1);
  }
  return QString();
}

void Walk::Log(const QString& line) {
  log_.push_back(line);
  if (log_.size() > kLogLines) log_.pop_front();
}

void Walk::Fail(const QString& what) {
  if (!failure_.isEmpty()) return;
  QStringList lines(log_.begin(), log_.end());
  failure_ = QStringLiteral("seed %1 (replay with PIVRA_WALK_SEED=%1), action %2: %3\nlast actions:\n%4")
                 .arg(seed_)
                 .arg(step_)
                 .arg(what)
                 .arg(lines.join('\n'));
}

}  // namespace

void TestRandomWalk::walk() {
  const std::optional<uint32_t> given = EnvNumber("PIVRA_WALK_SEED");
  const uint32_t seed = given ? *given : static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch() % 1000000007);
  const int actions = static_cast<int>(EnvNumber("PIVRA_WALK_ACTIONS").value_or(kDefaultActions));
  qInfo("random walk seed: %u, replay with PIVRA_WALK_SEED=%u", seed, seed);

  Walk walk(seed);
  walk.Begin();
  for (int i = 0; i < actions && walk.Failure().isEmpty(); ++i) walk.Step();
  walk.End();
  // The test log cuts long messages short: the whole account goes out first.
  if (!walk.Failure().isEmpty()) qWarning("%s", qPrintable(walk.Failure()));
  QVERIFY2(walk.Failure().isEmpty(), qPrintable(walk.Failure().section('\n', 0, 0)));
  qInfo("seed %u: %s", seed, qPrintable(walk.Summary()));
  // The walk must not quietly stop reaching the situations it exists for.
  for (const char* what : kMustReach)
    QVERIFY2(walk.Seen(QString::fromLatin1(what)) > 0,
             qPrintable(QStringLiteral(
                            "seed %1 (replay with PIVRA_WALK_SEED=%1): the walk never reached \"%2\" in %3 actions; "
                            "reached: %4")
                            .arg(seed)
                            .arg(QString::fromLatin1(what))
                            .arg(actions)
                            .arg(walk.Summary())));
}

QTEST_MAIN(TestRandomWalk)
#include "test_randomwalk.moc"
