#pragma once
// A dBase table: a ".dbf" data file (dBase III or IV layout), a ".dbt" memo file, and a
// derived sort index. Field types N, C, L, D and M; texts in code page 1251.
//
// The whole record area is read at Open and kept in memory; every Post writes the record and
// the header's record count to the file before it returns (no fsync), so a process killed at
// any moment leaves a table that opens with every record posted before.
//
// With a password, the records and memos are encrypted (XChaCha20, key derived from the
// password); the header and field descriptors stay plain, and the header says whether the
// records are encrypted, so plain tables of other tools open and stay plain.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

enum class DbfVersion { DBase3, DBase4 };

struct DbfFieldDef {
    QString name;
    char type = 'C';  // N, C, L, D, M
    int length = 0;
    int decimals = 0;
};

class DbfTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    DbfTable();
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Configuration, set before Open.
    QString FileName;
    DbfVersion Version = DbfVersion::DBase4;
    QString Password;

    // Writes an empty table (and its memo file when a field is a memo). Throws AppError.
    static void CreateTable(const QString& path, DbfVersion version, const QList<DbfFieldDef>& fields,
                            const QString& password);
    static QString memoPathFor(const QString& dbfPath);

    // Throws AppError naming the file when it cannot be opened as a table.
    void Open();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool Encrypted() const { return encrypted_; }

    int FieldCount() const { return int(fields_.size()); }
    const DbfFieldDef& Field(int i) const { return fields_[i].def; }
    int FieldIndex(const QString& name) const;  // -1 when there is none
    int FieldByName(const QString& name) const;  // throws AppError when there is none

    // Records in the file, deleted and filtered ones included.
    int RecordCount() const { return recordCount_; }

    // The cursor moves over the visible records (filter applied) in the active order.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const;        // 1-based record number of the current record, 0 when none
    void SetRecNo(int recNo);  // makes that record current (when it is visible)
    int VisibleCount() const { return int(order_.size()); }
    int RecNoAt(int row) const { return order_[row]; }
    int RowOf(int recNo) const;  // -1 when not visible
    int CurrentRow() const { return row_; }

    // Values of the current record (or of the record being edited).
    QString AsString(int field) const;
    int AsInteger(int field) const;
    double AsFloat(int field) const;
    bool AsBoolean(int field) const;
    QDate AsDateTime(int field) const;
    // The text shown and edited: character values without their trailing fill (codes 0 to 32),
    // dates as dd.MM.yyyy, logicals as T or F.
    QString DisplayText(int field) const;
    // The same for any record, without moving the cursor.
    QString ValueAt(int recNo, int field) const;
    QString DisplayTextAt(int recNo, int field) const;
    bool IsDeletedAt(int recNo) const;
    // The field's bytes as text, padded, without following a memo pointer.
    QString RawAt(int recNo, int field) const;

    // Editing. Values set outside Edit/Insert raise an error.
    void SetAsString(int field, const QString& value);
    void SetAsInteger(int field, int value);
    void SetAsBoolean(int field, bool value);
    void SetAsDateTime(int field, const QDate& value);
    void Edit();    // with no record shown, starts a new one
    void Append();
    void Insert();  // the same as Append: records are added at the end of the file
    void Post();
    void Cancel();
    void Delete();  // marks the current record deleted; an error when none is shown
    void Recall();
    bool IsDeleted() const;
    // Removes the records marked deleted; `progress` hears of the records gone through now and then.
    void Pack(const std::function<void(int done, int total)>& progress = {});

    bool Locate(int field, const QString& value, bool partialKey);

    // FIELD = "text" keeps equal values (numbers compared as numbers); FIELD = "text*" keeps
    // values that begin with text. Anything else raises an error and changes nothing.
    void SetFilter(const QString& expression);
    QString Filter() const { return filterText_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // Sorts by one field (stable for equal keys) and writes the order to `indexFile`, a derived
    // file that may be deleted at any time. A memo field cannot be a key: an error, order unchanged.
    void AddIndex(const QString& indexFile, int field, bool descending);
    void ClearIndex();
    int IndexField() const { return indexField_; }
    bool IndexDescending() const { return indexDesc_; }

    // Called after every change of the visible rows or their contents (for grid models).
    std::function<void()> onChanged;
    // Called after the cursor moved to another record (for record forms).
    std::function<void()> onMoved;
    // Called by Post before the record is written, so that controls bound to the table put
    // their texts into the record being edited.
    std::function<void()> onUpdateRecord;
    // A record being edited is posted before the cursor moves, the order or the filter changes,
    // a record is added or deleted, or the table is packed. An error leaves the cursor where it was.
    void CheckBrowseMode();

private:
    struct FieldInfo {
        DbfFieldDef def;
        int offset = 0;  // within the record, after the deletion flag
    };
    // The record as stored (encrypted or not) and the record in plain text (decrypted on demand).
    const char* storedRecord(int recNo) const;
    const char* recordPtr(int recNo) const;
    // One field's plain bytes: from `record` when given, else from record recNo, decrypting
    // only the bytes of that field (a sort or a search touches one field of every record).
    QByteArray fieldBytes(int recNo, const char* record, int field) const;
    QString rawText(int recNo, const char* record, int field) const;
    QString valueOf(int recNo, const char* record, int field) const;
    QString displayOf(int recNo, const char* record, int field) const;
    const char* currentRecord() const;
    int currentRecNo() const;
    void requireRecord() const;
    void requireEditing(int field) const;
    void rebuildOrder(int keepRecNo);
    // The sort key of a number or logical field as a number (logical: false 0, true 1).
    static double numericKey(const QByteArray& bytes, char type);
    // Compares two records by the index key, in the index's direction.
    int compareKeys(int a, int b) const;
    bool matchesFilter(int recNo, const char* record) const;
    void writeRecord(int recNo, const QByteArray& plain);
    void setDeletionFlag(int recNo, char flag);
    void writeHeaderCount();
    QString readMemo(quint32 block) const;
    quint32 writeMemo(const QString& text);
    // Encrypts or decrypts a record in place, or from `source` into `data` (the deletion flag aside).
    void cryptRecord(char* data, int recNo, const char* source = nullptr) const;
    void cryptMemo(char* data, qsizetype size, quint32 block) const;
    void changed();
    void moved(int fromRecNo);
    void step(int direction);  // one row on, without posting or telling
    [[noreturn]] void fail(const QString& what) const;

    State state_ = State::Inactive;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QFile> memo_;
    QVector<FieldInfo> fields_;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int recordCount_ = 0;
    quint8 versionByte_ = 0;
    bool encrypted_ = false;
    QByteArray key_;
    QByteArray salt_;
    int memoBlockSize_ = 512;
    bool memoLengthForm_ = false;  // dBase IV memo blocks (length header)
    // Records present at Open are read from a mapping of the file (the kernel keeps it in step
    // with every write); records added since are kept in `appended_`, in plain text.
    const uchar* map_ = nullptr;
    int mappedCount_ = 0;
    QByteArray appended_;
    mutable QHash<int, QByteArray> plainCache_;  // decrypted records of an encrypted table

    QVector<int> order_;  // visible record numbers in the active order
    int row_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    QByteArray buffer_;           // the record being edited
    QHash<int, QString> pendingMemos_;
    int editRecNo_ = 0;

    QString filterText_;
    int filterField_ = -1;
    QString filterValue_;
    bool filterPrefix_ = false;
    bool filtered_ = false;

    int indexField_ = -1;
    bool indexDesc_ = false;
};
