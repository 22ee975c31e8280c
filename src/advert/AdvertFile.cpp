/*
 * Reads and writes the advertisement's INI file, one key per AdFields entry under DECLARE. Memo
 * line breaks become single characters, and the password is stored in its protected form.
 */
#include "AdvertFile.h"

#include "core/IniFile.h"
#include "platform/Secret.h"

namespace {
const QString kSection = QStringLiteral("DECLARE");
}  // namespace

// Each LF becomes character 11 and each CR character 12, one for one, so "a\r\nb" keeps its length
// of four and DecodeLineBreaks undoes it exactly.
QString EncodeLineBreaks(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == u'\n') c = QChar(11);
        else if (c == u'\r') c = QChar(12);
    }
    return out;
}

QString DecodeLineBreaks(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == QChar(11)) c = u'\n';
        else if (c == QChar(12)) c = u'\r';
    }
    return out;
}

LoadedAdvertisement ReadAdvertisementFile(const QString& path, const SecretBox& box) {
    const IniFile ini(path);
    LoadedAdvertisement ad;
    for (const AdField& f : AdFields()) {
        QString value = ini.readString(kSection, QLatin1StringView(f.key), QString());
        if (f.kind == AdKind::Memo) value = DecodeLineBreaks(value);
        // The stored form is kept even when it opens, so the editor can write it back unchanged.
        if (f.kind == AdKind::Password) {
            ad.storedPassword = value;
            QString plain;
            if (box.unprotect(value, plain)) {
                value = plain;
            } else {
                value.clear();
                ad.passwordUnreadable = true;
            }
        }
        ad.values << value;
    }
    return ad;
}

void WriteAdvertisementFile(const QString& path, const AdValues& values, const SecretBox& box,
                            const QString& keepStoredPassword) {
    QList<IniFile::Write> writes;
    const auto fields = AdFields();
    // values.value(i) gives an empty text for any field past the end of a short list.
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        const AdField& f = fields[i];
        QString value = values.value(i);
        if (f.kind == AdKind::Memo) value = EncodeLineBreaks(value);
        if (f.kind == AdKind::Password) {
            // A non-empty kept form takes the place of the typed value; an empty password with
            // nothing kept is written empty.
            if (!keepStoredPassword.isEmpty()) value = keepStoredPassword;
            else if (!value.isEmpty()) value = box.protect(value);
        }
        writes.append({kSection, QLatin1StringView(f.key), value});
    }
    IniFile::writeKeys(path, writes);
}
