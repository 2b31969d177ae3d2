// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cell of the 成績 window: one poem in one reading order, what the drill and the record say of
// it, drawn as a state, marks and a kana count, and said as text. Every mark is an entry of
// CellMarks(): the drawing, the texts and the legend all come from there.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/record/Record.h"

class QPainter;

struct RecordCellModel {
  int poem = 0;         // 1..100
  QString firstPhrase;  // first phrase of the verse asked first in this order
  QString poet;
  int judged = 0;
  int correct = 0;
  int lastKana = 0;  // meaningful only while correct > 0
  int fewestKana = 0;
  int kimarijiLength = 0;
  QString kimarijiText;      // "む", "あさぼらけあ"
  bool correctFlag = false;  // Correct in this order's status table
  bool inRange = true;
  record::Last last = record::Last::Never;
  // 苦手: missed last, or last right only after the whole question verse.
  bool weak = false;
  // The last correct answer came with exactly its 決まり字 on screen (★).
  bool WithinKimariji() const { return correct > 0 && lastKana == kimarijiLength; }
  // The last correct answer came before the 決まり字 was complete: a guess that hit.
  bool Guess() const { return correct > 0 && lastKana < kimarijiLength; }
  bool Missed() const { return last == record::Last::Wrong; }

  // What the scheduler holds of the poem in this order, for the page 復習.
  bool reviewed = false;  // judged at least once since the review log began
  int recallPercent = 0;  // the chance of recalling it today, whole per cent
  QString due;            // the day it falls due, YYYY-MM-DD
  int dueIn = 0;          // days from today to that day; 0 or less: due today
  // Reaction times (ms, the latest first) of up to the last three judgements that have one.
  std::vector<int> reactions;
  bool DueNow() const { return reviewed && dueIn <= 0; }
};

// One mark a cell may carry, described once.
struct CellMark {
  enum class Line {
    Top,     // right of the number, bold, the table's first rightmost, all in the first's colour
    Bottom,  // after the state's symbols, in the text's colour
  };
  QString glyph;
  Line line;
  // Marks of one slot never apply together, so the cell keeps room for the widest of each slot.
  int slot;
  QColor colour;  // none: the text's
  bool (*applies)(const RecordCellModel&);
  QString words;   // in the tool tip's line of the record, the accessible name and the line under the grid
  QString legend;  // after the glyph in the legend
};
// Every mark, in the order the texts name them.
const std::vector<CellMark>& CellMarks();

// What a cell says: its tool tip, one fact a line.
QString CellText(const RecordCellModel& c);
// The same as one line, a sentence a fact: the accessible name and the line under the grid.
QString CellSentence(const RecordCellModel& c);
// The legend of the states, the marks and the count, an entry a glyph with its words.
QStringList CellLegend();
// What a cell of the page 復習 says, as CellText and CellSentence do for the record.
QString ReviewText(const RecordCellModel& c);
QString ReviewSentence(const RecordCellModel& c);
QStringList ReviewLegend();
// "12月16日" of a date YYYY-MM-DD.
QString MonthDay(const QString& date);

// Shared by the window's parts.
QColor Blend(const QColor& a, const QColor& b, double t);  // t of the way from a to b
QString OrderName(record::Order o);                        // 上の句から, 下の句から

class RecordCellWidget : public QWidget {
 public:
  struct Hooks {
    std::function<void(int poem, int key)> move;  // key 0: the cell took the focus
    std::function<void(int poem, bool in)> hover;
  };

  // What the cell shows: the record of the poem, or what the review holds of it.
  enum class Face { Record, Review };

  RecordCellWidget(int poem, Face face, Hooks hooks, QWidget* parent);
  void Set(const RecordCellModel& m);
  // Says nothing and draws only its number.
  void Clear();
  int Poem() const { return poem_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  // Room inside the border and the focus frame, in step with the font.
  int Padding() const;
  QColor Dimmed(const QColor& c, const QColor& bg) const;
  void PaintMarks(QPainter& p, const QRect& top, const QRect& bottom, const QColor& bg) const;
  void PaintReview(QPainter& p, const QRect& top, const QRect& bottom) const;

  int poem_;
  Face face_;
  Hooks hooks_;
  RecordCellModel model_;
};
