/*
 * Reads and writes a dBase table file and its memo file. One cursor runs over a visible order,
 * which is a vector of record numbers. Open maps the records already stored. Records appended
 * later are written to the file and kept in memory. Edits go through a one-record buffer that Post
 * writes back; when the header flags it, records and memos are encrypted with a key stream derived
 * from the password, the salt and the record or block number. A filter on one field and an index
 * on one field decide which numbers the order holds and how they are sorted. Changes reach the
 * onChanged callback and cursor moves reach onMoved. Most moves, filtering, sorting, appending and
 * packing first post any pending edit.
 */
#include "DbfTable.h"

#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/SafeFile.h"
#include "core/TextOps.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QtEndian>

#include <sodium.h>

#include <algorithm>
#include <fcntl.h>
#include <thread>
#include <vector>
#include <cstring>

namespace {

// The file header is 32 bytes and each field descriptor 32 more. The header length is therefore 32
// plus 32 per field plus one terminator byte: 97 for two fields.
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr quint8 kLanguageDriver1251 = 0xC9;
constexpr int kEncryptedFlag = 15;  // header byte: 1 when the records are encrypted
constexpr int kSaltAt = 16;         // 8 bytes of salt, then 4 bytes of password check
constexpr int kCheckAt = 24;
// The head of a memo stored with its length: these four bytes, then a four-byte little-endian
// length that includes the 8-byte head.
const QByteArray kMemoLengthMark("\xFF\xFF\x08\x00", 4);

quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }

QByteArray deriveKey(const QString& password) {
    // The key depends only on the password: the same password always gives the same key, and each
    // table's salt enters only through the nonce and the password check.
    const QByteArray material = QByteArrayLiteral("adcaster-dbf-1:") + password.toUtf8();
    QByteArray key(crypto_stream_xchacha20_KEYBYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char*>(material.constData()), material.size(), nullptr, 0);
    return key;
}

// A 4-byte hash of the salt, keyed with the derived key and stored at kCheckAt. Open recomputes it
// so that a wrong password is refused before any record is decrypted.
QByteArray passwordCheck(const QByteArray& key, const QByteArray& salt) {
    QByteArray check(4, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(check.data()), check.size(),
                       reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                       reinterpret_cast<const unsigned char*>(key.constData()), key.size());
    return check;
}

// Writes `source` (by default `data` itself) into `data`, xor the key stream of one record or memo.
void xorStream(char* data, qsizetype size, const QByteArray& key, const QByteArray& salt, quint8 kind, quint32 index,
               const char* source = nullptr) {
    // The nonce is 8 salt bytes, a kind byte (0 for records, 1 for memos) and a 4-byte index, with
    // the rest zero. Record 5 and memo block 5 therefore get different key streams. XOR undoes
    // itself, so the same call both encrypts and decrypts.
    unsigned char nonce[crypto_stream_xchacha20_NONCEBYTES] = {};
    std::memcpy(nonce, salt.constData(), 8);
    nonce[8] = kind;
    qToLittleEndian<quint32>(index, nonce + 9);
    auto* p = reinterpret_cast<unsigned char*>(data);
    const auto* from = source ? reinterpret_cast<const unsigned char*>(source) : p;
    crypto_stream_xchacha20_xor(p, from, size, nonce, reinterpret_cast<const unsigned char*>(key.constData()));
}

bool sodiumReady() {
    // sodium_init runs once, on the first call, and its result is kept for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString rightTrimmed(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].unicode() <= 32) --end;
    return s.left(end);
}

QByteArray encodeField(const QString& text, const QString& fieldName) {
    // Throws instead of storing a character that code page 1251 cannot hold; the message names the
    // field.
    if (!cp1251::fits(text))
        throw AppError(QStringLiteral("The text for %1 holds characters that a table cannot store").arg(fieldName));
    return cp1251::encode(text);
}

// "dd.MM.yyyy", "yyyy-MM-dd" or "yyyyMMdd"; an empty text is the blank date.
bool parseDate(const QString& text, QDate& date) {
    const QString t = text::Trim(text);
    if (t.isEmpty()) {
        date = QDate();
        return true;
    }
    // Tried in this order. "05.03.2020" matches the first format, while "5.3.2020" matches only
    // the last, lenient one.
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd", "yyyyMMdd", "d.M.yyyy"}) {
        date = QDate::fromString(t, QLatin1StringView(format));
        if (date.isValid()) return true;
    }
    return false;
}

void writeAt(QFile& file, qint64 offset, const QByteArray& bytes) {
    // Any failed seek, short write or failed flush throws, so a caller never goes on after a
    // partial write.
    if (!file.seek(offset) || file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("Unable to write to %1").arg(file.fileName()));
}

}  // namespace

DbfTable::DbfTable() = default;
DbfTable::~DbfTable() = default;

QString DbfTable::memoPathFor(const QString& dbfPath) {
    const QFileInfo info(dbfPath);
    const QString suffix = info.suffix();
    // The suffix is swapped, keeping its case: "ADCASTER.DBF" gives "ADCASTER.DBT", and "a.b.dbf"
    // gives "a.b.dbt". A path without a suffix gets ".dbt" added.
    const QString base = suffix.isEmpty() ? dbfPath : dbfPath.left(dbfPath.size() - suffix.size() - 1);
    return base + (suffix == suffix.toUpper() && !suffix.isEmpty() ? QStringLiteral(".DBT") : QStringLiteral(".dbt"));
}

// Every error names the table's file first; fail always throws.
void DbfTable::fail(const QString& what) const { throw AppError(QStringLiteral("%1: %2").arg(FileName, what)); }

void DbfTable::CreateTable(const QString& path, DbfVersion version, const QList<DbfFieldDef>& fields,
                           const QString& password) {
    // The field count must fit the header's limits and must be at least one.
    if (fields.isEmpty() || fields.size() > 255) throw AppError(QStringLiteral("%1: a table needs 1 to 255 fields").arg(path));
    bool hasMemo = false;
    int recordLength = 1;
    QByteArray descriptors;
    for (const DbfFieldDef& f : fields) {
        int length = f.length;
        // M, D and L fields get their fixed widths whatever length was asked for.
        if (f.type == 'M') length = 10;
        if (f.type == 'D') length = 8;
        if (f.type == 'L') length = 1;
        // Names longer than 10 characters are refused, because the name must fit its descriptor
        // bytes with room for a terminating zero.
        if (length < 1 || length > 255 || f.name.isEmpty() || f.name.size() > 10 || !QString("NCLDM").contains(QChar(f.type)))
            throw AppError(QStringLiteral("%1: field %2 cannot be created").arg(path, f.name));
        hasMemo = hasMemo || f.type == 'M';
        QByteArray d(kDescriptorSize, '\0');
        const QByteArray name = f.name.toUpper().toLatin1();
        std::memcpy(d.data(), name.constData(), name.size());
        d[11] = f.type;
        d[16] = char(length);
        d[17] = char(f.type == 'N' ? f.decimals : 0);
        descriptors += d;
        // The record length starts at 1 for the deletion flag. For example, C 40 plus N 8 plus M
        // gives 1 + 40 + 8 + 10 = 59.
        recordLength += length;
    }
    QByteArray header(kHeaderSize, '\0');
    // The version byte: 0x03 without memo fields, and with memo fields 0x8B for DBase4 or 0x83
    // otherwise. Open uses 0x8B to choose the length form for memos.
    header[0] = char(hasMemo ? (version == DbfVersion::DBase4 ? 0x8B : 0x83) : 0x03);
    const QDate today = QDate::currentDate();
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    // The record count at bytes 4 to 7 stays zero, because the new file holds no records.
    qToLittleEndian<quint16>(quint16(kHeaderSize + descriptors.size() + 1), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), header.data() + 10);
    header[29] = char(kLanguageDriver1251);
    // An empty password creates a plain table. Otherwise a fresh random salt and the password
    // check go into the header, and every later record and memo is encrypted.
    if (!password.isEmpty()) {
        if (!sodiumReady()) throw AppError(QStringLiteral("%1: the encryption library cannot be started").arg(path));
        QByteArray salt(8, Qt::Uninitialized);
        randombytes_buf(salt.data(), salt.size());
        header[kEncryptedFlag] = 1;
        std::memcpy(header.data() + kSaltAt, salt.constData(), 8);
        std::memcpy(header.data() + kCheckAt, passwordCheck(deriveKey(password), salt).constData(), 4);
    }
    // The header and descriptors, then the 0x0D terminator that Open's descriptor loop stops at,
    // then the end-of-file mark.
    writeFileSafely(path, header + descriptors + QByteArray("\x0D\x1A", 2));
    if (hasMemo) {
        QByteArray memoHeader(512, '\0');
        // The next free block is 1, so block 0, which holds this header, is never handed out to a
        // memo.
        qToLittleEndian<quint32>(1, memoHeader.data());
        const QByteArray base = QFileInfo(path).completeBaseName().toUpper().left(8).toLatin1();
        if (version == DbfVersion::DBase4) {
            std::memcpy(memoHeader.data() + 8, base.constData(), base.size());
            qToLittleEndian<quint16>(512, memoHeader.data() + 20);
        } else {
            memoHeader[16] = 0x03;
        }
        writeFileSafely(memoPathFor(path), memoHeader);
    }
}

void DbfTable::Open() {
    // Close runs first, so a failed open leaves the table closed, not half open on the old file.
    Close();
    auto file = std::make_unique<QFile>(FileName);
    if (!file->open(QIODevice::ReadWrite)) fail(QStringLiteral("the table cannot be opened (%1)").arg(file->errorString()));
    const qint64 size = file->size();
    // 65 bytes is the smallest header possible: 32 for the header, 32 for one descriptor and the
    // terminator byte.
    if (size < kHeaderSize + kDescriptorSize + 1) fail(QStringLiteral("the file is too short to be a table"));
    const QByteArray head = file->read(kHeaderSize);
    versionByte_ = quint8(head[0]);
    if (versionByte_ != 0x03 && versionByte_ != 0x83 && versionByte_ != 0x8B && versionByte_ != 0x04)
        fail(QStringLiteral("the file is no dBase table"));
    const int count = int(u32(head.constData() + 4));
    headerLength_ = u16(head.constData() + 8);
    recordLength_ = u16(head.constData() + 10);
    // The header length, read before the header itself, bounds every later read of descriptors.
    if (headerLength_ < kHeaderSize + kDescriptorSize + 1 || headerLength_ > size || recordLength_ < 2)
        fail(QStringLiteral("the table's header is damaged"));
    if (!file->seek(0)) fail(QStringLiteral("the file cannot be read"));
    const QByteArray header = file->read(headerLength_);

    QVector<FieldInfo> fields;
    int offset = 0;
    int at = kHeaderSize;
    // Reads 32-byte descriptors until one starts with 0x0D; running past the header length throws
    // instead of reading beyond it.
    for (;; at += kDescriptorSize) {
        if (at >= headerLength_) fail(QStringLiteral("the field descriptors overrun the header"));
        if (header[at] == '\x0D') break;
        if (at + kDescriptorSize > headerLength_) fail(QStringLiteral("the field descriptors overrun the header"));
        const char* d = header.constData() + at;
        FieldInfo f;
        // The name is read up to the first NUL within 11 bytes and trimmed.
        f.def.name = QString::fromLatin1(d, int(qstrnlen(d, 11))).trimmed();
        f.def.type = char(QChar::fromLatin1(d[11]).toUpper().toLatin1());
        f.def.length = quint8(d[16]);
        f.def.decimals = quint8(d[17]);
        if (f.def.name.isEmpty()) fail(QStringLiteral("a field has no name"));
        if (!QString("NCLDMF").contains(QChar(f.def.type)))
            fail(QStringLiteral("field %1 has a type (%2) this program does not know").arg(f.def.name, QChar(f.def.type)));
        // F fields are treated as N from here on, for both reading and writing.
        if (f.def.type == 'F') f.def.type = 'N';
        if (f.def.length == 0) fail(QStringLiteral("field %1 has no width").arg(f.def.name));
        f.offset = offset;
        offset += f.def.length;
        fields << f;
    }
    if (fields.isEmpty()) fail(QStringLiteral("the table has no fields"));
    // The fields must fill the record exactly after the flag byte. For example, widths 40, 8 and
    // 10 need a record length of 59.
    if (offset + 1 != recordLength_) fail(QStringLiteral("the record length does not match the fields"));
    // Stops a damaged count from mapping beyond the end of the file.
    if (count < 0 || qint64(count) * recordLength_ > size - headerLength_)
        fail(QStringLiteral("the header counts more records than the file holds"));

    encrypted_ = header[kEncryptedFlag] == 1;
    if (encrypted_) {
        // An encrypted table cannot be opened without Password being set beforehand.
        if (Password.isEmpty()) fail(QStringLiteral("the table is encrypted and no password is set"));
        if (!sodiumReady()) fail(QStringLiteral("the encryption library cannot be started"));
        salt_ = header.mid(kSaltAt, 8);
        key_ = deriveKey(Password);
        if (passwordCheck(key_, salt_) != header.mid(kCheckAt, 4)) fail(QStringLiteral("the table's password is wrong"));
    }

    std::unique_ptr<QFile> memo;
    const bool hasMemo = std::any_of(fields.begin(), fields.end(), [](const FieldInfo& f) { return f.def.type == 'M'; });
    if (hasMemo) {
        memo = std::make_unique<QFile>(memoPathFor(FileName));
        if (!memo->open(QIODevice::ReadWrite))
            fail(QStringLiteral("its memo file %1 cannot be opened (%2)").arg(memo->fileName(), memo->errorString()));
        const QByteArray memoHeader = memo->read(512);
        if (memoHeader.size() < 24) fail(QStringLiteral("its memo file %1 is damaged").arg(memo->fileName()));
        // The block size stays 512 unless the table has the 0x8B version and its memo header
        // declares a size from 64 to 32768.
        memoLengthForm_ = versionByte_ == 0x8B;
        memoBlockSize_ = 512;
        const int declared = u16(memoHeader.constData() + 20);
        if (memoLengthForm_ && declared >= 64 && declared <= 32768) memoBlockSize_ = declared;
    }

    const uchar* map = nullptr;
    if (count > 0) {
        // The map covers the header and the counted records only. Records appended later are read
        // from appended_, because they lie beyond the map.
        map = file->map(0, headerLength_ + qint64(count) * recordLength_);
        if (!map) fail(QStringLiteral("the records cannot be read (%1)").arg(file->errorString()));
    }

    // Members are assigned only after every check has passed. A failure above leaves them as Close
    // set them, and the local unique_ptrs close the files.
    fields_ = fields;
    file_ = std::move(file);
    memo_ = std::move(memo);
    recordCount_ = count;
    map_ = map;
    mappedCount_ = count;
    appended_.clear();
    plainCache_.clear();
    state_ = State::Browse;
    filterText_.clear();
    filterField_ = -1;
    filtered_ = false;
    indexField_ = -1;
    // An unfiltered, unsorted order of all record numbers, with the cursor on the first one.
    rebuildOrder(0);
    First();
}

void DbfTable::Close() {
    file_.reset();
    memo_.reset();
    fields_.clear();
    map_ = nullptr;  // unmapped with the file
    mappedCount_ = 0;
    appended_.clear();
    plainCache_.clear();
    order_.clear();
    pendingMemos_.clear();
    buffer_.clear();
    recordCount_ = 0;
    row_ = -1;
    eof_ = bof_ = true;
    // onChanged is raised only when an open table closes; closing a closed table is silent.
    if (state_ != State::Inactive) {
        state_ = State::Inactive;
        changed();
    }
}

int DbfTable::FieldIndex(const QString& name) const {
    // The name match ignores case, and the first matching field wins; -1 when none matches.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].def.name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DbfTable::FieldByName(const QString& name) const {
    const int i = FieldIndex(name);
    // The throwing form of FieldIndex, for names that the code requires to exist.
    if (i < 0) fail(QStringLiteral("there is no field %1").arg(name));
    return i;
}

// ---- cursor ----

void DbfTable::First() {
    CheckBrowseMode();
    const int from = currentRecNo();
    // On an empty order, the row is -1 and both bof and eof are set.
    row_ = order_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.isEmpty();
    moved(from);
}

void DbfTable::Last() {
    CheckBrowseMode();
    const int from = currentRecNo();
    row_ = int(order_.size()) - 1;
    // Eof is set here even when rows exist, so a loop that steps with Prior from Last must test
    // bof.
    eof_ = true;
    bof_ = order_.isEmpty();
    moved(from);
}

void DbfTable::Next() {
    CheckBrowseMode();
    const int from = currentRecNo();
    step(1);
    moved(from);
}

void DbfTable::Prior() {
    CheckBrowseMode();
    const int from = currentRecNo();
    step(-1);
    moved(from);
}

void DbfTable::step(int direction) {
    if (direction > 0) {
        // At the last row, the row stays where it is and only eof is set. For example, with 3 rows
        // at row 2, step(1) leaves row 2 with eof true.
        if (row_ + 1 < order_.size()) {
            ++row_;
            bof_ = false;
            eof_ = false;
        } else {
            eof_ = true;
        }
    } else if (row_ > 0) {
        --row_;
        eof_ = false;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void DbfTable::MoveBy(int distance) {
    CheckBrowseMode();
    const int from = currentRecNo();
    // Stops early at either end. MoveBy(5) from row 1 of 4 rows takes two steps to row 3, then one
    // more step sets eof.
    for (; distance > 0 && !eof_; --distance) step(1);
    for (; distance < 0 && !bof_; ++distance) step(-1);
    moved(from);
}

int DbfTable::RecNo() const { return currentRecNo(); }

// 0 when no row is current, for example on an empty order or a closed table.
int DbfTable::currentRecNo() const { return row_ >= 0 && row_ < order_.size() ? order_[row_] : 0; }

void DbfTable::SetRecNo(int recNo) {
    const int row = RowOf(recNo);
    // A record outside the visible order, such as one filtered out, leaves the cursor where it
    // was.
    if (row < 0) return;
    if (row == row_) {  // a record being edited stays in edit
        eof_ = bof_ = false;
        return;
    }
    CheckBrowseMode();
    const int from = currentRecNo();
    row_ = RowOf(recNo);  // posting may have moved the rows
    eof_ = bof_ = false;
    moved(from);
}

int DbfTable::RowOf(int recNo) const {
    if (recNo < 1 || recNo > recordCount_) return -1;
    // The current row is checked first; otherwise a linear search runs over the visible order.
    if (row_ >= 0 && row_ < order_.size() && order_[row_] == recNo) return row_;
    const auto it = std::find(order_.begin(), order_.end(), recNo);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

// ---- values ----

const char* DbfTable::storedRecord(int recNo) const {
    // Mapped records are read from the file's mapping, still encrypted if the table is; later ones
    // come from appended_, which holds them in plain form.
    if (recNo <= mappedCount_) return reinterpret_cast<const char*>(map_) + headerLength_ + qint64(recNo - 1) * recordLength_;
    return appended_.constData() + qint64(recNo - mappedCount_ - 1) * recordLength_;
}

const char* DbfTable::recordPtr(int recNo) const {
    // For an encrypted table, each mapped record is decrypted once and kept in plainCache_. The
    // cache holds a copy of every record read until the table is closed.
    if (!encrypted_ || recNo > mappedCount_) return storedRecord(recNo);
    auto it = plainCache_.find(recNo);
    if (it == plainCache_.end()) {
        QByteArray plain(storedRecord(recNo), recordLength_);
        cryptRecord(plain.data(), recNo);
        it = plainCache_.insert(recNo, plain);
    }
    return it->constData();
}

QByteArray DbfTable::fieldBytes(int recNo, const char* record, int field) const {
    const FieldInfo& f = fields_[field];
    // An explicit record, such as the edit buffer, wins. Next come plain bytes, from the map, from
    // appended_ or from an already decrypted copy.
    if (record) return QByteArray(record + 1 + f.offset, f.def.length);
    if (!encrypted_ || recNo > mappedCount_ || plainCache_.contains(recNo))
        return QByteArray(recordPtr(recNo) + 1 + f.offset, f.def.length);
    // Decrypt from the 64-byte keystream block that holds the field's first byte.
    const int first = f.offset / 64 * 64;
    // Only the field's bytes are decrypted, starting at a 64-byte boundary. For a field at offset
    // 100 with width 40, the bytes from offset 64 are taken (76 of them) at stream counter 1, and
    // the last 40 are kept.
    QByteArray part(storedRecord(recNo) + 1 + first, f.offset - first + f.def.length);
    unsigned char nonce[crypto_stream_xchacha20_NONCEBYTES] = {};
    std::memcpy(nonce, salt_.constData(), 8);
    qToLittleEndian<quint32>(quint32(recNo), nonce + 9);
    auto* p = reinterpret_cast<unsigned char*>(part.data());
    crypto_stream_xchacha20_xor_ic(p, p, part.size(), nonce, quint64(first / 64),
                                   reinterpret_cast<const unsigned char*>(key_.constData()));
    return part.mid(f.offset - first);
}

QString DbfTable::RawAt(int recNo, int field) const { return rawText(recNo, nullptr, field); }

const char* DbfTable::currentRecord() const {
    // During Edit or Insert, the buffer is the current record, so AsString and DisplayText show
    // values that have not been posted yet.
    if (state_ == State::Edit || state_ == State::Insert) return buffer_.constData();
    const int recNo = currentRecNo();
    return recNo ? recordPtr(recNo) : nullptr;
}

QString DbfTable::rawText(int recNo, const char* record, int field) const {
    return cp1251::decode(fieldBytes(recNo, record, field));
}

QString DbfTable::valueOf(int recNo, const char* record, int field) const {
    // Without a record or a record number, there is no value: an empty string.
    if (!record && recNo <= 0) return {};
    if (fields_[field].def.type != 'M') return rawText(recNo, record, field);
    // A memo set during this edit returns its pending text, but only when read through the buffer;
    // ValueAt still returns the stored memo.
    if ((state_ == State::Edit || state_ == State::Insert) && record == buffer_.constData() && pendingMemos_.contains(field))
        return pendingMemos_.value(field);
    bool ok = false;
    // The memo pointer is the field's text as a number. A blank pointer fails to parse and gives
    // an empty text.
    const quint32 block = text::Trim(rawText(recNo, record, field)).toUInt(&ok);
    return ok ? readMemo(block) : QString();
}

QString DbfTable::displayOf(int recNo, const char* record, int field) const {
    const QString value = valueOf(recNo, record, field);
    switch (fields_[field].def.type) {
    case 'C':
        return rightTrimmed(value);
    case 'N':
        return text::Trim(value);
    case 'D': {
        // Dates are stored as yyyyMMdd: "20200305" displays as "05.03.2020", and a blank or
        // invalid date displays as empty.
        const QDate d = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case 'L': {
        const QChar c = value.isEmpty() ? QChar(u' ') : value[0].toUpper();
        // Stored T or Y display as "T", and F or N as "F". Anything else, including a blank,
        // displays as empty.
        return c == u'T' || c == u'Y' ? QStringLiteral("T") : c == u'F' || c == u'N' ? QStringLiteral("F") : QString();
    }
    default:
        return value;
    }
}

QString DbfTable::AsString(int field) const { return valueOf(currentRecNo(), currentRecord(), field); }
QString DbfTable::DisplayText(int field) const { return displayOf(currentRecNo(), currentRecord(), field); }
QString DbfTable::ValueAt(int recNo, int field) const { return valueOf(recNo, nullptr, field); }
QString DbfTable::DisplayTextAt(int recNo, int field) const { return displayOf(recNo, nullptr, field); }
bool DbfTable::IsDeletedAt(int recNo) const { return storedRecord(recNo)[0] == '*'; }  // the flag is never encrypted

// Truncated toward zero: a stored 12.7 gives 12.
int DbfTable::AsInteger(int field) const { return int(AsFloat(field)); }

// A blank or non-numeric value gives 0.
double DbfTable::AsFloat(int field) const { return text::Trim(AsString(field)).toDouble(); }

bool DbfTable::AsBoolean(int field) const { return DisplayText(field) == QLatin1StringView("T"); }

// Read from the stored yyyyMMdd text, so a blank date gives an invalid QDate.
QDate DbfTable::AsDateTime(int field) const { return QDate::fromString(AsString(field), QStringLiteral("yyyyMMdd")); }

bool DbfTable::IsDeleted() const {
    const char* r = currentRecord();
    // In edit, this reads the buffer's flag; with no current record it gives false.
    return r && r[0] == '*';
}

void DbfTable::requireRecord() const {
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    if (!currentRecNo()) fail(QStringLiteral("no record is shown"));
}

void DbfTable::requireEditing(int field) const {
    if (state_ != State::Edit && state_ != State::Insert) fail(QStringLiteral("the table is not being edited"));
    if (field < 0 || field >= fields_.size()) fail(QStringLiteral("there is no field number %1").arg(field));
}

// Writes only the edit buffer, or the pending memos; nothing reaches the file before Post.
void DbfTable::SetAsString(int field, const QString& value) {
    requireEditing(field);
    const FieldInfo& f = fields_[field];
    char* at = buffer_.data() + 1 + f.offset;
    QByteArray bytes;
    switch (f.def.type) {
    case 'M':
        encodeField(value, f.def.name);  // checks the code page now rather than at Post
        pendingMemos_[field] = value;
        return;
    case 'C':
        // The text is cut to the field's width and then padded with spaces on the right.
        bytes = encodeField(value, f.def.name).left(f.def.length);
        bytes = bytes.leftJustified(f.def.length, ' ');
        break;
    case 'N': {
        const QString t = text::Trim(value);
        // A lone "-" or "." is refused even if text::IsNumber accepts it.
        if (!text::IsNumber(t) || t == QLatin1StringView("-") || t == QLatin1StringView("."))
            fail(QStringLiteral("\"%1\" is no number for %2").arg(value, f.def.name));
        QString formatted = t;
        // Fixed to the field's decimals: "3.456" in a field with 2 decimals is stored as "3.46".
        if (!t.isEmpty() && f.def.decimals > 0) formatted = QString::number(t.toDouble(), 'f', f.def.decimals);
        // With no decimals, a fraction is rounded: "2.5" is stored as "3".
        if (!t.isEmpty() && f.def.decimals == 0 && t.contains(u'.')) formatted = QString::number(qRound64(t.toDouble()));
        if (formatted.size() > f.def.length) fail(QStringLiteral("%1 does not fit field %2").arg(value, f.def.name));
        // Numbers are right-aligned in the field, padded with spaces on the left.
        bytes = formatted.toLatin1().rightJustified(f.def.length, ' ');
        break;
    }
    case 'D': {
        QDate date;
        if (!parseDate(value, date)) fail(QStringLiteral("\"%1\" is no date for %2").arg(value, f.def.name));
        // An empty text stores 8 spaces, the blank date.
        bytes = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
        break;
    }
    case 'L': {
        static const QStringList truths = {QStringLiteral("T"), QStringLiteral("Y"), QStringLiteral("TRUE"), QStringLiteral("YES")};
        static const QStringList falsehoods = {QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("FALSE"), QStringLiteral("NO")};
        const QString t = text::Trim(value).toUpper();
        if (!t.isEmpty() && !truths.contains(t) && !falsehoods.contains(t))
            fail(QStringLiteral("\"%1\" is no truth value for %2 (T or F)").arg(value, f.def.name));
        // True words store T, false words store F and an empty text stores a blank.
        bytes = QByteArray(1, truths.contains(t) ? 'T' : t.isEmpty() ? ' ' : 'F');
        break;
    }
    }
    std::memcpy(at, bytes.constData(), f.def.length);
}

void DbfTable::SetAsInteger(int field, int value) { SetAsString(field, QString::number(value)); }
void DbfTable::SetAsBoolean(int field, bool value) { SetAsString(field, value ? QStringLiteral("T") : QStringLiteral("F")); }
void DbfTable::SetAsDateTime(int field, const QDate& value) {
    // The yyyyMMdd form passes back through parseDate's third format; an invalid date stores the
    // blank date.
    SetAsString(field, value.isValid() ? value.toString(QStringLiteral("yyyyMMdd")) : QString());
}

// ---- editing ----

void DbfTable::Edit() {
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    // Calling Edit while already in Edit or Insert does nothing, so the buffer keeps the unposted
    // changes.
    if (state_ != State::Browse) return;
    if (!currentRecNo()) {
        // With no current record, as on an empty order, editing starts a new record.
        Append();
        return;
    }
    editRecNo_ = currentRecNo();
    // A plain copy, decrypted if needed, which Post encrypts again.
    buffer_ = QByteArray(recordPtr(editRecNo_), recordLength_);
    pendingMemos_.clear();
    state_ = State::Edit;
}

void DbfTable::Append() {
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    // Any pending edit is posted before the new record's buffer replaces it.
    CheckBrowseMode();
    // All spaces: the deletion flag is a space and every field is blank.
    buffer_ = QByteArray(recordLength_, ' ');
    pendingMemos_.clear();
    editRecNo_ = 0;
    state_ = State::Insert;
}

// There is no insertion in the middle: a new record always goes at the end of the file.
void DbfTable::Insert() { Append(); }

void DbfTable::Cancel() {
    // The row is left as it was, and Cancel raises no callbacks.
    if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
    buffer_.clear();
    pendingMemos_.clear();
}

void DbfTable::Post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    // The hook runs while the state is still Edit or Insert, so it can set more fields before the
    // record is written.
    if (onUpdateRecord) onUpdateRecord();
    // Memos first: the record then points at text that is already in the memo file.
    for (auto it = pendingMemos_.constBegin(); it != pendingMemos_.constEnd(); ++it) {
        const FieldInfo& f = fields_[it.key()];
        // An empty memo gets no block and a blank pointer. Otherwise the text goes to a fresh
        // block, and a block of 7 gives the pointer "         7".
        const quint32 block = it.value().isEmpty() ? 0 : writeMemo(it.value());
        const QByteArray pointer = block ? QByteArray::number(block).rightJustified(10, ' ') : QByteArray(10, ' ');
        std::memcpy(buffer_.data() + 1 + f.offset, pointer.constData(), 10);
    }
    const bool inserting = state_ == State::Insert;
    // An inserted record gets the number after the last; an edited one keeps its own number.
    const int recNo = inserting ? recordCount_ + 1 : editRecNo_;
    writeRecord(recNo, buffer_);
    if (inserting) {
        appended_.append(buffer_);
        recordCount_ = recNo;
        // The header count is rewritten only after the record itself, so the count never names a
        // record that has not been written.
        writeHeaderCount();
    } else if (recNo > mappedCount_) {
        // An edited record that was appended after Open lives in appended_; its in-memory copy is
        // replaced.
        std::memcpy(appended_.data() + qint64(recNo - mappedCount_ - 1) * recordLength_, buffer_.constData(), recordLength_);
    } else if (encrypted_) {
        plainCache_[recNo] = buffer_;  // the mapping now holds the new record, encrypted
    }
    state_ = State::Browse;
    buffer_.clear();
    pendingMemos_.clear();

    // Put the record in its place in the visible order without rebuilding it.
    const qsizetype old = inserting ? -1 : order_.indexOf(recNo);
    if (old >= 0) order_.remove(old);
    if (!filtered_ || matchesFilter(recNo, nullptr)) {
        qsizetype at = order_.size();
        if (indexField_ >= 0) {
            QVector<int> one{recNo};
            // Stable order: among equal keys, record numbers ascend.
            // Stable order: among equal keys, record numbers ascend.
            const auto less = [this](int a, int b) {
                const int c = compareKeys(a, b);
                return c != 0 ? c < 0 : a < b;
            };
            // The binary search needs order_ to be sorted already, with equal keys ordered by
            // record number as rebuildOrder's stable sort leaves them. The new record lands where
            // a full rebuild would put it.
            at = std::lower_bound(order_.begin(), order_.end(), recNo, less) - order_.begin();
        } else {
            // Without an index, the order is ascending record numbers, so a new record goes at the
            // end.
            at = std::lower_bound(order_.begin(), order_.end(), recNo) - order_.begin();
        }
        order_.insert(at, recNo);
        row_ = int(at);
        eof_ = bof_ = false;
    } else if (row_ >= order_.size()) {
        // When a record left the filter, the cursor stays at the same position and shows the next
        // record, or the last one if it was at the end.
        row_ = int(order_.size()) - 1;
    }
    // onChanged is raised but onMoved is not, even when the current record changed.
    changed();
}

void DbfTable::Delete() {
    requireRecord();
    CheckBrowseMode();
    // Only the flag is set; the record stays in the visible order and keeps its number until Pack.
    setDeletionFlag(currentRecNo(), '*');
    changed();
}

void DbfTable::Recall() {
    requireRecord();
    // Unlike Delete, this does not post first: in edit, the file's flag changes while the buffer
    // keeps its own copy.
    setDeletionFlag(currentRecNo(), ' ');
    changed();
}

void DbfTable::Pack(const std::function<void(int done, int total)>& progress) {
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    CheckBrowseMode();
    // The kept records are streamed a block at a time from the file into a new file, which then
    // replaces the old one: no copy of the whole table is held in memory.
    if (!file_->seek(0)) fail(QStringLiteral("the file cannot be read"));
    // The header is copied unchanged; only the record count is patched once all records have been
    // written.
    QByteArray header = file_->read(headerLength_);
    if (header.size() != headerLength_) fail(QStringLiteral("the file cannot be read"));
    QSaveFile out(FileName);
    // QSaveFile writes to a temporary file and replaces the table only on commit, so a failure
    // leaves the old file whole.
    if (!QFileInfo(FileName).isWritable() || !out.open(QIODevice::WriteOnly)) fail(QStringLiteral("the file cannot be written"));
    out.write(header);
    struct RecordMove {
        char* record;
        const char* stored;
        int from, to;  // from 0: the record is plain
    };
    struct Block {
        QByteArray in, kept;
        std::vector<RecordMove> moves;
        qint64 used = 0;
        int last = 0;
    };
    // Records per block come to about 1 MiB of data: with 500-byte records, 2097 per block.
    const int perBlock = std::max(1, (1 << 20) / recordLength_);
    Block blocks[2];
    for (Block& b : blocks) {
        b.in.resize(qint64(perBlock) * recordLength_);
        b.kept.resize(qint64(perBlock) * recordLength_);
    }
    // Index 0 is unused. A deleted record stays at 0, and the visible order is rebuilt from this
    // table after the pack.
    QVector<int> renumbered(recordCount_ + 1, 0);  // a kept record's new number, by its old one
    int count = 0;
    // Reads the records of a block and sets out the kept ones, noting those to encrypt again.
    const auto prepare = [&](Block& b, int first) {
        b.last = std::min(recordCount_, first + perBlock - 1);
        // Only mapped records are read from the file. With 100 mapped and a block of 97 to 104,
        // four are read and the rest come from appended_.
        const int fromFile = std::max(0, std::min(b.last, mappedCount_) - first + 1);
        if (fromFile > 0 && (!file_->seek(headerLength_ + qint64(first - 1) * recordLength_) ||
                             file_->read(b.in.data(), qint64(fromFile) * recordLength_) != qint64(fromFile) * recordLength_))
            fail(QStringLiteral("the file cannot be read"));
        b.used = 0;
        b.moves.clear();
        for (int r = first; r <= b.last; ++r) {
            const bool plain = r > mappedCount_;  // added since the table was opened, kept in memory
            const char* stored = plain ? appended_.constData() + qint64(r - mappedCount_ - 1) * recordLength_
                                       : b.in.constData() + qint64(r - first) * recordLength_;
            // Deleted records are skipped and get no new number, so those after them move down.
            if (stored[0] == '*') continue;
            renumbered[r] = ++count;
            char* record = b.kept.data() + b.used;
            b.used += recordLength_;
            // The key stream follows the record number: a record that keeps its number keeps its bytes.
            if (encrypted_ && (plain || count != r)) {
                // Only the flag is copied here; the recrypt threads fill in the rest of the record
                // from the stored bytes.
                record[0] = stored[0];
                b.moves.push_back({record, stored, plain ? 0 : r, count});
            } else {
                std::memcpy(record, stored, recordLength_);
            }
        }
    };
    // A mapped record is decrypted under its old number and encrypted under its new one. A plain
    // appended record is only encrypted, straight from its source.
    const auto recrypt = [this](const Block& b, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const RecordMove& m = b.moves[i];
            if (m.from) {
                cryptRecord(m.record, m.from, m.stored);
                cryptRecord(m.record, m.to);
            } else {
                cryptRecord(m.record, m.to, m.stored);
            }
        }
    };
    // While two threads encrypt one block again, the next one is read: the two cores are kept busy.
    int first = 1;
    // The first block is prepared before the loop; each pass then prepares the next block while
    // this one is encrypted again.
    if (first <= recordCount_) prepare(blocks[0], first);
    for (int k = 0; first <= recordCount_; ++k, first += perBlock) {
        Block& b = blocks[k % 2];
        const size_t half = b.moves.size() / 2;
        // The moves are split into two halves, one per thread. Each thread writes only its own
        // records in b.kept.
        std::thread one(recrypt, std::cref(b), 0, half), two(recrypt, std::cref(b), half, b.moves.size());
        try {
            if (first + perBlock <= recordCount_) prepare(blocks[(k + 1) % 2], first + perBlock);
        } catch (...) {
            // A std::thread that is still joinable at destruction ends the program, so both
            // threads are joined before the exception goes on.
            one.join();
            two.join();
            throw;
        }
        one.join();
        two.join();
        // The block is written only after both threads have joined, so no record is half converted
        // when it is written.
        if (out.write(b.kept.constData(), b.used) != b.used || !out.flush()) fail(QStringLiteral("the file cannot be written"));
        // The disk starts on each block at once, so the final sync has little left to wait for.
        ::sync_file_range(out.handle(), out.pos() - b.used, b.used, SYNC_FILE_RANGE_WRITE);
        // Reported after each block as the last old record number handled, out of the old count.
        if (progress) progress(b.last, recordCount_);
    }
    if (out.write("\x1A", 1) != 1) fail(QStringLiteral("the file cannot be written"));
    char number[4];
    qToLittleEndian<quint32>(quint32(count), number);
    // The kept count goes into bytes 4 to 7 of the header; commit then replaces the table in one
    // step.
    if (!out.seek(4) || out.write(number, 4) != 4 || !out.commit()) fail(QStringLiteral("the file cannot be written"));
    // The old file goes with its mapping on a thread of its own: giving back the memory of a large
    // file that is no longer named takes the system a while, and nothing waits for it.
    std::thread([old = std::move(file_)]() mutable { old.reset(); }).detach();
    // The old mapping went with the old file, so the stale pointer is dropped before Open maps the
    // new file.
    map_ = nullptr;
    // The order and the filter stay as they were, without the records packed away: packing
    // changes no key and no filtered value, so nothing needs to be read again.
    const QString filter = filterText_;
    const bool filtered = filtered_;
    const int indexField = indexField_;
    const bool desc = indexDesc_;
    QVector<int> order;
    order.reserve(order_.size());
    for (int r : std::as_const(order_))
        if (r <= recordCount_ && renumbered[r]) order.append(renumbered[r]);
    // Open reads the new file and clears the filter, the index and the order, which are put back
    // below.
    Open();
    if (!filter.isEmpty()) SetFilter(filter);  // parsed only: the table is not filtered yet
    filtered_ = filtered;
    indexField_ = indexField;
    indexDesc_ = desc;
    order_ = std::move(order);
    // The cursor goes to the first row, not to the record that was current before the pack.
    row_ = order_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.isEmpty();
    changed();
}

void DbfTable::setDeletionFlag(int recNo, char flag) {
    // The flag byte is outside the encrypted range, so it is written to the file as is; the
    // in-memory copies are updated below.
    writeAt(*file_, headerLength_ + qint64(recNo - 1) * recordLength_, QByteArray(1, flag));  // the mapping follows
    if (recNo > mappedCount_) appended_[qint64(recNo - mappedCount_ - 1) * recordLength_] = flag;
    if (auto it = plainCache_.find(recNo); it != plainCache_.end()) (*it)[0] = flag;
}

void DbfTable::writeRecord(int recNo, const QByteArray& plain) {
    QByteArray bytes = plain;
    // Encryption works on a copy, so the caller's plain buffer is left as it was.
    if (encrypted_) cryptRecord(bytes.data(), recNo);
    const qint64 at = headerLength_ + qint64(recNo - 1) * recordLength_;
    if (recNo > recordCount_) bytes.append('\x1A');  // a new last record keeps the end-of-file mark after it
    writeAt(*file_, at, bytes);
}

void DbfTable::writeHeaderCount() {
    // Seven bytes from offset 1: the date as year minus 1900, month and day, then the record
    // count.
    QByteArray part(7, '\0');
    const QDate today = QDate::currentDate();
    part[0] = char(today.year() - 1900);
    part[1] = char(today.month());
    part[2] = char(today.day());
    qToLittleEndian<quint32>(quint32(recordCount_), part.data() + 3);
    writeAt(*file_, 1, part);
}

void DbfTable::cryptRecord(char* record, int recNo, const char* source) const {
    // The flag byte is left out of the stream, so deletion flags can be read and set without the
    // key.
    xorStream(record + 1, recordLength_ - 1, key_, salt_, 0, quint32(recNo), source ? source + 1 : nullptr);
}

void DbfTable::cryptMemo(char* data, qsizetype size, quint32 block) const { xorStream(data, size, key_, salt_, 1, block); }

// ---- memos ----

QString DbfTable::readMemo(quint32 block) const {
    // Block 0 means no memo, since it is the memo file's header; a table without a memo file gives
    // an empty text.
    if (block == 0 || !memo_) return {};
    const qint64 at = qint64(block) * memoBlockSize_;
    const qint64 size = memo_->size();
    if (at >= size) fail(QStringLiteral("a memo points past the end of %1").arg(memo_->fileName()));
    if (!memo_->seek(at)) fail(QStringLiteral("%1 cannot be read").arg(memo_->fileName()));
    const QByteArray head = memo_->read(8);
    QByteArray data;
    if (head.size() == 8 && head.startsWith(kMemoLengthMark)) {
        // In the length form, the stored length includes the 8-byte head, so 1008 means 1000 bytes
        // of text.
        const qint64 length = qint64(u32(head.constData() + 4)) - 8;
        if (length < 0 || length > size - at - 8) fail(QStringLiteral("a memo in %1 is damaged").arg(memo_->fileName()));
        data = memo_->read(length);
    } else {
        // Without the head, the text runs to the first 0x1A, read 64 KiB at a time, or to the end
        // of the file.
        memo_->seek(at);
        for (;;) {
            const QByteArray chunk = memo_->read(64 * 1024);
            const qsizetype end = chunk.indexOf('\x1A');
            data += end >= 0 ? chunk.left(end) : chunk;
            if (end >= 0 || chunk.isEmpty()) break;
        }
    }
    // Memos are decrypted under their block number, with the memo kind of key stream.
    if (encrypted_) cryptMemo(data.data(), data.size(), block);
    return cp1251::decode(data);
}

quint32 DbfTable::writeMemo(const QString& text) {
    if (!memo_) fail(QStringLiteral("the table has no memo file"));
    QByteArray data = encodeField(text, QStringLiteral("a memo"));
    if (!memo_->seek(0)) fail(QStringLiteral("%1 cannot be read").arg(memo_->fileName()));
    const QByteArray head = memo_->read(4);
    quint32 block = head.size() == 4 ? u32(head.constData()) : 0;
    const qint64 fileBlocks = (memo_->size() + memoBlockSize_ - 1) / memoBlockSize_;
    // A next-free value behind the end of the file is ignored. With 512-byte blocks and a
    // 2048-byte file, a header saying 3 still gives block 4.
    if (block == 0 || block < fileBlocks) block = quint32(std::max<qint64>(fileBlocks, 1));  // never overwrite
    // Encrypted before framing, so the head and its length stay readable without the key.
    if (encrypted_) cryptMemo(data.data(), data.size(), block);
    QByteArray stored;
    // Encrypted memos always use the length form, because their bytes may contain 0x1A, which
    // would end a memo read by end mark.
    if (memoLengthForm_ || encrypted_) {
        stored = kMemoLengthMark;
        stored.resize(8);
        qToLittleEndian<quint32>(quint32(data.size() + 8), stored.data() + 4);
        stored += data;
        stored += '\x1F';  // readers that look for an end mark stop here
    } else {
        stored = data + QByteArray("\x1A\x1A", 2);
    }
    // Whole blocks are used. For example, 1000 bytes in the length form take 8 + 1000 + 1 = 1009
    // bytes, which is 2 blocks of 512, and the next free block moves on by 2.
    const qsizetype blocks = (stored.size() + memoBlockSize_ - 1) / memoBlockSize_;
    stored = stored.leftJustified(blocks * memoBlockSize_, '\0');
    writeAt(*memo_, qint64(block) * memoBlockSize_, stored);
    QByteArray next(4, '\0');
    qToLittleEndian<quint32>(quint32(block + blocks), next.data());
    writeAt(*memo_, 0, next);
    return block;
}

// ---- locate, filter, index ----

bool DbfTable::Locate(int field, const QString& value, bool partialKey) {
    // Only the visible order is searched, and the first row that matches wins. The cursor is set
    // without posting and without raising onMoved.
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    const bool numeric = fields_[field].def.type == 'N' && !partialKey;
    const double wanted = value.toDouble();
    for (int row = 0; row < order_.size(); ++row) {
        const QString v = DisplayTextAt(order_[row], field);
        // Numeric fields are compared as numbers, so "12" finds "12.00". A partial key is a prefix
        // of the displayed text; everything else must be equal to the displayed text.
        const bool hit = numeric ? (!v.isEmpty() && v.toDouble() == wanted) : partialKey ? v.startsWith(value) : v == value;
        if (hit) {
            row_ = row;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

void DbfTable::SetFilter(const QString& expression) {
    CheckBrowseMode();
    // A single condition, FIELD="value", with the field named by an identifier and the value
    // without quotes inside.
    static const QRegularExpression grammar(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*\"([^\"]*)\"\\s*$"));
    const QString trimmed = text::Trim(expression);
    if (trimmed.isEmpty()) {
        filterText_.clear();
        filterField_ = -1;
    } else {
        const auto m = grammar.match(trimmed);
        if (!m.hasMatch()) fail(QStringLiteral("the filter \"%1\" is not understood").arg(expression));
        const int field = FieldIndex(m.captured(1));
        if (field < 0) fail(QStringLiteral("the filter names no field of the table: %1").arg(m.captured(1)));
        const char type = fields_[field].def.type;
        QString value = m.captured(2);
        // A trailing * turns the value into a prefix: NAME="Bo*" keeps names that start with "Bo".
        const bool prefix = value.endsWith(u'*');
        if (prefix) value.chop(1);
        if (type == 'M') fail(QStringLiteral("a memo field cannot be filtered"));
        // An exact numeric filter needs a non-empty number; a prefix filter takes any text.
        if (type == 'N' && !prefix && (!text::IsNumber(text::Trim(value)) || text::Trim(value).isEmpty()))
            fail(QStringLiteral("\"%1\" is no number for %2").arg(value, fields_[field].def.name));
        if (type == 'D' && !prefix) {
            QDate d;
            if (!parseDate(value, d)) fail(QStringLiteral("\"%1\" is no date").arg(value));
            // Dates are kept in the dd.MM.yyyy form that displayOf gives, so matching compares
            // like with like.
            value = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        filterText_ = expression;
        filterField_ = field;
        filterValue_ = value;
        filterPrefix_ = prefix;
    }
    // While filtering is off, the expression is only stored; it takes effect at SetFiltered(true).
    if (filtered_) {
        rebuildOrder(currentRecNo());
        changed();
    }
}

void DbfTable::SetFiltered(bool on) {
    CheckBrowseMode();
    if (on == filtered_) return;
    filtered_ = on;
    if (state_ != State::Inactive) {
        // The order is rebuilt, keeping the current record if it is still visible and otherwise
        // going to the first row.
        rebuildOrder(currentRecNo());
        changed();
    }
}

bool DbfTable::matchesFilter(int recNo, const char* record) const {
    if (filterField_ < 0) return true;
    const QString shown = displayOf(recNo, record, filterField_);
    if (filterPrefix_) {
        // A prefix on a C field is tested against the raw text, leading spaces included. Other
        // types are tested against their displayed text.
        const QString raw = fields_[filterField_].def.type == 'C' ? rawText(recNo, record, filterField_) : shown;
        return raw.startsWith(filterValue_);
    }
    if (fields_[filterField_].def.type == 'N') return !shown.isEmpty() && shown.toDouble() == filterValue_.toDouble();
    // Trailing spaces in the filter value are ignored, as they are in the displayed text.
    return shown == rightTrimmed(filterValue_);
}

void DbfTable::AddIndex(const QString& indexFile, int field, bool descending) {
    if (state_ == State::Inactive) fail(QStringLiteral("the table is not open"));
    if (field < 0 || field >= fields_.size()) fail(QStringLiteral("there is no field number %1 to sort by").arg(field));
    if (fields_[field].def.type == 'M')
        fail(QStringLiteral("the list cannot be sorted by the memo field %1").arg(fields_[field].def.name));
    // The pending edit is posted before the order is rebuilt, so the new key of the edited record
    // counts.
    CheckBrowseMode();
    indexField_ = field;
    indexDesc_ = descending;
    rebuildOrder(currentRecNo());
    // The order file is derived data; it is kept beside the table for other tools and may go at any time.
    QByteArray ntx = "ADCASTER-ORDER 1\n" + fields_[field].def.name.toLatin1() + (descending ? " DESC\n" : " ASC\n");
    QByteArray numbers(order_.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < order_.size(); ++i) qToLittleEndian<quint32>(quint32(order_[i]), numbers.data() + i * 4);
    // With an empty path, only the in-memory order changes.
    if (!indexFile.isEmpty()) writeFileSafely(indexFile, ntx + numbers);
    changed();
}

void DbfTable::ClearIndex() {
    CheckBrowseMode();
    if (indexField_ < 0) return;
    indexField_ = -1;
    if (state_ != State::Inactive) {
        rebuildOrder(currentRecNo());
        changed();
    }
}

double DbfTable::numericKey(const QByteArray& bytes, char type) {
    // N keys are compared as numbers, so " 9" sorts before "10".
    if (type == 'N') return bytes.trimmed().toDouble();
    const char c = bytes.isEmpty() ? ' ' : bytes[0];  // logical: false before true
    // For logical fields, T and Y are 1 while F, N and a blank are all 0, and the stable sort
    // keeps those by record number.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 1 : 0;
}

int DbfTable::compareKeys(int a, int b) const {
    const char type = fields_[indexField_].def.type;
    const QByteArray ka = fieldBytes(a, nullptr, indexField_), kb = fieldBytes(b, nullptr, indexField_);
    int c = 0;
    if (type == 'N' || type == 'L') {
        const double da = numericKey(ka, type), db = numericKey(kb, type);
        c = da < db ? -1 : da > db ? 1 : 0;
    } else {
        // C and D keys compare byte by byte: yyyyMMdd dates sort by time, and blank dates sort
        // before all the others.
        c = std::memcmp(ka.constData(), kb.constData(), ka.size());  // fixed width: the same size
    }
    // A descending index reverses the comparison, so Post's binary search matches the descending
    // order as well.
    return indexDesc_ ? -c : c;
}

void DbfTable::rebuildOrder(int keepRecNo) {
    order_.clear();
    order_.reserve(recordCount_);
    // The filter is applied first and the sort second, so only visible records are sorted.
    for (int r = 1; r <= recordCount_; ++r)
        if (!filtered_ || matchesFilter(r, nullptr)) order_.append(r);
    if (indexField_ >= 0) {
        const FieldInfo& f = fields_[indexField_];
        const char type = f.def.type;
        const bool desc = indexDesc_;
        if (type == 'N' || type == 'L') {
            // Keys are indexed by record number and computed once each, so the comparator reads no
            // record data.
            QVector<double> keys(recordCount_ + 1);
            for (int r : order_) keys[r] = numericKey(fieldBytes(r, nullptr, indexField_), type);
            // A stable sort on an ascending list leaves records with equal keys in record-number
            // order; Post's insertion relies on this.
            std::stable_sort(order_.begin(), order_.end(),
                             [&](int a, int b) { return desc ? keys[a] > keys[b] : keys[a] < keys[b]; });
        } else {
            // The keys side by side, so the sort reads one small buffer.
            const int len = f.def.length;
            QByteArray keys(qint64(recordCount_ + 1) * len, '\0');
            for (int r : order_) std::memcpy(keys.data() + qint64(r) * len, fieldBytes(r, nullptr, indexField_).constData(), len);
            const char* k = keys.constData();
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
                const int c = std::memcmp(k + qint64(a) * len, k + qint64(b) * len, len);
                return desc ? c > 0 : c < 0;
            });
        }
    }
    row_ = -1;
    if (keepRecNo) {
        const auto it = std::find(order_.begin(), order_.end(), keepRecNo);
        if (it != order_.end()) row_ = int(it - order_.begin());
    }
    // If the kept record is not visible, or none was asked for, the cursor goes to the first row.
    if (row_ < 0 && !order_.isEmpty()) row_ = 0;
    eof_ = bof_ = order_.isEmpty();
}

void DbfTable::changed() {
    if (onChanged) onChanged();
}

void DbfTable::moved(int fromRecNo) {
    // onMoved is raised only when the current record number differs, so a move that stays put
    // raises nothing.
    if (onMoved && currentRecNo() != fromRecNo) onMoved();
}

void DbfTable::CheckBrowseMode() {
    // Posting here is what makes moving, sorting, filtering and packing commit an unposted edit
    // rather than lose it.
    if (state_ == State::Edit || state_ == State::Insert) Post();
}
