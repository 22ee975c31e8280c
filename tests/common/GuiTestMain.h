#pragma once
#include "app/TMainForm.h"

#include <QStringList>

// Messages the program showed through its general error display during the test.
QStringList& shownErrors();

// Start options of a main window that keeps all its files (settings, key file) in `folder`.
StartOptions TestStartOptions(const QString& folder);
