#pragma once

#include <QStringList>

// The installed CJK faces to ask for, best first: the system's own faces come first where they are
// always present, so that the font database stops at the first look-up.
namespace FontFamilies {

QStringList screen(); // one sans family for everything on screen
QStringList song();   // serif for print
QStringList kai();    // brush script for print

} // namespace FontFamilies
