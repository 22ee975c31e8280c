/*
 * Runs the mapping assistant's two commands against the shown page and the board table. Propose
 * reads the control descriptions once and re-reads the field list if the two no longer line up. It
 * then hands the controls and the built-in word table, plus the user's word file, to ProposeFields
 * and puts one mark per field-list row into the list. It also notes the board's file name and
 * record number. CanApply compares those with the board now shown. Apply then writes the differing
 * proposed values in one edit and post, asking first when stored names would change.
 */
#include "MappingAssist.h"

#include "BrowserCommands.h"
#include "boards/dbf/DbfTable.h"
#include "core/AppError.h"

namespace {

// Rows and controls match only with equal length and the same name at every index, so the same
// names in another order do not match; two empty lists match.
bool sameControls(const QList<FieldRow>& rows, const QList<ControlInfo>& controls) {
    if (rows.size() != controls.size()) return false;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].Name != controls[i].name) return false;
    return true;
}

}  // namespace

MappingAssist::MappingAssist(BrowserCommands& commands, DbfTable& boards, std::function<bool()> running)
    : commands_(commands), boards_(boards), running_(std::move(running)) {}

QString MappingAssist::sureWord(bool sure) { return sure ? QStringLiteral("уверенно") : QStringLiteral("вероятно"); }

void MappingAssist::Propose() {
    // Old proposals and the list's marks are cleared first, so every early return below leaves no
    // marks from an earlier page.
    proposals_ = {};
    FieldListModel& fields = commands_.fields();
    fields.setProposals({});
    Page& page = commands_.page();
    ControlDescriptions described = page.DescribeControls();  // the one page call of a proposal
    if (described.controls.isEmpty() && described.error.isEmpty()) {
        if (message) message(QStringLiteral("На странице нет полей форм: предлагать нечего."));
        return;
    }
    if (!sameControls(fields.rows(), described.controls)) {
        // The page changed after its field list was read (a script added controls, say): the
        // list is read again, and the page once more; never under a posting run's fill, which
        // walks the list.
        if (!(running_ && running_())) {
            commands_.ListFormFields();
            described = page.DescribeControls();
        }
        // A second mismatch, or an error after the re-read, gives up; during a posting run nothing
        // was re-read, so the first mismatch always ends here.
        if (!sameControls(fields.rows(), described.controls) || !described.error.isEmpty()) {
            if (message) message(QStringLiteral("Страница изменилась, пока её читали. Повторите команду."));
            return;
        }
    }
    WordTable words = WordTable::builtIn();
    QStringList problems;
    // A readable file with bad lines still adds its good rules and reports the skipped lines
    // through problems; an unreadable file adds one problem of its own.
    if (!userWordsFile.isEmpty() && !words.addFile(userWordsFile, &problems))
        problems << QStringLiteral("the file cannot be read");
    proposals_ = ProposeFields(described.controls, words);
    boardFile_ = boards_.FileName;
    // Record 0 stands for an inactive board, and CanApply refuses it, so proposals made then can
    // never be applied.
    boardRecord_ = boards_.Active() ? boards_.RecNo() : 0;

    QStringList marks;
    // One mark per field-list row, the field name and the sureness word, or an empty text for a
    // row without a proposal.
    for (int row = 0; row < fields.rowCount(); ++row) {
        const Proposal* p = proposals_.forRow(row);
        marks << (p ? p->field + u' ' + sureWord(p->sure) : QString());
    }
    // With no proposals the list keeps the empty set given at the start.
    if (!proposals_.items.isEmpty()) fields.setProposals(marks);
    QStringList told;
    if (proposals_.items.isEmpty()) told << QStringLiteral("Страница не говорит, какой элемент несёт какое поле доски: ничего не предложено.");
    if (!problems.isEmpty())
        told << QStringLiteral("В файле слов %1 пропущены строки:\n%2").arg(userWordsFile, problems.join(u'\n'));
    if (!told.isEmpty() && message) message(told.join(QStringLiteral("\n\n")));
}

bool MappingAssist::CanApply() const {
    // Proposals apply only while the list still shows them, no posting run owns the record, and
    // the same board file sits at the same nonzero record as when they were made.
    return !proposals_.items.isEmpty() && commands_.fields().hasProposals() && !(running_ && running_()) &&
           boards_.Active() && boardRecord_ != 0 && boards_.RecNo() == boardRecord_ && boards_.FileName == boardFile_;
}

void MappingAssist::Apply() {
    if (!CanApply()) return;
    // What was typed in the record form is stored first, so that it is what the proposals meet.
    boards_.CheckBrowseMode();
    QList<QPair<int, QString>> writes;
    QStringList replaced;
    for (const Proposal& p : proposals_.items) {
        // Proposals for fields the board lacks are skipped, and so are those whose trimmed stored
        // text already equals the value; only a non-empty differing text is listed for the
        // question.
        const int field = boards_.FieldIndex(p.field);
        if (field < 0) continue;
        const QString stored = boards_.DisplayText(field).trimmed();
        if (stored == p.value) continue;
        if (!stored.isEmpty()) replaced << QStringLiteral("%1: %2 → %3").arg(p.field, stored, p.value);
        writes.append({field, p.value});
    }
    if (writes.isEmpty()) {
        if (message) message(QStringLiteral("Доска уже содержит все предложенные имена."));
        return;
    }
    // With nothing to replace, the writes go ahead unasked; with replacements, a missing
    // askOkCancel counts as Cancel.
    if (!replaced.isEmpty() &&
        !(askOkCancel && askOkCancel(QStringLiteral("Заменить имена, уже записанные в доске?\n\n") + replaced.join(u'\n'),
                                     QStringLiteral("Применить предложение"))))
        return;
    // All writes share one edit and one post; any exception cancels the edit and is passed on to
    // the caller.
    boards_.Edit();
    try {
        for (const auto& [field, value] : writes) boards_.SetAsString(field, value);
        boards_.Post();
    } catch (...) {
        boards_.Cancel();
        throw;
    }
}
