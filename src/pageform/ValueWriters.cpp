/*
 * Turns one advertisement value into an action on the page. SetControlValue picks the writer by
 * the control's type, and each writer reports true when the page walk changed at least one
 * control. The writers turn an AppError from the page into false, while ClickSubmit lets it
 * through.
 */
#include "ValueWriters.h"

#include "OptionMatch.h"
#include "core/AppError.h"
#include "core/SafeFile.h"
#include "core/TextOps.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The byte limit handed to readWholeFile: 64 × 1024 × 1024 = 67,108,864.
constexpr qint64 kMaxUpload = 64 * 1024 * 1024;

bool giveFile(Page& page, const QString& name, const QString& path) {
    const QString file = text::Trim(path);
    const QFileInfo info(file);
    // Needs a non-blank name and a trimmed path naming a readable regular file. A directory or a
    // missing path gives false without any page call.
    if (text::IsBlank(name) || file.isEmpty() || !info.isFile() || !info.isReadable()) return false;
    QByteArray bytes;
    if (!readWholeFile(file, bytes, kMaxUpload)) return false;
    // QMimeDatabase judges the type from the file's name and contents, and it is passed along with
    // the bytes.
    const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
    return page.SetFileByName(text::Trim(name), info.fileName(), bytes, mime).done > 0;
}

}  // namespace

bool WriteValueByName(Page& page, const QString& name, const QString& value) {
    if (text::IsBlank(name) || text::IsBlank(value)) return false;  // an empty text is never written
    try {
        return page.WriteValueByName(text::Trim(name), text::Trim(value)).done > 0;
    } catch (const AppError&) {
        return false;
    }
}

bool CheckRadioByValue(Page& page, const QString& name, const QString& value, const Notify& notify) {
    try {
        const PageWalk walk = page.CheckRadioByValue(name, value);  // name and value as they stand
        // forms == 0 means the page has no form at all, and the user is told so. A form without a
        // matching radio gives false silently.
        if (walk.forms == 0) {
            if (notify) notify(QStringLiteral("<FORM> is not here"));
            return false;
        }
        return walk.done > 0;
    } catch (const AppError&) {
        return false;
    }
}

bool SetControlValue(Page& page, const QString& name, const QString& type, const QString& innerHTML,
                     const QString& value, const Notify& notify) {
    const QString kind = text::UpperLatin(type);
    static const QStringList textLike = {"TEXT", "TEXTAREA", "PASSWORD", "SUBMIT", "EMAIL", "TEL", "URL", "SEARCH", "NUMBER"};
    if (textLike.contains(kind)) return WriteValueByName(page, name, value);
    if (kind == QLatin1StringView("FILE")) {
        try {
            return giveFile(page, name, value);
        } catch (const AppError&) {
            return false;
        }
    }
    // For a drop-down, OptionValueFor first maps the advertisement's text to an option value using
    // the control's markup, and that value is then written like a text.
    if (kind == QLatin1StringView("SELECT-ONE")) return WriteValueByName(page, name, OptionValueFor(innerHTML, value));
    if (kind == QLatin1StringView("RADIO")) return CheckRadioByValue(page, name, value, notify);
    // Any other type, for example CHECKBOX or HIDDEN, is not written and counts as false.
    return false;
}

bool ClickSubmit(Page& page, const QString& submitName) {
    // A blank submit name means no click is wanted, and it is reported as true, the same as when
    // nothing was pressed.
    if (text::IsBlank(submitName)) return true;
    const PageWalk walk = page.ClickSubmit(submitName);
    // The result is inverted: false only when a form exists and at least one control was clicked.
    return walk.forms == 0 || walk.done == 0;
}
