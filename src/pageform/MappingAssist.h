#pragma once
// The two commands of the mapping assistant: propose, from the loaded page, which control
// carries each board field (shown in the field list's sixth column), and write the proposals
// into the current board record.
#include "FieldProposer.h"

#include <functional>

class BrowserCommands;
class DbfTable;

class MappingAssist {
public:
    // `running` tells whether a posting run is on: the board record is then the run's.
    MappingAssist(BrowserCommands& commands, DbfTable& boards, std::function<bool()> running);

    std::function<void(const QString& text)> message;
    std::function<bool(const QString& text, const QString& caption)> askOkCancel;
    // The user's own word rules, beside the settings; a missing file adds nothing.
    QString userWordsFile;

    // "Предложить поля": reads the page once and shows the proposals in the field list.
    void Propose();
    // Whether the proposals still belong to the field list and to the board now shown.
    bool CanApply() const;
    // "Применить предложение": one edit and one post of the current board. Empty mapping fields
    // are filled; names already stored that would change are listed in one question first, and
    // nothing is written unless it is answered OK.
    void Apply();

    const Proposals& proposals() const { return proposals_; }
    // How sure a proposal is, in a word.
    static QString sureWord(bool sure);

private:
    BrowserCommands& commands_;
    DbfTable& boards_;
    std::function<bool()> running_;
    Proposals proposals_;
    QString boardFile_;
    int boardRecord_ = 0;
};
