#pragma once
// The advertisement editor: one labelled control per field, showing and editing an
// Advertisement. Every edit reaches the advertisement as it is typed, so what the fill and the
// posting run read is what the user sees, saved or not.
#include "AdFields.h"
#include "Advertisement.h"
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

    Advertisement& advertisement() { return ad_; }
    const AdValues& values() const { return ad_.values(); }
    QString value(const QString& control) const { return ad_.value(control); }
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
    QString controlText(int field) const;
    void setControlText(int field, const QString& text);
    void showValue(int field);       // advertisement -> control
    void controlEdited(int field);   // control -> advertisement

    Advertisement ad_;
    bool showing_ = false;
    bool editing_ = false;
    QList<QWidget*> controls_;
    PickListPaths pickPaths_;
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
