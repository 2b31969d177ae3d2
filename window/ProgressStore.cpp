// The window's methods of the progress store; the rules themselves are in drill/Progress.cpp.
#include "app/StudyFrm.h"
#include "drill/Progress.h"

void TStudyFrm::SetSUMI() { progress::SetRanges(State); }

int TStudyFrm::isCOUNT() { return progress::CountAsked(State); }

void TStudyFrm::InitStatus() { progress::ClearResults(State); }
