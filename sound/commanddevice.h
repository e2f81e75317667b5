#pragma once
// A music device driven by command strings, in the manner of a multimedia
// command interface: "open <file> [type <kind>] [alias <name>]",
// "play <alias>", "stop <alias>", "close <alias>", "status <alias> mode".
// Keywords and aliases ignore case; a double-quoted element may hold spaces.
// File names are local paths, opened as they stand: the game window has
// already found its data files in the class folder.

#include "musicbackend.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>

namespace sound {

// Answers of CommandDevice::send.
enum CommandResult : int {
    kCommandOk = 0,
    kCommandUnknown = 1,         // no such command word
    kCommandMissingDevice = 2,   // the command names no file or alias
    kCommandUnknownKeyword = 3,  // an argument the command does not take
    kCommandMissingValue = 4,    // a keyword without its value ("alias" at the end)
    kCommandUnterminatedQuote = 5,
    kCommandAliasInUse = 6,       // "open" of an alias that is open
    kCommandNotOpen = 7,          // an alias that is not open
    kCommandCannotOpenFile = 8,   // the file is missing, unreadable or there is no device
    kCommandUnsupportedItem = 9,  // a status item other than "mode"
};

class CommandDevice {
public:
    explicit CommandDevice(std::unique_ptr<MusicBackend> backend);
    ~CommandDevice();

    // Carries out `command`. For "status … mode" writes "playing" or
    // "stopped" to `reply`, cut to what a buffer of `replyLength` characters
    // holds with its terminator; other commands and failures leave it empty.
    // With `replyLength` <= 0 `reply` is not touched.
    int send(const QString& command, QString* reply = nullptr, int replyLength = 0);

private:
    struct Token {
        QString text;
        bool quoted = false;
        bool is(const char* keyword) const;
    };
    static bool tokenize(const QString& command, QList<Token>* tokens);
    int open(const QList<Token>& tokens);

    std::unique_ptr<MusicBackend> m_backend;
    std::map<QString, std::unique_ptr<MusicPiece>> m_open;  // by lower-cased alias
};

}  // namespace sound
