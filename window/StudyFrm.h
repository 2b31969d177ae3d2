// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one window. All of the program's logic lives in its methods; they are
// defined across window/, one subsystem per file, on the rules and data of core/.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/drill/DrillState.h"
#include "platform/Controls.h"

class QAbstractButton;
class QAction;
class QDialog;
namespace reviewlog {
class Log;
enum class Source;
}  // namespace reviewlog
class QCloseEvent;
class QMenu;
class RecordView;
struct RecordViewModel;

class TStudyFrm : public QWidget {
  Q_OBJECT

 public:
  explicit TStudyFrm(QWidget* parent = nullptr);
  ~TStudyFrm() override;

  // Controls on the window, in creation order.
  platform::TLabel* Label2 = nullptr;
  platform::TLabel* Label3 = nullptr;
  platform::TLabel* LblYOMIBITO = nullptr;
  platform::TImage* ImgICON = nullptr;
  platform::TLabel* LblPgTitle = nullptr;
  platform::TLabel* LblCopyright = nullptr;
  platform::TLabel* LblYomijun = nullptr;
  platform::TLabel* LblOnInit = nullptr;
  platform::TEdit* EdtKAMI = nullptr;
  platform::TEdit* EdtSHIMO = nullptr;
  platform::TButton* BtnQUIT = nullptr;
  platform::TButton* BtnSTART = nullptr;
  platform::TButton* BtnANSWER = nullptr;
  platform::TEdit* EdtCOUNT = nullptr;
  platform::TButton* BtnSUC = nullptr;
  platform::TEdit* EdtSUC = nullptr;
  platform::TButton* BtnFAIL = nullptr;
  platform::TEdit* EdtROUND = nullptr;
  platform::TButton* BtnSET = nullptr;
  platform::TPanel* PnlConfig = nullptr;
  platform::TPanel* Pnlimi = nullptr;
  // On PnlConfig.
  platform::TLabel* Label1 = nullptr;
  platform::TLabel* Label4 = nullptr;
  platform::TTrackBar* TrackBar1 = nullptr;
  platform::TEdit* EdtINTERVAL = nullptr;
  platform::TPanel* PnlDivision = nullptr;
  platform::TCheckBox* CbUta1 = nullptr;
  platform::TCheckBox* CbUta2 = nullptr;
  platform::TCheckBox* CbUta3 = nullptr;
  platform::TCheckBox* CbUta4 = nullptr;
  platform::TButton* BtnCLEAR = nullptr;
  platform::TCheckBox* CbSavePref = nullptr;
  platform::TButton* BtnOK = nullptr;
  platform::TButton* BtnCANCEL = nullptr;
  platform::TCheckBox* CbDispImi = nullptr;
  platform::TCheckBox* CbDispAuthor = nullptr;
  platform::TGroupFrame* RadioGroup1 = nullptr;
  platform::TRadioButton* RadioButton1 = nullptr;
  platform::TRadioButton* RadioButton2 = nullptr;
  // On Pnlimi.
  platform::TLabel* LblImi = nullptr;
  platform::TLabel* Lblimi2 = nullptr;

  // The drill's state: progress, counters and settings (core/drill/DrillState.h).
  TDrillState State;

  // The methods, each with the file that defines it.
  void BtnQUITClick();     // window/Views.cpp: asks the window to close
  void FormCreate();       // window/Lifecycle.cpp
  void BtnSTARTClick();    // window/RoundFlow.cpp
  void BtnANSWERClick();   // window/RoundFlow.cpp
  void BtnSUCClick();      // window/RoundFlow.cpp: 正解, counts the poem correct
  void BtnFAILClick();     // window/RoundFlow.cpp: はずれ
  void FinalCall();        // window/RoundFlow.cpp: end-of-round message
  void InitStatus();       // window/ProgressStore.cpp
  void SetKaruta();        // window/SetKaruta.cpp: poem table and round captions
  void NextSession();      // window/RoundFlow.cpp: ends a round, carries results over
  void OpenNextCard();     // window/RoundFlow.cpp: draws the next poem
  void DispKAMI();         // window/PacedDisplay.cpp: the question verse
  bool DispSHIMO();        // window/PacedDisplay.cpp; false when cut short (window closed, card replaced)
  int isCOUNT();           // window/ProgressStore.cpp
  void BtnSETClick();      // window/SettingsPanel.cpp
  void BtnOKClick();       // window/SettingsPanel.cpp
  void TrackBar1Change();  // window/SettingsPanel.cpp
  void BtnCLEARClick();    // window/SettingsPanel.cpp: the reset (初期化する)
  void UtaBtnCheck();      // window/SettingsPanel.cpp
  void SetSUMI();          // window/ProgressStore.cpp
  void BtnCANCELClick();   // window/Views.cpp: also shows the drill view for the drill buttons
  void ImgICONClick();     // window/Views.cpp: about
  void FormClose();        // window/Lifecycle.cpp: saves the settings file

  // Closes the window because the process is told to end (a signal, the end of the desktop
  // session): open message boxes are closed, and a failed save is reported on stderr only,
  // since nobody may be left to answer a box.
  void EndSession();
  // Opens the 成績 window, modal like the about box, so a running display waits until it is
  // closed (window/RecordWindow.cpp).
  void ShowRecord();
  // The progress the round flow works on: the drill's own (State), or the running side drill's.
  TDrillProgress& RunningDrill() { return side_ ? side_->progress : State; }
  const TDrillProgress& RunningDrill() const { return side_ ? side_->progress : State; }

  // A side drill (window/SideDrill.cpp): a drill over the poems in the order beside the drill,
  // started from the drill's S0 and run by the same round flow on its own progress; its rounds
  // are captioned "<name> 1", "<name> 2", …, and doneMessage is said once every poem was right.
  // Nothing when there are no poems or one runs already.
  // `source` names the drill on the rows of the review log.
  void StartSideDrill(const QString& name, const QString& doneMessage, record::Order order,
                      const std::vector<int>& poems, reviewlog::Source source);
  // Ends the running side drill (at its end, and before OK and the reset): the drill's view and
  // reading order come back as they were at its start.
  void EndSideDrill();
  bool SideDrillRunning() const { return side_.has_value(); }
  // 苦手を練習 (window/Practice.cpp): a side drill over the weak poems of the order within the
  // ranges in force.
  void StartPractice(record::Order order);
  // 今日の復習 (window/Review.cpp): a side drill over the poems of the review's set due today in
  // the order, and the new poems left for today (schedule::DueToday). With nothing to ask, a
  // message says when the next poem is due. Nothing unless SideDrillAllowed(). Without an order:
  // the drill's reading order.
  void StartReview(record::Order order);
  void StartReview();
  // How many poems StartReview would ask now in the order (the drill's order without one).
  int ReviewDueCount(record::Order order) const;
  int ReviewDueCount() const;
  // Whether a side drill may start now: the drill waits at S0 (開始 shown and enabled) and no
  // side drill runs. F3 and the menu's 今日の復習 act only then.
  bool SideDrillAllowed() const;
  // The message said when the review has nothing to ask in the order: when the next poem falls
  // due, or why none ever will.
  QString NoReviewMessage(record::Order order) const;
  // 復習の設定…: a small dialog for the review's set, retention and new poems a day; OK takes
  // them into State.Review, which the next save writes (window/Review.cpp).
  void ShowReviewSettings();
  // 成績を消す: empties everything the 成績 window keeps about the learner, in both reading
  // orders (each poem's judgements and the days). The next save writes it, also while recording
  // is off. Neither the drill's progress nor the settings change (window/RecordWindow.cpp).
  void EraseRecord();

  // Saves as a close does, without any message box, unless the window has been closed already:
  // for a process that is ending without its window being closed.
  void SaveOnExit();

  // True once the window has been closed; every running handler then returns at once.
  bool IsClosed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  // The window's menu (window/WindowMenu.cpp).
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void CreateControls();
  // The 成績 action with its key and menu entries (window/RecordWindow.cpp).
  void CreateRecordAction();
  // The state key (F4) and Shift+F10 (window/WindowMenu.cpp).
  void CreateKeyboardActions();
  // 今日の復習 (F3, and in the window's menu) and 復習の設定… (window/Review.cpp).
  void CreateReviewActions();
  // 今日の復習 is enabled exactly when it would act: SideDrillAllowed().
  void UpdateReviewAction();
  // The window's menu: in the settings view first every control of the panel, then 設定, 成績,
  // the state, 終了 and the about entry.
  void FillWindowMenu(QMenu* menu);
  // What the 成績 window shows of the record and the drill as they are now.
  RecordViewModel RecordModel() const;
  void AddReviewFacts(RecordViewModel* model) const;

  void SetAccessibleTexts();
  // Creates the check boxes of FlagControls() on the settings panel (window/Layout.cpp).
  void CreateFlagBoxes();
  void BindEvents();
  void ShowDrillView();
  // The sixteen controls of the drill view, in the order they are hidden and shown.
  std::array<QWidget*, 16> DrillControls() const;
  void SetReadingOrderTexts();
  void ReadSettingsFile();
  // False when the file could not be written.
  bool WriteSettings(bool defaults);
  void ReportWriteError();
  void Say(const QString& text);
  // After a judgement: the end of the round, or the next poem.
  void AfterJudgement();
  // Counts a judgement in the 成績 record, with the kana seen before the answer was asked for,
  // and appends it to the review log. `button` is the judgement's button.
  void RecordJudgement(bool correct, platform::TButton* button);
  // The review log beside the settings file, and the scheduler's memory read from it
  // (window/ReviewLog.cpp).
  void OpenReviewLog();
  // Appends the judgement to the log and updates the scheduler's memory of the poem.
  void LogJudgement(record::Order order, int poem, bool correct, int kana, platform::TButton* button);
  // Empties the review log and forgets the scheduler's memory of every poem.
  void EraseReviewLog();
  // Writes what is still waiting, at the close; a failure goes to stderr.
  void FlushReviewLog();
  // The message about a log that cannot be read or written, once a run.
  void ReportLogFailure(const std::string& reason, bool reading);
  // The press that ends the reaction time: the answer button's, or the judgement's when the
  // answer was never asked for. Handler time for a screen reader's action, which has none.
  void NotePress(platform::TButton* button);
  // Arms the answer button (judgement buttons off) and draws and shows the next poem; `speech`
  // is said to a screen reader once the focus is on the answer button.
  void AskNextPoem(const QString& speech = QString());
  // What a screen reader is told: at the start of a round (its caption and how many poems it
  // asks), once the answer has been shown (the answer, its lines, the button with the focus),
  // and on request (window/WindowMenu.cpp).
  QString RoundSpeech() const;
  QString AnswerSpeech() const;
  QString StateSpeech() const;
  // Hides the settings panel with its title and notice.
  void HideSettingsView();
  // Sets the settings panel's controls from the variables.
  void SetPanelFromState();
  // Empties the author line and both meaning lines with their hints.
  void ClearPoemLines();
  // Shows a verse at the set pace; false when cut short.
  bool PacedWalk(platform::TEdit* field, bool question, unsigned card);
  bool Overtaken(unsigned card) const { return closed_ || card != cardEpoch_; }

  // How early the answer was asked for (window/RoundFlow.cpp, window/PacedDisplay.cpp).
  std::vector<uint32_t> questionKanaAt_;   // tick at which each kana of the question appeared
  uint32_t questionPump_ = 0;              // tick after the question last handled events
  bool questionRunning_ = false;           // the current poem's question is being shown
  std::optional<uint32_t> answerPress_;    // when the answer key went down during the question
  std::optional<uint32_t> reactionPress_;  // the press that ends the reaction time, on our clock
  bool reactionByAction_ = false;          // that press was a screen reader's action
  QString lastPhrase_;                     // the question's last phrase, spoken after the end steps
  QAction* actRecord_ = nullptr;           // 成績… (F2, and in the context menus)
  QAction* actState_ = nullptr;            // いまの状態を読み上げる (F4, and in the menus)
  QAction* actReview_ = nullptr;           // 今日の復習 (F3, and in the menus)
  QAction* actReviewSettings_ = nullptr;   // 復習の設定… (in the menus)
  QPointer<QDialog> reviewDialog_;         // the open 復習の設定 dialog
  QObject* startWatcher_ = nullptr;        // keeps actReview_ in step with 開始
  // The window's menu and its entries, made when it first opens (window/WindowMenu.cpp).
  QMenu* windowMenu_ = nullptr;
  std::vector<QAction*> menuEntries_;
  std::vector<std::pair<QAction*, QAbstractButton*>> menuButtons_;  // entries that press a control
  QAction* menuPace_ = nullptr;
  QAction* menuSettingsEnd_ = nullptr;
  QPointer<RecordView> recordView_;  // the open 成績 window
  bool recordErased_ = false;        // 成績を消す was confirmed: the next save writes the record

  // The running side drill: its progress, and the drill's texts that its rounds replace.
  struct SideDrillRun {
    QString name, doneMessage;
    reviewlog::Source source;
    TDrillProgress progress;
    QString roundText, countText, sucText;
  };
  std::optional<SideDrillRun> side_;

  std::unique_ptr<reviewlog::Log> reviewLog_;
  bool logFailureTold_ = false;

  std::vector<QWidget*> tabChain_;  // every control that can hold the focus, in tab order
  // The check boxes of FlagControls(), in its order.
  std::vector<platform::TCheckBox*> flagBoxes_;
  unsigned cardEpoch_ = 0;  // bumped whenever a new card or the end of a round takes the fields
  bool closed_ = false;
  bool endingSession_ = false;
  // Why the settings file could not be read at start-up; such a file is never written.
  std::string settingsUnreadable_;
  bool centred_ = false;
};

// A check box of the settings panel that holds a flag of the drill state, one row of
// FlagControls(). From the row the layout creates the box on PnlConfig, the panel shows the
// flag when it opens and takes it back at OK, the reset shows its default, and the window's menu
// lists it; a screen reader reads it by its caption.
struct FlagControl {
  const char* name;                         // the control's object name
  platform::TCheckBox* TStudyFrm::*member;  // the member that names it, or nullptr
  uint8_t TDrillState::*field;
  const char* caption;
  const char* hint;
  int left, top, width, height;  // on PnlConfig
  const char* createdBefore;     // the control on PnlConfig that it is created in front of
  const char* tabBefore;         // the control that follows it in the tab order
};
// Every flag's check box, in the order the window's menu lists them (window/SettingsPanel.cpp).
const std::vector<FlagControl>& FlagControls();

// The one window; set before its creation handler runs.
extern TStudyFrm* StudyFrm;

// The pieces as one text, a sentence each: "。" between them where one does not end so already.
QString JoinSentences(const QStringList& parts);

// Texts of the program's own that other parts and the tests share.
namespace texts {
QString StartPrompt();
QString Caption();
QString MakersNotice();
QString IconHint();
QString AboutText();
}  // namespace texts
