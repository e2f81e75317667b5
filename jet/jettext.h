#pragma once
// Text as Jet 4 stores it in a field: UTF-16LE, or the compressed form, which
// starts with the bytes FF FE and then holds each character below U+0100 in
// one byte, a 00 byte switching between one-byte and two-byte characters.
// Decoded here rather than by libmdb 1.0.0, which takes the units as UCS-2
// and so turns a character beyond U+FFFF (the 𠮷 of 𠮷田) into "??".

#include <QByteArrayView>
#include <QString>

namespace jet {

struct DecodedText {
    QString text;
    // False when something could not be decoded (a surrogate without its
    // pair, a last byte without its partner): each such place shows U+FFFD.
    bool complete = true;
};

DecodedText decodeJet4Text(QByteArrayView raw);

}  // namespace jet
