#pragma once
// The program's one window. All of the program's logic lives in its methods; they are
// defined across app/, data/, drill/ and settings/, one subsystem per file.
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Controls.h"

class QCloseEvent;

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
  QFrame* RadioGroup1 = nullptr;
  platform::TRadioButton* RadioButton1 = nullptr;
  platform::TRadioButton* RadioButton2 = nullptr;
  // On Pnlimi.
  platform::TLabel* LblImi = nullptr;
  platform::TLabel* Lblimi2 = nullptr;

  // The four range flags, index 1..4 (index 0 unused).
  uint8_t UtaRange[5] = {0, 1, 1, 1, 1};

  void BtnQUITClick();
  void FormCreate();
  void BtnSTARTClick();
  void BtnANSWERClick();
  void BtnSUCClick();
  void BtnFAILClick();
  void FinalCall();
  void InitStatus();
  void SetKaruta();
  void NextSession();
  void OpenNextCard();
  void DispKAMI();
  bool DispSHIMO();  // false when the display was cut short (window closed or card replaced)
  int isCOUNT();
  void BtnSETClick();
  void BtnOKClick();
  void TrackBar1Change();
  void BtnCLEARClick();
  void UtaBtnCheck();
  void SetSUMI();
  void BtnCANCELClick();
  void ImgICONClick();
  void FormClose();

  // Closes the window because the process is told to end (a signal, the end of the desktop
  // session): open message boxes are closed, and a failed save is reported on stderr only,
  // since nobody may be left to answer a box.
  void EndSession();

  // Saves as a close does, without any message box, unless the window has been closed already:
  // for a process that is ending without its window being closed.
  void SaveOnExit();

  // True once the window has been closed; every running handler then returns at once.
  bool IsClosed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls();
  void SetAccessibleTexts();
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
  // Empties the author line and both meaning lines with their hints.
  void ClearPoemLines();
  // Shows a verse at the set pace; false when cut short.
  bool PacedWalk(platform::TEdit* field, bool question, unsigned card);
  bool Overtaken(unsigned card) const { return closed_ || card != cardEpoch_; }

  std::vector<QWidget*> tabChain_;  // every control that can hold the focus, in tab order
  unsigned cardEpoch_ = 0;  // bumped whenever a new card or the end of a round takes the fields
  bool closed_ = false;
  bool endingSession_ = false;
  bool centred_ = false;
};

// The one window; set before its creation handler runs.
extern TStudyFrm* StudyFrm;

// Texts of the program's own that other parts and the tests share.
namespace texts {
QString StartPrompt();
QString Caption();
QString MakersNotice();
QString IconHint();
QString AboutText();
}  // namespace texts
