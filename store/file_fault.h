// Why a file operation of the store failed, in words for the user.
#pragma once

// A cause is an errno value or one of these codes of our own.
constexpr int NotARegularFile = -2;  // a FIFO, a device, a socket (a folder is EISDIR)
constexpr int ChangedOnDisk = -3;    // another program wrote the file meanwhile

// The cause as a short CP932 text ("アクセスが許可されていません").
const char* faultText(int cause);
