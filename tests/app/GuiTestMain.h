#pragma once
#include <QStringList>

// Messages the program showed through its general error display during the test.
QStringList& shownErrors();
