// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls: places, sizes, texts, hints, fonts, initial states and tab order.
#include <QPalette>
#include <algorithm>

#include "platform/Fonts.h"
#include "window/Icon.h"
#include "window/StudyFrm.h"

using namespace platform;

namespace {

// The family names are spelled with full-width letters, as Windows names these fonts in Japanese;
// a half-width spelling would be a different string to look up.
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");
const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");

// Every control carries its name from the layout table, so that it can be found by name.
template <typename T>
T* Place(T* w, const char* name, int left, int top, int width, int height, const QString& hint = QString()) {
  // The name is more than a label: CreateFlagBoxes finds a sibling by it and CreateControls finds
  // a place in the tab order by it, so it must match the names in the flag rows letter for letter.
  w->setObjectName(QLatin1String(name));
  w->setGeometry(left, top, width, height);
  // An empty hint leaves the tool tip unset, as for BtnSTART and BtnANSWER.
  if (!hint.isEmpty()) w->setToolTip(hint);
  return w;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h,
                  const QString& hint = QString()) {
  auto* label = Place(new TLabel(caption, parent), name, l, t, w, h, hint);
  label->GrowToText();
  return label;
}

TEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h,
                const QString& hint = QString()) {
  auto* e = Place(new TEdit(parent), name, l, t, w, h, hint);
  e->setText(text);
  return e;
}

// A button made with tabStop false still gets a place in tabChain_, so its position is settled
// even while it is no stop.
TButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h,
                    const QString& hint, bool tabStop) {
  auto* b = Place(new TButton(caption, parent), name, l, t, w, h, hint);
  SetTabStop(b, tabStop);
  return b;
}

// Each box made here starts checked, the flag boxes included; a row has no say in the initial
// state.
TCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h,
                     const QString& hint) {
  auto* c = Place(new TCheckBox(caption, parent), name, l, t, w, h, hint);
  c->setChecked(true);
  return c;
}

}  // namespace

// Makes one box per row of FlagControls(). PnlConfig must exist, and so must the sibling a row
// names in createdBefore: if the lookup finds nothing, the box stays on top of the controls made
// before it. Only direct children of PnlConfig are searched, so a box inside PnlDivision cannot be
// named.
void TStudyFrm::CreateFlagBoxes() {
  for (const FlagControl& row : FlagControls()) {
    TCheckBox* box = MakeCheck(PnlConfig, row.name, QString::fromUtf8(row.caption), row.left, row.top, row.width,
                               row.height, QString::fromUtf8(row.hint));
    // Where the layout's order puts it among its siblings: the later of two overlapping
    // controls lies above the earlier.
    if (auto* before = PnlConfig->findChild<QWidget*>(QLatin1String(row.createdBefore), Qt::FindDirectChildrenOnly))
      box->stackUnder(before);
    // A row without a member pointer has its box reachable through flagBoxes_ only.
    if (row.member) this->*row.member = box;
    // Pushed on every pass, so flagBoxes_[i] belongs to FlagControls()[i]; the tab order below
    // relies on that match.
    flagBoxes_.push_back(box);
  }
}

// The version stands here and again in LblPgTitle's caption, so the two have to change together.
QString texts::Caption() { return QStringLiteral("ピヴラ   version 1.2"); }

// The order of the steps matters. A panel comes before its children, later siblings lie above
// earlier ones, the flag boxes follow the controls their rows name, and the tab chain and
// accessible texts come last because they need every control to exist.
void TStudyFrm::CreateControls() {
  setObjectName(QStringLiteral("StudyFrm"));
  setWindowTitle(texts::Caption());
  QIcon icon;
  // ProgramIcon repeats pixels without smoothing: 64, 128 and 256 are whole multiples of 32 and
  // stay even, while at 48 (one and a half times) some pixels are doubled and others not.
  for (int size : {32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(ProgramIcon(size)));
  setWindowIcon(icon);
  // Children inherit this font unless they set their own, as the counters, verses, poet's name and
  // larger buttons do below.
  setFont(MakeFont(kGothic, 12));
  const QFont counterFont = MakeFont(kGothic, 15);
  const QFont buttonFont = MakeFont(kGothic, 13);
  const QFont verseFont = MakeFont(kMincho, 21);
  const QFont poetFont = MakeFont(kPMincho, 13);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);  // the system's button face
  resize(551, 405);

  Label2 = MakeLabel(this, "Label2", QStringLiteral("出題"), 256, 7, 30, 15);
  Label2->setFont(counterFont);
  Label3 = MakeLabel(this, "Label3", QStringLiteral("正解"), 368, 7, 30, 15);
  Label3->setFont(counterFont);
  LblYOMIBITO = MakeLabel(this, "LblYOMIBITO", QString(), 16, 177, 4, 13);
  LblYOMIBITO->setFont(poetFont);
  {
    // palette() is read-only, so a copy is changed and set back. Only the text colour is
    // overridden; the other roles still follow the parent.
    QPalette p = LblYOMIBITO->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    LblYOMIBITO->setPalette(p);
  }
  ImgICON = Place(new TImage(this), "ImgICON", 510, 5, 32, 32, texts::IconHint());
  ImgICON->setPixmap(QPixmap::fromImage(ProgramIcon()));
  LblPgTitle =
      MakeLabel(this, "LblPgTitle", QStringLiteral("ピヴラ   Pivra120   ver.1.2    (2006/08/01)"), 126, 18, 260, 12);
  // An explicit hide keeps the label out of sight when the window is shown; it appears only once
  // it is shown itself.
  LblPgTitle->hide();
  LblCopyright = MakeLabel(this, "LblCopyright", texts::MakersNotice(), 160, 46, 206, 12);
  LblCopyright->hide();
  LblYomijun = MakeLabel(this, "LblYomijun", QString(), 488, 60, 4, 12);
  LblOnInit = MakeLabel(this, "LblOnInit", QStringLiteral("初期化中．．．．"), 226, 120, 80, 12);
  LblOnInit->hide();
  EdtKAMI = MakeEdit(this, "EdtKAMI", QString(), 8, 50, 473, 29);
  EdtKAMI->setFont(verseFont);
  EdtSHIMO = MakeEdit(this, "EdtSHIMO", QString(), 8, 90, 473, 29);
  EdtSHIMO->setFont(verseFont);
  BtnQUIT = MakeButton(this, "BtnQUIT", QStringLiteral("終了"), 455, 213, 89, 25, QStringLiteral("終了します"), false);
  BtnQUIT->setFont(buttonFont);
  BtnSTART = MakeButton(this, "BtnSTART", QStringLiteral("開始"), 16, 4, 97, 33, QString(), true);
  BtnSTART->setFont(buttonFont);
  BtnANSWER = MakeButton(this, "BtnANSWER", QString(), 30, 207, 108, 32, QString(), true);
  BtnANSWER->setFont(buttonFont);
  // BtnANSWER, BtnSUC and BtnFAIL start disabled, which leaves BtnSTART as the way into a round.
  BtnANSWER->setEnabled(false);
  EdtCOUNT = MakeEdit(this, "EdtCOUNT", QString(), 296, 4, 49, 23);
  EdtCOUNT->setFont(counterFont);
  BtnSUC = MakeButton(this, "BtnSUC", QStringLiteral("正  解 "), 174, 207, 108, 32,
                      QStringLiteral("当たっていたらこのボタンを押します"), true);
  BtnSUC->setFont(buttonFont);
  BtnSUC->setEnabled(false);
  EdtSUC = MakeEdit(this, "EdtSUC", QStringLiteral("0"), 408, 4, 49, 23);
  EdtSUC->setFont(counterFont);
  BtnFAIL = MakeButton(this, "BtnFAIL", QStringLiteral("はずれ"), 318, 207, 108, 32,
                       QStringLiteral("はずれていたらこのボタンを押します"), true);
  BtnFAIL->setFont(buttonFont);
  BtnFAIL->setEnabled(false);
  EdtROUND = MakeEdit(this, "EdtROUND", QString(), 136, 4, 91, 23);
  EdtROUND->setFont(counterFont);
  BtnSET = MakeButton(this, "BtnSET", QStringLiteral("設定"), 455, 181, 89, 25,
                      QStringLiteral("いろいろな設定をします"), false);
  BtnSET->setFont(buttonFont);
  // Places inside a panel count from the panel's corner: Label1 at 273, 13 stands at 278, 261 in
  // the window.
  PnlConfig = Place(new TPanel(this), "PnlConfig", 5, 248, 540, 140);
  Pnlimi = Place(new TPanel(this), "Pnlimi", 8, 131, 537, 40);
  {
    QPalette p = Pnlimi->palette();
    p.setColor(QPalette::Window, Qt::white);
    Pnlimi->setPalette(p);
    // Its own role: it would otherwise take the window's button face, and so would its lines.
    Pnlimi->setBackgroundRole(QPalette::Window);
  }

  // The settings panel.
  Label1 = MakeLabel(PnlConfig, "Label1", QStringLiteral("ミリ秒"), 273, 13, 29, 12,
                     QStringLiteral("ひと文字ずつ表示する間隔です"));
  Label4 = MakeLabel(PnlConfig, "Label4", QStringLiteral("詠む速さ"), 16, 12, 45, 12,
                     QStringLiteral("文字を表示するスピードを調節します"));
  TrackBar1 = Place(new TTrackBar(0, kMaxInterval, PnlConfig), "TrackBar1", 68, 8, 150, 22,
                    QStringLiteral("文字を表示するスピードを調節します。つまみを左右に動かしてください"));
  TrackBar1->SetSelection(100, 250);
  TrackBar1->setValue(150);  // the layout's position; the creation handler moves it
  // The text repeats the track bar's starting 150, so that both show the same interval from the
  // start.
  EdtINTERVAL = MakeEdit(PnlConfig, "EdtINTERVAL", QStringLiteral("150"), 226, 9, 39, 21,
                         QStringLiteral("ひと文字ずつ表示する間隔です"));
  EdtINTERVAL->setFont(buttonFont);
  PnlDivision = Place(new TPanel(PnlConfig), "PnlDivision", 334, 10, 95, 87);
  CbUta1 = MakeCheck(PnlDivision, "CbUta1", QStringLiteral("1-25首"), 8, 6, 80, 14,
                     QStringLiteral("1首から25首だけを出題します"));
  CbUta2 = MakeCheck(PnlDivision, "CbUta2", QStringLiteral("26-50首"), 8, 26, 80, 14,
                     QStringLiteral("26首から50首だけを出題します"));
  CbUta3 = MakeCheck(PnlDivision, "CbUta3", QStringLiteral("51-75首"), 8, 46, 80, 14,
                     QStringLiteral("51首から75首だけを出題します"));
  CbUta4 = MakeCheck(PnlDivision, "CbUta4", QStringLiteral("76-100首"), 8, 66, 80, 14,
                     QStringLiteral("76首から100首だけを出題します"));
  BtnCLEAR = MakeButton(PnlConfig, "BtnCLEAR", QStringLiteral("初期化する"), 30, 53, 90, 26,
                        QStringLiteral("全ての設定を一番最初の状態に戻します。（注意：キャンセル不可です）"), false);
  BtnOK =
      MakeButton(PnlConfig, "BtnOK", QStringLiteral("OK"), 450, 38, 75, 26, QStringLiteral("設定を保存します"), false);
  BtnCANCEL = MakeButton(PnlConfig, "BtnCANCEL", QStringLiteral("Cancel"), 450, 76, 75, 26,
                         QStringLiteral("設定を保存しません"), false);
  // The frame is a sibling of the radio buttons, not their parent. It is made first so that they
  // lie above it, and their places count from PnlConfig.
  RadioGroup1 = Place(new TGroupFrame(PnlConfig), "RadioGroup1", 60, 102, 370, 33);
  RadioButton1 = Place(new TRadioButton(QStringLiteral("上の句から読む"), PnlConfig), "RadioButton1", 75, 112, 118, 17,
                       QStringLiteral("通常の詠み方（上の句から下の句を当てます）"));
  RadioButton1->setChecked(true);
  RadioButton2 = Place(new TRadioButton(QStringLiteral("下の句から読む（逆順）"), PnlConfig), "RadioButton2", 238, 112,
                       160, 17, QStringLiteral("逆の詠み方（下の句から上の句を当てます）"));
  // Needs the panel's other controls to be there already, and must run before flagBoxes_ is read
  // for the tab order.
  CreateFlagBoxes();

  // The meaning panel.
  LblImi = MakeLabel(Pnlimi, "LblImi", QString(), 6, 6, 4, 12);
  Lblimi2 = MakeLabel(Pnlimi, "Lblimi2", QString(), 6, 22, 4, 12);

  // Labels and the image are painted by their parent, beneath every windowed control.
  const std::array<QWidget*, 10> painted{Label1,  Label4,     Label2,       Label3,     LblYOMIBITO,
                                         ImgICON, LblPgTitle, LblCopyright, LblYomijun, LblOnInit};
  // Each lower() puts a control beneath all its siblings, so going backwards leaves the array's
  // order from bottom to top: LblOnInit is lowered first and ends highest of the window's labels,
  // Label2 lowest. Label1 and Label4 move only within PnlConfig.
  for (auto it = painted.rbegin(); it != painted.rend(); ++it) (*it)->lower();

  // Tab order, depth first through the panels.
  tabChain_ = {BtnSTART, BtnANSWER, BtnSUC, BtnFAIL,   EdtSHIMO,     EdtKAMI,     BtnQUIT, EdtCOUNT,
               EdtSUC,   EdtROUND,  BtnSET, TrackBar1, EdtINTERVAL,  CbUta1,      CbUta2,  CbUta3,
               CbUta4,   BtnCLEAR,  BtnOK,  BtnCANCEL, RadioButton1, RadioButton2};
  // Each flag's box goes in front of the control its row names.
  for (size_t i = 0; i < flagBoxes_.size(); ++i) {
    // The search sees boxes inserted by earlier passes, so a row may name an earlier flag's box. A
    // name not found gives end(), and the box goes last.
    const QLatin1String before(FlagControls()[i].tabBefore);
    auto at = std::find_if(tabChain_.begin(), tabChain_.end(), [&](QWidget* w) { return w->objectName() == before; });
    // Rows naming the same control keep their order: A and then B, both before X, give A, B, X.
    tabChain_.insert(at, flagBoxes_[i]);
  }
  // The pairs must be linked from front to back: setTabOrder moves its second control to just
  // after the first, so a later pair would otherwise undo an earlier one.
  for (size_t i = 1; i < tabChain_.size(); ++i) QWidget::setTabOrder(tabChain_[i - 1], tabChain_[i]);
  // Comes last, as it uses the controls through their members and would meet unset pointers any
  // earlier.
  SetAccessibleTexts();
}
