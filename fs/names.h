#pragma once

// What makes a name safe to hand to the file system, and the names the
// program keeps in a folder for itself.

#include <optional>
#include <string>
#include <string_view>

#include "fs/file_system.h"

// The character that stands in a shown name for one the code page cannot hold.
inline constexpr char kStandIn = '?';

// True when name can only name an entry of the folder it is used in: not
// empty, not only dots and blanks ("." and ".." among them), no "\", "/", ":",
// "*", "?", '"', "<", ">", "|" and no byte below 0x20.  The scan reads CP932:
// a lead byte takes its trail byte with it (the 0x5C of "表" is no separator),
// and a lead byte without a valid trail byte makes the name unsafe.
bool IsPlainFileName(std::string_view name);
// The same test on a name as the file system holds it.
bool IsPlainFileName(WideView name);

// Names Windows keeps for devices (CON, NUL, COM1, LPT1, ..., with any
// extension): a file that had one could not be opened by other programs.
bool IsDeviceName(WideView name);

// The name the file system stores for name: without trailing dots and blanks.
std::string StoredName(std::string_view name);
WideString StoredName(WideView name);

// folder + "\" + name, with no second backslash after a drive's root.
WideString JoinPath(WideView folder, WideView name);

// The work folders of a run: "$_Temp0_$" to "$_Temp255_$".
inline constexpr int kWorkFolderNumbers = 256;
WideString WorkFolderName(int number);
// The number of a work folder's name, if it is one.
std::optional<int> WorkFolderNumber(WideView name);

// The record of the last run in a folder (a hidden system file beside the
// files it renamed).
inline constexpr char16_t kRecordName[] = u"$_Vorel_$.journal";

// How the program's record of a run begins.  A file of the record's name that
// does not begin so is not the program's, and is never written over.
inline constexpr std::string_view kRecordMagic("VorelJ1\n", 8);
bool LooksLikeAJournal(std::string_view bytes);
