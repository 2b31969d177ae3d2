// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Names and descriptions read by screen readers.
//
// Qt already reads a button, check box, radio button or label by its caption and takes a
// control's description from its hint when none is set, so those are not copied here: the
// hints of BtnSTART and BtnANSWER and the caption of BtnANSWER change with the reading order,
// and a copy would go stale. Named here are the controls whose captions say nothing by
// themselves: the fields, the track bar, the icon and the panels.
//
// The two verse fields are named by their role, not by the verse: in the reverse reading
// order the question field shows the lower verse, so "上の句"/"下の句" would be wrong half the
// time. The answer button's caption says which verse the answer is.
#include "platform/ScreenReader.h"
#include "window/StudyFrm.h"

void TStudyFrm::SetAccessibleTexts() {
  struct Text {
    QWidget* w;
    const char* name;
    const char* description;  // nullptr: the control's hint serves
  };
  const Text entries[] = {
      {EdtKAMI, "問題の句", "詠まれる句がひと文字ずつ表示されます"},
      {EdtSHIMO, "答えの句", "答えの句が表示されます"},
      {EdtCOUNT, "出題数", "この回に出題した歌の数です"},
      {EdtSUC, "正解数", "この回に正解した歌の数です"},
      {EdtROUND, "回数", "何回目の出題かを表示します"},
      {EdtINTERVAL, "詠む速さ（ミリ秒）", nullptr},
      {TrackBar1, "詠む速さ", nullptr},
      {ImgICON, "ピヴラについて", nullptr},
      {PnlConfig, "設定", "詠む速さ、出題範囲、記録、表示、詠み方を設定します"},
      {Pnlimi, "歌の意味", nullptr},
      {PnlDivision, "出題範囲", nullptr},
      {RadioGroup1, "詠み方", nullptr},
      // The caption is padded with blanks for its looks; read it as the word it is.
      {BtnSUC, "正解", nullptr},
      // Shows a caption only in the reverse order; it then means the order, not a verse.
      {LblYomijun, nullptr, "表示されているときは下の句から詠みます"},
  };
  for (const Text& t : entries) {
    if (t.name) t.w->setAccessibleName(QString::fromUtf8(t.name));
    if (t.description) t.w->setAccessibleDescription(QString::fromUtf8(t.description));
  }

  // The captions beside the fields label them for the screen reader too.
  Label2->setBuddy(EdtCOUNT);
  Label3->setBuddy(EdtSUC);
  Label4->setBuddy(TrackBar1);
  // Label1 is the unit (ミリ秒): the field is read by its own name, which says the unit.

  // The verses grow a character at a time: a screen reader hears each phrase once it is
  // complete (window/PacedDisplay.cpp), not every character.
  platform::SetQuietText(EdtKAMI);
  platform::SetQuietText(EdtSHIMO);
}
