#pragma once
// "Show fields": the loaded page once more, from the local disk, with every form control
// labelled by its name. The controls are listed in one call to the page, the page source is
// rewritten by the annotators control by control in document order, saved as the annotated
// file and opened with a plain navigation; the ordinary refresh after the download then shows
// its source and fields.
#include "BrowserCommands.h"

#include <functional>

class AnnotatedPage {
public:
    AnnotatedPage(BrowserCommands& commands, QString filePath);

    // Progress over the forms (0 .. forms - 1), and the pending window messages let run once per form.
    std::function<void(int maximum)> showGauge;
    std::function<void(int position)> gaugePosition;
    std::function<void()> hideGauge;
    std::function<void()> letMessagesRun;

    const QString& filePath() const { return filePath_; }

    // A page without a form: nothing. A control that cannot be read ends the command silently
    // with the source annotated so far, nothing saved and no navigation. A file that cannot be
    // written raises AppError.
    void ActionFormExecute();

    // The text as the file holds it: every line ended by CR LF, UTF-8 with a byte-order mark.
    static QByteArray FileBytes(const QString& source);

private:
    BrowserCommands& commands_;
    QString filePath_;
};
