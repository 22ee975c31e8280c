#pragma once
#include <QString>

// Turns a filter text of description and pattern pairs separated by "|" (a trailing "|" ends
// the list), as the language files hold them, into a file dialog's filter:
// "Файлы объявлений|*.dcl" gives "Файлы объявлений (*.dcl)". Several entries are joined by ";;".
QString DialogFilter(const QString& pairs);
