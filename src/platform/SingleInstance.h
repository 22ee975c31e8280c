#pragma once
// One running copy per user: a lock file in the user's runtime folder, plus a local server
// so that a second start can ask the first copy to bring its window forward.
#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name = QStringLiteral("adcaster_proga"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the only copy; it then holds the lock until destroyed.
    bool acquire();
    // From a second copy: asks the running copy to show itself. Best effort.
    void askRunningCopyToShow() const;

signals:
    void showRequested();

private:
    QString lockPath_;
    QString serverPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};
