// The window's method that fills the built-in tables.
#include "app/StudyFrm.h"
#include "data/Karuta.h"
#include "data/Kimariji.h"

void TStudyFrm::SetKaruta() {
  FillKarutaTable();
  BuildRoundLabels();
  kimariji::PoemTable();  // the 決まり字 of every verse, worked out from the table once, now
}
