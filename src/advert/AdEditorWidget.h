#pragma once
// The advertisement editor: one labelled control per field. The controls are the record:
// values() reads their current texts, so nothing else can disagree with what the user sees.
#include "AdFields.h"
#include "PickList.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QComboBox;
class SecretBox;

class AdEditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit AdEditorWidget(QWidget* parent = nullptr);

    // Hooks the window sets: a message box, a file chooser (returns the chosen path or an
    // empty text), and the interface texts.
    std::function<void(const QString& text)> showMessage;
    std::function<QString(const QString& filter)> chooseFile;
    std::function<QString(const QString& section, const QString& key)> uiText;

    AdValues values() const;
    QString value(const QString& control) const;
    void setValues(const AdValues& values);

    // Loads a file into the controls. Returns a message for the status bar when the stored
    // password cannot be opened (the box then stays empty), else an empty text.
    QString LoadAdvertisement(const QString& path, const SecretBox& box);
    void SaveAdvertisement(const QString& path, const SecretBox& box);
    // Empties every field but the four reserve fields.
    void ActionNewExecute();

    void LoadPickLists(const PickListPaths& paths);
    void AddToPickList(int list);       // 0 category, 1 type, 2 system, 3 interface
    void DeleteFromPickList(int list);
    void ChooseFileFor(const QString& control);

private:
    QWidget* control(int field) const;
    QComboBox* pickBox(int list) const;
    QString pickFile(int list) const;
    void setValue(int field, const QString& text);

    QList<QWidget*> controls_;
    PickListPaths pickPaths_;
    // Memo texts that the box cannot show as they are (a lone CR or LF), as set and as shown;
    // the set text stands for the field while the box still shows the same.
    struct KeptMemo {
        QString loaded, shown;
    };
    QHash<int, KeptMemo> keptMemos_;
    // The password as stored in the loaded file, written back while the password is unchanged.
    QString keepStoredPassword_;
};

// Scrolls the scroll box that holds the editor by a fixed number of pixels a wheel notch, for
// the wheel events that reach its viewport (those no box inside took). Smooth wheels and
// touchpads send parts of a notch; they are added up until they make whole notches.
class NotchScroll : public QObject {
public:
    NotchScroll(QAbstractScrollArea* box, int pixelsPerNotch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* box_;
    int pixelsPerNotch_;
    int partial_ = 0;  // eighths of a degree not yet scrolled
};
