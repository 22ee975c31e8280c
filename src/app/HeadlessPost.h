#pragma once
// Posting without a screen: the tables, the advertisement, an offscreen browser and the posting
// run, with the report printed as it is made. No main window.
#include <QString>

struct HeadlessOptions {
    QString dataFolder;
    QString adFile;
    int from = 0;             // record number to start at; 0: the first
    int boardTimeoutSeconds = 60;
};

// Runs the posting over the automatic boards and returns the exit status: 0 when every
// automatic board was posted, 1 when any was not, 2 on a file error.
int RunHeadlessPost(const HeadlessOptions& options);
