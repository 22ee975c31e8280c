#pragma once
// Posting without a screen: the window's posting run, with the report printed as it is made.
#include <QString>

struct HeadlessOptions {
    QString dataFolder;
    QString adFile;
    int from = 0;             // record number to start at; 0: the first
    int boardTimeoutSeconds = 60;
};

// Runs the posting over the automatic boards and returns the exit status: 0 when every
// automatic board got " - Успешно", 1 when any did not, 2 on a file error.
int RunHeadlessPost(const HeadlessOptions& options);
