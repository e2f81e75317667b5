#pragma once
// A roster from the Windows PC copied into the class folder under the
// store's own name: "erabota2006.mdb" with a Microsoft Jet database inside,
// which the game cannot open as its store. It can be read in: the Jet file
// is kept beside, renamed "erabota2006.mdb.jet" and never changed
// otherwise, and a new store takes its place, holding the rows the class
// book's "読み込み" takes from the file (names cleaned, photos found beside
// it, a row whose photo is not found with its name only). The new store is
// made whole first, in a folder of its own ("erabota2006.mdb.readin", then
// "erabota2006.mdb.readin-done" once it holds the roster), and the names
// change last: until the new store holds the roster, "erabota2006.mdb" is
// the Jet file. A read-in cut off (killed, a power cut) is undone or
// finished at the next start by finishCutReadIn(): that start offers the
// read-in again or opens the new store with its roster. Whatever fails on
// the way, the Jet file keeps or gets back its own name.

#include "classlist/classlist.h"

#include <QString>

namespace classlist {

// Added to the store's file name for the Jet file kept beside the new store.
constexpr char kKeptJetSuffix[] = ".jet";

struct JetStoreOffer {
    // For the teacher, when a Jet roster that can be read in lies where the
    // store of the class should be: what it holds, and whether to read it in.
    QString question;
    // Why a Jet database lying there cannot be read in.
    QString problem;
    // The roster read from it, with its photos found (or why it cannot be
    // read), for readInJetStore().
    ClassList list;
};

// What lies at the store's path of `classFolder`; both texts are empty when
// it is no Jet database. Only reads.
JetStoreOffer jetStoreOffer(const QString& classFolder);

// Puts `list`, the roster jetStoreOffer() read from the Jet file at the
// store's path of `classFolder`, into a new store there, as above; the
// caller holds the class's lock (classlock.h). False, with `error` for the
// teacher, when the file there is no Jet database, when the Jet file cannot
// be kept under its new name or the new store cannot be written: then the
// folder holds the Jet file, under the store's name, as before (or, when
// even that fails, `error` says where it is).
bool readInJetStore(const QString& classFolder, const ClassList& list, QString* error);

// Undoes a read-in into `classFolder` that was cut off before its new store
// was made, or finishes one cut off after; the caller holds the class's
// lock. What was done (or, should a step fail, where the files are) goes to
// standard error, naming the store.
void finishCutReadIn(const QString& classFolder);

}  // namespace classlist
