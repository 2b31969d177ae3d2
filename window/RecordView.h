#pragma once
// The 成績 window: what the learner knows in each reading order, and how early. Built from a
// plain model, so it neither reads the drill's state nor changes it.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "core/record/Record.h"

class QLabel;
class QRadioButton;
class QGridLayout;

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
  // Answered right with no more kana on screen than its 決まり字.
  bool WithinKimariji() const { return correct > 0 && fewestKana <= kimarijiLength; }
};

struct RecordViewModel {
  bool recordingOff = false;                        // the view then shows no record at all
  record::Order order = record::Order::A;           // the reading order in use, shown first
  std::array<RecordCellModel, kPoemCount + 1> a{};  // index 1..100, upper verse first
  std::array<RecordCellModel, kPoemCount + 1> b{};  // lower verse first
  const RecordCellModel& Cell(record::Order o, int poem) const { return o == record::Order::A ? a[poem] : b[poem]; }
};

// The model from the record, the poem table and the drill's flags (asked for by order and
// poem 1..100, and by poem for the ranges).
RecordViewModel MakeRecordViewModel(const record::Record& rec, record::Order inUse, bool recordingOff,
                                    const std::function<bool(record::Order, int)>& correctFlag,
                                    const std::function<bool(int)>& inRange);

class RecordCellWidget;

class RecordView : public QDialog {
  Q_OBJECT
 public:
  explicit RecordView(const RecordViewModel& model, QWidget* parent = nullptr);
  ~RecordView() override;

  record::Order ShownOrder() const { return shown_; }
  void ShowOrder(record::Order order);
  // The cell of poem 1..100 (nullptr when recording is off).
  QWidget* Cell(int poem) const;
  QLabel* Summary() const { return summary_; }

  // What a cell says: its tool tip, one fact a line.
  static QString CellText(const RecordCellModel& c);

 private:
  // key 0: the cell of poem has taken the focus.
  void MoveFocus(int poem, int key);
  void Fill();

  RecordViewModel model_;
  record::Order shown_;
  QLabel* summary_ = nullptr;
  QRadioButton* orderA_ = nullptr;
  QRadioButton* orderB_ = nullptr;
  std::array<RecordCellWidget*, kPoemCount + 1> cells_{};
  int current_ = 1;  // the cell that is the grid's tab stop
};
