// libFuzzer target for the table and memo readers: the input is split into a ".dbf" and a
// ".dbt" file; opening and reading every value must end in an error message or succeed,
// never crash.
#include "boards/dbf/DbfTable.h"
#include "core/AppError.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const QString folder = QDir::tempPath() + QStringLiteral("/adcaster-fuzz-%1").arg(getpid());
    QDir().mkpath(folder);
    const size_t dbfSize = std::min<size_t>(size - 3, (size_t(data[0]) << 8) | data[1]);
    const QString dbf = folder + QStringLiteral("/f.dbf");
    for (const auto& [path, from, length] : {std::tuple{dbf, size_t(3), dbfSize},
                                             std::tuple{DbfTable::memoPathFor(dbf), 3 + dbfSize, size - 3 - dbfSize}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + from), qint64(length));
    }
    DbfTable table;
    table.FileName = dbf;
    table.Password = data[2] & 1 ? QStringLiteral("secret") : QString();
    try {
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            for (int i = 0; i < table.FieldCount(); ++i) {
                try {
                    table.DisplayText(i);
                } catch (const AppError&) {
                }
            }
        for (int i = 0; i < table.FieldCount(); ++i) {
            try {
                table.AddIndex(QString(), i, data[2] & 2);
            } catch (const AppError&) {
            }
        }
    } catch (const AppError&) {
    }
    return 0;
}
