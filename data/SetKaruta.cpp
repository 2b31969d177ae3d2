// The window's method that fills the built-in tables.
#include "app/StudyFrm.h"
#include "data/Karuta.h"

void TStudyFrm::SetKaruta() {
  FillKarutaTable();
  BuildRoundLabels();
}
