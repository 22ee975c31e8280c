#pragma once
// A page that records what is written into it; each name stands for one control unless told.
#include "core/AppError.h"
#include "pageform/Page.h"

#include <QMap>
#include <QPair>

class FakePage : public Page {
public:
    QList<QPair<QString, QString>> writes;  // control name, text
    QStringList clicks;
    QMap<QString, int> controls;  // how many controls a name has (default 1)
    int forms = 1;
    PointElement element{4, QStringLiteral("INPUT"), QStringLiteral("text")};  // what every point shows
    QList<QPair<QPointF, QString>> pointWrites;

    int FormCount() override { return forms; }
    FormControls Controls() override { return {}; }
    ControlNames names;  // what FormControlNames gives
    bool namesFail = false;
    ControlNames FormControlNames() override {
        if (namesFail) throw AppError(QStringLiteral("The browser raised an error: no answer from the page"));
        return names;
    }
    ControlDescriptions described;  // what DescribeControls answers
    ControlDescriptions DescribeControls() override { return described; }
    QString MarkupText() override { return {}; }
    int ReadyState() override { return 4; }
    PointElement ElementAt(QPointF) override { return element; }
    void SetValueAt(QPointF point, const QString& value) override { pointWrites.append({point, value}); }
    void SetBodyBorderStyle(const QString&) override {}
    void SetBodyBorderColor(const QString&) override {}
    PageWalk WriteValueByName(const QString& name, const QString& value) override {
        writes.append({name, value});
        return {forms, controls.value(name, 1), {}};
    }
    PageWalk CheckRadioByValue(const QString& name, const QString& value) override { return WriteValueByName(name, value); }
    PageWalk SetFileByName(const QString& name, const QString& fileName, const QByteArray&, const QString&) override {
        return WriteValueByName(name, fileName);
    }
    PageWalk ClickSubmit(const QString& submitName) override {
        clicks << submitName;
        return {forms, controls.value(submitName, 0), {}};
    }
};
