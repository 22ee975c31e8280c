#pragma once
#include <QString>

// The page source as the Source tab shows it: every line end made CR LF (a line feed followed
// by a tab loses the tab; a carriage return already before a line feed is not doubled), and
// empty for markup that begins with the characters of a UTF-16 byte-order mark and a "<".
QString PageSourceLines(const QString& markup);
