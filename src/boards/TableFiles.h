#pragma once
// The names of the two lists' files in the data folder; every other place joins these.
#include <QString>

namespace tablefiles {
inline QString boardsTable(const QString& folder) { return folder + QStringLiteral("adcaster.dbf"); }
inline QString boardsMemo(const QString& folder) { return folder + QStringLiteral("adcaster.dbt"); }
inline QString boardsIndex(const QString& folder) { return folder + QStringLiteral("adcaster.ntx"); }
inline QString reportTable(const QString& folder) { return folder + QStringLiteral("advertis.dbf"); }
inline QString reportIndex(const QString& folder) { return folder + QStringLiteral("advertis.ntx"); }
}  // namespace tablefiles
