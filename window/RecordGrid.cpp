// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RecordGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

namespace {
// Cells per row, used both for the layout and for the rows that the arrow keys walk.
constexpr int kColumns = 10;
}  // namespace

// Builds a single group holding 1 to kPoemCount in order; its length is left as constructed, and a
// group of length 0 gets no header.
std::vector<record::KimarijiGroup> RecordGrid::ByNumber() {
  std::vector<record::KimarijiGroup> numbers(1);
  for (int n = 1; n <= kPoemCount; ++n) numbers[0].poems.push_back(n);
  return numbers;
}

RecordGrid::RecordGrid(const std::vector<record::KimarijiGroup>& groups, QWidget* tabBefore, QWidget* parent,
                       RecordCellWidget::Face face)
    : QWidget(parent), tabBefore_(tabBefore), groups_(groups) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int line = 0;  // layout row, headers included
  for (const record::KimarijiGroup& g : groups) {
    if (g.length > 0) {
      auto* h = new QLabel(this);
      headers_ << h;
      grid->addWidget(h, line++, 0, 1, kColumns);
    }
    // The group's first row uses the current layout line and each later one steps down first: 23
    // poems start rows at i = 0, 10 and 20, moving the line twice.
    for (size_t i = 0; i < g.poems.size(); ++i) {
      if (i % kColumns == 0) {
        rows_.emplace_back();
        if (i > 0) ++line;
      }
      const int poem = g.poems[i];
      auto* cell = new RecordCellWidget(poem, face,
                                        {[this](int n, int key) { Move(n, key); },
                                         [this](int n, bool in) {
                                           // Tested at each call, so the handler may be set after
                                           // the grid is built.
                                           if (onHover) onHover(n, in);
                                         }},
                                        this);
      cell->setObjectName(
          (face == RecordCellWidget::Face::Record ? QStringLiteral("cell%1") : QStringLiteral("review%1")).arg(poem));
      cells_[poem] = cell;
      // This row index counts rows of cells only, without headers, so it differs from the layout
      // line and can index rows_ directly.
      where_[poem] = {static_cast<int>(rows_.size()) - 1, static_cast<int>(i % kColumns)};
      rows_.back().push_back(poem);
      grid->addWidget(cell, line, static_cast<int>(i % kColumns));
    }
    ++line;
  }
  // Needs at least one group, and the first row must hold a poem.
  current_ = rows_.front().front();
  cells_[current_]->setFocusPolicy(Qt::StrongFocus);
  setTabOrder(tabBefore_, cells_[current_]);
}

void RecordGrid::Fill(const std::function<const RecordCellModel&(int poem)>& cell) {
  // Looks up every number without a check, so the groups given to the constructor must together
  // cover 1 to kPoemCount.
  for (int n = 1; n <= kPoemCount; ++n) cells_[n]->Set(cell(n));
}

void RecordGrid::Clear() {
  for (int n = 1; n <= kPoemCount; ++n) cells_[n]->Clear();
}

// Headers were appended in group order, so the index advances only for groups that have one; the
// skip must match the constructor's test.
void RecordGrid::Count(const std::function<const RecordCellModel&(int poem)>& cell) {
  int header = 0;
  for (const record::KimarijiGroup& g : groups_) {
    if (g.length == 0) continue;
    int in = 0, done = 0;
    for (int n : g.poems) {
      const RecordCellModel& c = cell(n);
      // A poem out of range enters neither figure: with 7 poems, 5 in range and 3 of those
      // correct, the header says 7首 and 3 / 5.
      if (!c.inRange) continue;
      ++in;
      if (c.correctFlag) ++done;
    }
    headers_[header++]->setText(QStringLiteral("%1字決まり（%2首）　出題範囲の正解 %3 / %4 首")
                                    .arg(g.length)
                                    .arg(g.poems.size())
                                    .arg(done)
                                    .arg(in));
  }
}

// Called by the cells: key 0 reports focus already gained, other keys ask for a step. A step only
// sets focus on the target, whose focus event calls back with key 0 and updates current_.
void RecordGrid::Move(int poem, int key) {
  if (key == 0) {
    // The focused cell is the grid's one tab stop.
    if (current_ != poem) {
      cells_[current_]->setFocusPolicy(Qt::ClickFocus);
      cells_[poem]->setFocusPolicy(Qt::StrongFocus);
      setTabOrder(tabBefore_, cells_[poem]);
      current_ = poem;
    }
    // Runs even when the cell was already current, for instance when focus returns to it.
    if (onFocusCell) onFocusCell(cells_[poem]);
    if (onCurrent) onCurrent(poem);
    return;
  }
  const auto [row, col] = where_[poem];
  const std::vector<int>& here = rows_[static_cast<size_t>(row)];
  int target = poem;
  switch (key) {
    case Qt::Key_Left:
      if (col > 0) target = here[static_cast<size_t>(col - 1)];
      break;
    case Qt::Key_Right:
      if (col + 1 < static_cast<int>(here.size())) target = here[static_cast<size_t>(col + 1)];
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int to = row + (key == Qt::Key_Up ? -1 : 1);
      // Past the first or last row the target stays the same poem, so focus does not move.
      if (to < 0 || to >= static_cast<int>(rows_.size())) break;
      // Rows line up by column, so the nearest cell is the nearest column there.
      const std::vector<int>& there = rows_[static_cast<size_t>(to)];
      // From column 7 into a row of 3 cells, min(7, 2) lands on column 2; the old column is not
      // remembered for the next step.
      target = there[static_cast<size_t>(std::min(col, static_cast<int>(there.size()) - 1))];
      break;
    }
    case Qt::Key_Home:
      target = here.front();
      break;
    case Qt::Key_End:
      target = here.back();
      break;
    default:
      break;
  }
  if (target != poem) cells_[target]->setFocus(Qt::OtherFocusReason);
}
