/*
 * Holds the one definition of the language flag; it starts as Russian.
 */
#include "util/Lang.h"

namespace mk {
bool EnglishVersion = false;
}
