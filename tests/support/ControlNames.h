// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls, written out by name in creation order: every child widget it has.
// The tests count and compare against this list.
#include <QStringList>

// The window's menu in the drill view while the drill waits for 開始, written out: 今日の復習 with
// the count it would ask with ten new poems a day and none judged yet.
inline const QStringList& WindowMenuEntries() {
  static const QStringList entries = {"設定",
                                      "成績…",
                                      "今日の復習 10首",
                                      "復習の設定…",
                                      "いまの状態を読み上げる",
                                      "終了",
                                      "ピヴラについて (version 1.2)"};
  return entries;
}

inline const QStringList& ControlNames() {
  static const QStringList names = {
      "Label2",       "Label3",      "LblYOMIBITO",  "ImgICON",      "LblPgTitle",  "LblCopyright", "LblYomijun",
      "LblOnInit",    "EdtKAMI",     "EdtSHIMO",     "BtnQUIT",      "BtnSTART",    "BtnANSWER",    "EdtCOUNT",
      "BtnSUC",       "EdtSUC",      "BtnFAIL",      "EdtROUND",     "BtnSET",      "PnlConfig",    "Pnlimi",
      "Label1",       "Label4",      "TrackBar1",    "EdtINTERVAL",  "PnlDivision", "CbUta1",       "CbUta2",
      "CbUta3",       "CbUta4",      "BtnCLEAR",     "CbSavePref",   "BtnOK",       "BtnCANCEL",    "CbDispImi",
      "CbDispAuthor", "RadioGroup1", "RadioButton1", "RadioButton2", "LblImi",      "Lblimi2"};
  return names;
}
