// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window for the in-process benchmarks: created as the program creates it, with its
// settings file in a private folder and message boxes and beeps answered at once so that
// nothing blocks.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "bench/BenchUtil.h"
#include "core/system/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "window/SettingsFile.h"
#include "window/StudyFrm.h"

// The drill state of the one open window.
inline TDrillState& St() { return StudyFrm->State; }

namespace bench {

class BenchWindow {
 public:
  BenchWindow() {
    platform::InstallFontSubstitutes();
    settings::SetSettingsDirectoryForTesting(dir_.path());
    platform::SetMessageHook([](const platform::MessageRequest&) {});
    platform::SetBeepHook([] {});
    form_ = std::make_unique<TStudyFrm>();
    form_->show();
    form_->activateWindow();
    const int64_t until = NowNs() + 2000000000LL;
    while (!form_->isActiveWindow() && NowNs() < until) QApplication::processEvents();
    QApplication::processEvents();
  }
  ~BenchWindow() {
    if (form_) form_->close();
    form_.reset();
    platform::SetMessageHook(nullptr);
    platform::SetBeepHook(nullptr);
    settings::SetSettingsDirectoryForTesting(QString());
  }
  TStudyFrm* form() const { return form_.get(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TStudyFrm> form_;
};

// One step of a verse as the paced display shows it.
enum class Landing { Character, Blank };

// The landings of a verse in order: every double-byte character and every phrase-break blank.
inline std::vector<Landing> LandingsOf(const QString& verse) {
  std::vector<Landing> out;
  for (QChar c : verse) out.push_back(c == QLatin1Char(' ') ? Landing::Blank : Landing::Character);
  return out;
}

// The time the schedule gives from the start of a display to each landing's predecessor:
// Interval after a character (or the start), 4 * Interval after a blank.
inline double ExpectedGapMs(bool previousWasBlank, int interval) {
  return previousWasBlank ? 4.0 * interval : 1.0 * interval;
}

inline double ExpectedDurationMs(const std::vector<Landing>& landings, int interval) {
  double total = 0;
  bool prevBlank = false;
  for (Landing l : landings) {
    total += ExpectedGapMs(prevBlank, interval);
    prevBlank = l == Landing::Blank;
  }
  return total;
}

}  // namespace bench
