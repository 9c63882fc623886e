// The parameter list for the device catalog in force (kept apart so that the list itself
// links without the device catalog).
#include "catalog/MeasPars.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

namespace mk {

void TMeasParList::BuildParameterList() { BuildParameterList(Capabilities(), EnglishVersion); }

} // namespace mk
