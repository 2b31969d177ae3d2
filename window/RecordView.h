// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 window: what the learner knows in each reading order, how early, what went wrong
// last, and how the days went. Built from a plain model, so it neither reads the drill's state
// nor changes it.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/record/Record.h"
#include "window/RecordCell.h"

class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;

struct RecordViewModel {
  bool recordingOff = false;               // shown read-only, with a line that says so
  record::Order order = record::Order::A;  // the reading order in use, shown first
  // The drill waits for 開始 and no practice runs: 苦手を練習 may start one.
  bool practiceAllowed = false;
  std::array<RecordCellModel, kPoemCount + 1> a{};  // index 1..100, upper verse first
  std::array<RecordCellModel, kPoemCount + 1> b{};  // lower verse first
  record::History history;
  std::string today;  // YYYY-MM-DD: the chart's last day
  // 今日の復習, in each order (index 0 upper verse first, 1 lower): whether it may start (the
  // drill waits for 開始 and no side drill runs), how many poems it would ask now, how many
  // poems of its set fall due on each of the next seven days, and its judgements by day.
  bool reviewAllowed = false;
  std::array<int, 2> reviewDue{};
  std::array<std::vector<int>, 2> forecast;
  std::array<std::map<std::string, int>, 2> reviews;
  const RecordCellModel& Cell(record::Order o, int poem) const { return o == record::Order::A ? a[poem] : b[poem]; }
};

// The model from the record, the poem table and the drill's flags (asked for by order and
// poem 1..100, and by poem for the ranges in force). The chart ends today.
RecordViewModel MakeRecordViewModel(const record::Record& rec, record::Order inUse, bool recordingOff,
                                    const std::function<bool(record::Order, int)>& correctFlag,
                                    const std::function<bool(int)>& inRange);

class DayPage;
class RecordGrid;

class RecordView : public QDialog {
  Q_OBJECT
 public:
  enum class Arrangement { ByNumber, ByKimariji, Days, Review };

  explicit RecordView(const RecordViewModel& model, QWidget* parent = nullptr);
  ~RecordView() override;

  record::Order ShownOrder() const { return shown_; }
  void ShowOrder(record::Order order);
  Arrangement Shown() const { return arrangement_; }
  void ShowArrangement(Arrangement a);
  // The cell of poem 1..100 in the grid by number.
  QWidget* Cell(int poem) const;
  // The cell of poem 1..100 in the arrangement by 決まり字 of the order.
  QWidget* ArrangedCell(record::Order order, int poem) const;
  // The group headers of that arrangement, shortest 決まり字 first.
  QList<QLabel*> GroupHeaders(record::Order order) const;
  QLabel* Summary() const { return summary_; }
  // The line under the grid with the full text of the cell in view.
  QLabel* Detail() const { return detail_; }
  QWidget* Chart() const;
  QLabel* ChartSummary() const;
  // The legend of the cells' marks, shown with the cells only.
  QWidget* Legend() const { return legend_; }
  // 苦手を練習, for the order shown; pressed, it closes the window.
  QPushButton* PracticeButton() const { return practice_; }
  bool PracticeAsked() const { return practiceAsked_; }
  // 今日の復習 N首, for the order shown, on the page 復習; pressed, it closes the window.
  QPushButton* ReviewButton() const { return review_; }
  bool ReviewAsked() const { return reviewAsked_; }
  // The cell of poem 1..100 on the page 復習.
  QWidget* ReviewCell(int poem) const;
  // The line of the page 復習 with the counts due on the next seven days.
  QLabel* Forecast() const { return forecast_; }
  // Weak poems of the order within the ranges in force.
  int WeakCount(record::Order order) const;
  // 成績を消す…: asks first (いいえ the default); on はい calls erase, which empties the record and
  // gives what to show from then on. Without an eraser the button stays disabled.
  void SetEraser(std::function<RecordViewModel()> erase);
  QPushButton* EraseButton() const { return erase_; }

 protected:
  // The arrow keys move within a group of radio buttons and choose.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QHBoxLayout* MakeSwitches();
  QWidget* MakePages();
  QLabel* MakeDetail();
  QHBoxLayout* MakeBottom();
  void FitPages(QLayout* outer);
  void Follow(RecordGrid* grid);
  void Fill();
  void ShowDetail(int poem);
  void UpdatePage();
  void UpdatePracticeButton();
  void UpdateReview();
  void FillReview();
  QWidget* MakeReviewPage();
  void SetLegend(const QStringList& items);
  void UpdateEraseButton();
  void AskErase();

  RecordViewModel model_;
  record::Order shown_;
  Arrangement arrangement_ = Arrangement::ByNumber;
  QLabel* summary_ = nullptr;
  QLabel* detail_ = nullptr;
  QWidget* legend_ = nullptr;
  std::vector<QList<QRadioButton*>> radioGroups_;
  QRadioButton* orderA_ = nullptr;
  QRadioButton* orderB_ = nullptr;
  std::vector<std::pair<Arrangement, QRadioButton*>> pageButtons_;  // the switch of pages, in order
  QStackedWidget* pages_ = nullptr;
  RecordGrid* grid_ = nullptr;
  RecordGrid* arranged_[2] = {nullptr, nullptr};  // A, B
  QScrollArea* arrangedScroll_[2] = {nullptr, nullptr};
  DayPage* dayPage_ = nullptr;
  QWidget* reviewPage_ = nullptr;
  RecordGrid* reviewGrid_ = nullptr;
  QLabel* forecast_ = nullptr;
  QPushButton* review_ = nullptr;
  bool reviewAsked_ = false;
  QList<QLabel*> legendLines_;
  int hovered_ = 0;  // the cell under the mouse, 0 for none
  QPushButton* practice_ = nullptr;
  bool practiceAsked_ = false;
  QPushButton* close_ = nullptr;
  QPushButton* erase_ = nullptr;
  std::function<RecordViewModel()> eraser_;
};
