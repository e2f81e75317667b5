#pragma once
// The roster tests' class folder: a fresh empty store made as the data maker
// makes one (or none), handed to the windows and stores a test makes; the
// message box and the question box recorded instead of shown, and the end of
// the program thrown as ProgramEnded (testsupport.h) instead of ending the
// process. A question gets `answer`, or its last answer (as a box closed
// without one) when that is -1.

#include "app/frame.h"
#include "data/datafiles.h"
#include "store/rosterstore.h"
#include "store/storeschema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

class RosterFixture {
public:
    explicit RosterFixture(bool withStore = true)
    {
        if (withStore)
            m_storeMade = data::writeEmptyStore(storePath());
        app::setErrorHandler([this](const QString& text, const QString& title) {
            messages << text;
            titles << title;
        });
        throwOnEnd();
        app::setChoiceHandler([this](const QString& text, const QStringList& answers) {
            questions << text;
            return answer >= 0 ? answer : int(answers.size()) - 1;
        });
        app::resetExitStatus();
    }

    ~RosterFixture()
    {
        app::setErrorHandler({});
        app::setEndHandler({});
        app::setChoiceHandler({});
        app::resetExitStatus();
    }

    bool isValid() const { return m_dir.isValid() && m_storeMade; }
    QString path() const { return m_dir.path(); }
    QString storePath() const { return m_dir.filePath(QString::fromUtf8(store::kStoreFileName)); }

    QStringList messages;  // shown in message boxes, in order
    QStringList titles;
    QStringList questions;  // asked in question boxes, in order
    int answer = -1;

private:
    QTemporaryDir m_dir;
    bool m_storeMade = true;
};

// The roster the store of `folder` holds, as the game reads it; nothing when
// it cannot be read.
inline std::optional<store::RosterRows> storedRows(const QString& folder) { return store::RosterStore(folder).load(); }

// The entries of `folder`, hidden ones too, by name.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
