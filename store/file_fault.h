// Why a file operation of the store failed, in words for the user.
#pragma once

// A cause is an errno value or one of these codes of our own.
constexpr int NotARegularFile = -2;  // a FIFO, a device, a socket (a folder is EISDIR)
constexpr int ChangedOnDisk = -3;    // another program wrote the file meanwhile
constexpr int UntrustedLink = -4;    // a symbolic link of another user's in a shared sticky folder
constexpr int HardLinked = -5;       // a lock file with other names: another file's contents
constexpr int JournalDamaged = -6;   // a journal whose bytes are not the ones it was written with
constexpr int NoJournalHome = -7;    // neither the folder nor the user's state folder can hold a journal
constexpr int NotTheSameFile = -8;   // the file of that name is no longer the one that was written
constexpr int SymbolicLinkFound = -9;  // a symbolic link where a file of ours must stand

// The cause as a short CP932 text ("アクセスが許可されていません").
const char* faultText(int cause);
