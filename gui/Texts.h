#pragma once
// Window texts in the interface language, from the core's (Russian, English) pairs.
#include "util/Lang.h"

#include <QString>

#include <string>

namespace mk::gui {

// A pair's text of the current language (the other one when it is empty).
inline QString Q(const BiText& t) { return QString::fromUtf8(std::string(t.get(EnglishVersion))); }

// One of two literal texts by the current language.
inline QString T(const char* ru, const char* en) { return QString::fromUtf8(EnglishVersion ? en : ru); }

} // namespace mk::gui
