// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The paced display: a verse shown one character per Interval, with a longer pause at each
// phrase break, the window's events handled between the bytes.
#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Clock.h"
#include "core/system/Cp932.h"
#include "platform/Events.h"
#include "window/StudyFrm.h"

using platform::ByteKind;

void TStudyFrm::ClearPoemLines() {
  LblYOMIBITO->SetCaption(QString());
  LblImi->SetCaption(QString());
  LblImi->setToolTip(QString());
  Lblimi2->SetCaption(QString());
  Lblimi2->setToolTip(QString());
}

bool TStudyFrm::PacedWalk(platform::TEdit* field, bool question, unsigned card) {
  platform::Clock& clock = platform::CurrentClock();
  uint32_t last = clock.Tick();
  field->clear();
  ClearPoemLines();

  // The question is the upper verse in the normal order; the answer is the other one.
  const TKaruta& poem = Karuta[RunningDrill().UtaNo];
  const bool upper = (RunningDrill().Yomijun == 1) == question;
  const ShortString<40> verse = upper ? poem.Kami : poem.Shimo;  // our own copy
  const int n = verse.Length();
  // For the record of how early the answer was asked for: when each kana of the question
  // appeared, and when the question last handled events (a press waits for the next time).
  if (question) {
    questionKanaAt_.clear();
    questionPump_ = last;
    questionRunning_ = true;
  }
  for (int p = 0; p < n; ++p) {
    platform::WaitPast(last, State.Interval);
    switch (platform::ByteTypeAt(verse.Data(), n, p)) {
      case ByteKind::Lead:
        field->setText(field->text() + platform::FromCp932(verse.Data() + p, 2));
        last = clock.Tick();
        if (question) questionKanaAt_.push_back(last);
        break;
      case ByteKind::Single:
        field->setText(field->text() + QLatin1Char(' '));
        last = clock.Tick() + 3u * static_cast<uint32_t>(State.Interval);
        break;
      case ByteKind::Trail:
        break;
    }
    platform::ProcessMessages();
    // A newer card, the end of the round or the closed window has taken over: stop here and
    // touch nothing more.
    if (Overtaken(card)) {
      if (question) questionRunning_ = false;  // a newer display, if any, has ended by now
      return false;
    }
    if (question) questionPump_ = clock.Tick();
  }
  if (question) questionRunning_ = false;
  return true;
}

void TStudyFrm::DispKAMI() {
  if (!PacedWalk(EdtKAMI, true, cardEpoch_)) return;
  BtnSUC->setEnabled(true);
  BtnFAIL->setEnabled(true);
  if (BtnSUC->isVisible()) BtnSUC->setFocus();
  if (EdtSHIMO->text().isEmpty()) {
    BtnANSWER->setEnabled(true);
    if (BtnANSWER->isVisible()) BtnANSWER->setFocus();
  }
  BtnQUIT->setEnabled(true);
  BtnSET->setEnabled(true);
}

bool TStudyFrm::DispSHIMO() {
  if (!PacedWalk(EdtSHIMO, false, cardEpoch_)) return false;
  const TKaruta& poem = Karuta[RunningDrill().UtaNo];
  if (State.DispImi == 1) {
    const QString imi1 = platform::FromCp932(poem.Imi1.Str());
    const QString imi2 = platform::FromCp932(poem.Imi2.Str());
    LblImi->SetCaption(imi1);
    LblImi->setToolTip(imi1);
    Lblimi2->SetCaption(imi2);
    Lblimi2->setToolTip(imi2);
  }
  if (State.DispSakusha == 1) {
    std::string line = poem.Sakusha.Str();
    line += "  (" + std::to_string(RunningDrill().UtaNo) + ")   " + platform::ToCp932(QStringLiteral("出典："));
    line += poem.Shutten.Str();
    if (poem.Betsu == "H")
      line += platform::ToCp932(QStringLiteral("   [姫様]"));
    else if (poem.Betsu == "B")
      line += platform::ToCp932(QStringLiteral("   [坊主]"));
    LblYOMIBITO->SetCaption(platform::FromCp932(line));
  }
  BtnSUC->setEnabled(true);
  BtnFAIL->setEnabled(true);
  return true;
}
