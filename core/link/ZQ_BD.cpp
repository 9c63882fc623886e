/*
 * Gives the base class load and save operations that do nothing.
 */
#include "link/ZQ_BD.h"

namespace mk {

void TZQBaseDevice::LoadPortSettings(IniStore&) {}
void TZQBaseDevice::SavePortSettings(IniStore&) {}

} // namespace mk
