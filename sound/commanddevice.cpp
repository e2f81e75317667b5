/*
 * Carries out one command string on a music backend and answers with a result code. send() splits
 * the text into tokens, checks the command word and the device name, and passes "open" on to
 * open(), which loads a piece and stores it under its lower-cased alias. The other commands look
 * the alias up there, so they work only between an "open" and its "close".
 */
#include "commanddevice.h"

namespace sound {

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
}  // namespace

bool CommandDevice::Token::is(const char* keyword) const
{
    // Quoting turns a word into plain data: `"play" Midi` is an unknown command.
    return !quoted && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

CommandDevice::CommandDevice(std::unique_ptr<MusicBackend> backend) : m_backend(std::move(backend)) {}

// Members are destroyed in reverse order, so the open pieces go before m_backend, which their
// destructors may still use.
CommandDevice::~CommandDevice() = default;

bool CommandDevice::tokenize(const QString& command, QList<Token>* tokens)
{
    qsizetype i = 0;
    const qsizetype n = command.size();
    while (i < n) {
        if (isSeparator(command[i])) {
            ++i;
            continue;
        }
        Token token;
        if (command[i] == QLatin1Char('"')) {
            const qsizetype close = command.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            token.text = command.mid(i + 1, close - i - 1);
            token.quoted = true;
            i = close + 1;
        } else {
            // A quote counts only at the start of a token: `a"b c"` gives `a"b` and `c"`, with no
            // error.
            const qsizetype start = i;
            while (i < n && !isSeparator(command[i]))
                ++i;
            token.text = command.mid(start, i - start);
        }
        tokens->append(token);
    }
    return true;
}

int CommandDevice::send(const QString& command, QString* reply, int replyLength)
{
    const bool hasReply = reply && replyLength > 0;
    if (hasReply)
        reply->clear();

    QList<Token> tokens;
    if (!tokenize(command, &tokens))
        return kCommandUnterminatedQuote;
    if (tokens.isEmpty())
        return kCommandUnknown;
    const Token& word = tokens[0];
    // Tested before the token count, so a lone "foo" is unknown rather than missing its device.
    const bool known = word.is("open") || word.is("play") || word.is("stop") || word.is("close") || word.is("status");
    if (!known)
        return kCommandUnknown;
    if (tokens.size() < 2)
        return kCommandMissingDevice;
    if (word.is("open"))
        return open(tokens);

    const auto found = m_open.find(tokens[1].text.toLower());
    if (found == m_open.end())
        return kCommandNotOpen;
    MusicPiece& piece = *found->second;

    if (word.is("status")) {
        if (tokens.size() < 3)
            return kCommandMissingValue;
        if (tokens.size() > 3 || !tokens[2].is("mode"))
            return kCommandUnsupportedItem;
        if (hasReply) {
            // A replyLength of 5 leaves room for "play" and the terminator.
            const QString mode = piece.isPlaying() ? QStringLiteral("playing") : QStringLiteral("stopped");
            *reply = mode.left(replyLength - 1);
        }
        return kCommandOk;
    }
    if (tokens.size() > 2)
        return kCommandUnknownKeyword;
    if (word.is("play")) {
        if (!piece.isPlaying())
            piece.play();
    } else if (word.is("stop")) {
        piece.stop();
    } else {
        // Destroys the piece, which silences it; `piece` dangles from here on.
        m_open.erase(found);
    }
    return kCommandOk;
}

int CommandDevice::open(const QList<Token>& tokens)
{
    const QString file = tokens[1].text;
    QString alias = file;
    // Arguments come in keyword and value pairs. The value of "type" is accepted but not used, and
    // a repeated "alias" overrides the earlier one.
    for (qsizetype i = 2; i < tokens.size(); i += 2) {
        const bool takesValue = tokens[i].is("alias") || tokens[i].is("type");
        if (!takesValue)
            return kCommandUnknownKeyword;
        if (i + 1 >= tokens.size())
            return kCommandMissingValue;
        if (tokens[i].is("alias"))
            alias = tokens[i + 1].text;
    }
    const QString key = alias.toLower();
    // Checked before loading, so a refused "open" leaves the file unread.
    if (m_open.count(key))
        return kCommandAliasInUse;
    std::unique_ptr<MusicPiece> piece = m_backend->load(file);
    if (!piece)
        return kCommandCannotOpenFile;
    m_open.emplace(key, std::move(piece));
    return kCommandOk;
}

}  // namespace sound
