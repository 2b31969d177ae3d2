// The two views, the reading-order texts, and the window's own handlers (about, quit).
#include "app/StudyFrm.h"
#include "platform/Dialogs.h"
#include "settings/Settings.h"

// Connects the window's buttons, slider and icon to their handlers and switches from the settings
// panel back to the drill. Cancelling hides the panel and ends in ShowDrillView, which reads
// DispImi and DispSakusha, while the reading-order texts follow Yomijun alone. BindEvents needs
// the controls to exist, since connecting a null sender does nothing.
void TStudyFrm::BindEvents() {
  // With this as context, Qt drops the connections when the window is destroyed. Calling
  // BindEvents twice would run each handler twice per click.
  connect(BtnSTART, &QPushButton::clicked, this, [this] { BtnSTARTClick(); });
  connect(BtnANSWER, &QPushButton::clicked, this, [this] { BtnANSWERClick(); });
  connect(BtnSUC, &QPushButton::clicked, this, [this] { BtnSUCClick(); });
  connect(BtnFAIL, &QPushButton::clicked, this, [this] { BtnFAILClick(); });
  connect(BtnSET, &QPushButton::clicked, this, [this] { BtnSETClick(); });
  connect(BtnQUIT, &QPushButton::clicked, this, [this] { BtnQUITClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCANCEL, &QPushButton::clicked, this, [this] { BtnCANCELClick(); });
  connect(BtnCLEAR, &QPushButton::clicked, this, [this] { BtnCLEARClick(); });
  connect(TrackBar1, &platform::TTrackBar::Changed, this, [this] { TrackBar1Change(); });
  connect(ImgICON, &platform::TImage::Clicked, this, [this] { ImgICONClick(); });
}

void TStudyFrm::ShowDrillView() {
  // The casts give the braced list one element type, without which the loop would not compile.
  for (QWidget* w : {static_cast<QWidget*>(BtnSTART), static_cast<QWidget*>(EdtROUND),
                     static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(EdtCOUNT), static_cast<QWidget*>(EdtSUC),
                     static_cast<QWidget*>(EdtKAMI), static_cast<QWidget*>(EdtSHIMO)})
    w->show();
  // Any value but 1 leaves these two as they are rather than hiding them.
  if (DispImi == 1) Pnlimi->show();
  if (DispSakusha == 1) LblYOMIBITO->show();
  for (QWidget* w : {static_cast<QWidget*>(BtnANSWER), static_cast<QWidget*>(BtnSUC),
                     static_cast<QWidget*>(BtnFAIL), static_cast<QWidget*>(BtnSET),
                     static_cast<QWidget*>(BtnQUIT), static_cast<QWidget*>(LblYomijun)})
    w->show();
  // FormCreate fixes the client height at 245, so y = 248 puts the panel 3 pixels below the
  // visible area.
  PnlConfig->move(PnlConfig->x(), 248);
}

void TStudyFrm::BtnCANCELClick() {
  PnlConfig->hide();
  LblPgTitle->hide();
  LblCopyright->hide();
  ShowDrillView();
}

// Must run again whenever Yomijun changes; any value but 1 counts as the second order.
void TStudyFrm::SetReadingOrderTexts() {
  if (Yomijun == 1) {
    BtnANSWER->setText(QStringLiteral("下の句"));
    BtnANSWER->setToolTip(QStringLiteral("下の句を表示します。"));
    BtnSTART->setToolTip(
        QStringLiteral("このボタンを押して始めます。下の句が分かったら、すぐエンターキーを押して下さい。"));
    LblYomijun->SetCaption(QString());
  } else {
    BtnANSWER->setText(QStringLiteral("上の句"));
    BtnANSWER->setToolTip(QStringLiteral("上の句を表示します。"));
    BtnSTART->setToolTip(
        QStringLiteral("このボタンを押して始めます。上の句が分かったら、すぐエンターキーを押して下さい。"));
    LblYomijun->SetCaption(QStringLiteral("下の句"));
  }
}

void TStudyFrm::ImgICONClick() { Say(texts::AboutText()); }

// Leaves endingSession_ untouched, unlike EndSession, so FormClose can still report a failed save
// in a box.
void TStudyFrm::BtnQUITClick() { close(); }
