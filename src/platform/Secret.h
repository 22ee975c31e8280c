#pragma once
// Protects short secrets (a password kept in a file) with a key that only this user can read:
// libsodium's secretbox with a random 32-byte key in a key file of mode 0600, created on
// first use. The protected form is text: "enc1:" followed by base64 of nonce and box.
#include <QString>

class SecretBox {
public:
    // The key file; by default $XDG_CONFIG_HOME/adcaster/secret.key.
    explicit SecretBox(QString keyFile = defaultKeyFile());
    static QString defaultKeyFile();

    static bool isProtected(const QString& stored);
    // Throws AppError when the key file cannot be made or read.
    QString protect(const QString& plain) const;
    // False when the value is protected but cannot be opened (another user's key, damage).
    bool unprotect(const QString& stored, QString& plain) const;

private:
    bool loadKey(QByteArray& key, bool create) const;
    QString keyFile_;
};
