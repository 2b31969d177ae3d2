// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cells of the 成績 window in one arrangement: by number (one group of a hundred) or by
// 決まり字 (a group a length, each under a header with its counts). Rows of ten, each group
// starting a new row; the arrows move to the nearest cell in their direction, across groups.
#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "core/record/Arrangement.h"
#include "window/RecordCell.h"

class QLabel;

class RecordGrid : public QWidget {
 public:
  // The arrangements: every poem once, in groups (length 0: no header).
  static std::vector<record::KimarijiGroup> ByNumber();
  static std::vector<record::KimarijiGroup> ByKimariji(record::Order order) { return record::ByKimariji(order); }

  std::function<void(int poem)> onCurrent;  // the current cell changed, or took the focus
  std::function<void(int poem, bool in)> onHover;
  std::function<void(QWidget* cell)> onFocusCell;  // a cell took the focus (to scroll to it)

  RecordGrid(const std::vector<record::KimarijiGroup>& groups, QWidget* tabBefore, QWidget* parent,
             RecordCellWidget::Face face = RecordCellWidget::Face::Record);

  // Every cell as the model has it.
  void Fill(const std::function<const RecordCellModel&(int poem)>& cell);
  void Clear();
  // Each header's counts of the ranges in force, as the model has them.
  void Count(const std::function<const RecordCellModel&(int poem)>& cell);
  RecordCellWidget* Cell(int poem) const { return poem >= 1 && poem <= kPoemCount ? cells_[poem] : nullptr; }
  int Current() const { return current_; }
  const QList<QLabel*>& Headers() const { return headers_; }

 private:
  void Move(int poem, int key);

  QWidget* tabBefore_;
  std::vector<record::KimarijiGroup> groups_;
  std::array<RecordCellWidget*, kPoemCount + 1> cells_{};
  std::array<std::pair<int, int>, kPoemCount + 1> where_{};  // row of cells, column
  std::vector<std::vector<int>> rows_;
  QList<QLabel*> headers_;  // one a group with a length, in order
  int current_ = 1;
};
