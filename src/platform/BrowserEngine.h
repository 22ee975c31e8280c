#pragma once
// Prepares the browser engine before the application object exists. As root, Chromium refuses
// to start with its sandbox, so the program passes --no-sandbox itself and says so once.
// Returns true when the sandbox was switched off.
bool PrepareBrowserEngine(bool announce = true);
