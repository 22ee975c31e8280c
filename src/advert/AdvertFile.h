#pragma once
// The advertisement file (".dcl"): an INI file with the section "DECLARE", one key per field.
// Multi-line texts are kept on one line by turning LF into byte 11 and CR into byte 12; the
// password is kept protected (see SecretBox).
#include "AdFields.h"

class SecretBox;

QString EncodeLineBreaks(const QString& text);
QString DecodeLineBreaks(const QString& text);

struct LoadedAdvertisement {
    AdValues values;
    // The password as stored in the file. When it is protected and cannot be opened, the
    // password value is empty and `passwordUnreadable` is set; the stored form is then written
    // back unchanged by a save that has no new password, so it is never destroyed.
    QString storedPassword;
    bool passwordUnreadable = false;
};

// A missing or unreadable file, or one without the section, loads as an empty advertisement.
LoadedAdvertisement ReadAdvertisementFile(const QString& path, const SecretBox& box);

// Writes every field in one safe write; other sections and keys of the file stay.
// `keepStoredPassword`: write this stored form of the password instead of protecting the value
// (the password is unchanged since it was loaded). Throws AppError on a refused write.
void WriteAdvertisementFile(const QString& path, const AdValues& values, const SecretBox& box,
                            const QString& keepStoredPassword = {});
