#pragma once
// The boards of the demo site and how the demo boards list maps their posting forms. The site,
// the list writer and the benchmarks read this one table.
#include <string>
#include <utility>
#include <vector>

struct DemoBoard {
    std::string slug;   // the posting page is /board/<slug> (faults: /fault/<slug>)
    std::string title;  // the board's title in the boards list
    std::string type;   // "A": posted by the run; "N": by hand
    bool fault = false;  // a misbehaving server, for the fault tests
    // Boards-table field and its value (control names, the submit name, a login of the board).
    std::vector<std::pair<std::string, std::string>> fields;
};

// The boards shown by the demo, in list order: every page shape of the site, one board kept for
// posting by hand, and a page that is not there.
const std::vector<DemoBoard>& DemoBoards();
// N automatic boards taken in turn from the demo boards that accept a posting (for runs over
// many boards: the list written by --copies and the benchmark's floor walk the same pages).
std::vector<DemoBoard> DemoBoardCopies(int count);
// Servers that fail in different ways: the connection closed, an error 500, a redirect loop, no
// answer at all; a board without an address, one whose address fills all 80 characters of its
// field (the city board, padded by a query), and a page that reloads itself every second.
const std::vector<DemoBoard>& FaultBoards();
// Pages shaped as real boards often are: message boxes on loading and before sending, forms
// that post into a new window, pages that move on by themselves, <button> and image submit
// controls, options without values, a form sent by a script without a new page. Each accepts
// exactly one posting per visit.
const std::vector<DemoBoard>& RealWorldBoards();
// N automatic boards taken in turn from the real-world boards.
std::vector<DemoBoard> RealWorldBoardCopies(int count);
