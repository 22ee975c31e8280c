/*
 * Turns short text into the "enc1:" form and back. protect loads the key, or creates it if no key
 * file exists yet, then seals the UTF-8 bytes with a fresh random nonce written ahead of the box.
 * unprotect splits that same layout and opens it, but never creates a key. A value without the
 * prefix passes through unprotect unchanged. libsodium is started lazily, once, by sodiumReady
 * before any use.
 */
#include "Secret.h"

#include "core/AppError.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>
#include <sys/stat.h>

namespace {
const QString kPrefix = QStringLiteral("enc1:");

bool sodiumReady() {
    // The function-local static runs sodium_init once, and C++ makes that first call thread-safe;
    // a failed start stays failed for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

SecretBox::SecretBox(QString keyFile) : keyFile_(std::move(keyFile)) {}

QString SecretBox::defaultKeyFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/adcaster/secret.key");
}

bool SecretBox::isProtected(const QString& stored) { return stored.startsWith(kPrefix); }

bool SecretBox::loadKey(QByteArray& key, bool create) const {
    // Only a key of exactly crypto_secretbox_KEYBYTES bytes is accepted; a file of any other
    // length falls through, and the next line then refuses because the file exists.
    if (readWholeFile(keyFile_, key, 4096) && key.size() == crypto_secretbox_KEYBYTES) return true;
    if (!create || QFileInfo::exists(keyFile_)) return false;  // never replace a key: old values would be lost
    QDir().mkpath(QFileInfo(keyFile_).absolutePath());
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    // With umask 077 the file is created without group or other bits; the old mask is restored on
    // the throwing path too.
    const mode_t old = umask(077);
    try {
        writeFileSafely(keyFile_, key);
    } catch (...) {
        umask(old);
        throw;
    }
    umask(old);
    QFile::setPermissions(keyFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString SecretBox::protect(const QString& plain) const {
    if (!sodiumReady()) throw AppError(QStringLiteral("The protection library cannot be started"));
    QByteArray key;
    if (!loadKey(key, true)) throw AppError(QStringLiteral("The key file %1 cannot be read").arg(keyFile_));
    const QByteArray message = plain.toUtf8();
    // Layout: nonce, then MAC and cipher text. With libsodium's 24-byte nonce and 16-byte MAC, a
    // 5-byte password gives 45 bytes, or 60 base64 characters.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return kPrefix + QString::fromLatin1(out.toBase64());
}

bool SecretBox::unprotect(const QString& stored, QString& plain) const {
    if (!isProtected(stored)) {
        plain = stored;
        return true;
    }
    if (!sodiumReady()) return false;
    // On a base64 error the result is empty, so the size check below rejects it.
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The shortest valid box holds an empty message: just the nonce and the MAC.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return false;
    QByteArray key;
    if (!loadKey(key, false)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // Opening checks the MAC first, so a wrong key or altered bytes give a nonzero result and
    // leave plain untouched.
    const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                               nonce + crypto_secretbox_NONCEBYTES, cipherSize, nonce,
                                               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    sodium_memzero(key.data(), key.size());
    if (!ok) return false;
    plain = QString::fromUtf8(message);
    return true;
}
