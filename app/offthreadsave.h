#pragma once
// Writes to the store run on a thread of their own: a slow disk (a second
// or more per sync) must not freeze the window in front of the class. The
// window thread meanwhile goes on drawing and running its timers; keys and
// clicks wait until the write is done, so nothing starts a second write or
// moves on before the first has ended, and writes keep their order. A write
// that takes longer than kSavingNoteAfter shows "保存中…" over the window.
// A file read (an Access file through libmdb may take its whole 5 s bound)
// runs the same way with "読み込み中…".

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace app {

constexpr std::chrono::milliseconds kSavingNoteAfter{500};

// The notes' texts.
QString savingNoteText();
QString readingNoteText();

// Runs `work` off the window thread and returns once it has ended; `window`
// (may be null) shows `note` when `noteAfter` passes first. Work that
// uses a SQLite connection must open it itself, on the thread it runs on.
void runOffWindowThread(QWidget* window, const std::function<void()>& work,
                        std::chrono::milliseconds noteAfter = kSavingNoteAfter, const QString& note = savingNoteText());

// The same for work with a result.
template <class Work>
auto offWindowThread(QWidget* window, Work&& work, std::chrono::milliseconds noteAfter = kSavingNoteAfter,
                     const QString& note = savingNoteText())
{
    std::optional<decltype(work())> result;
    runOffWindowThread(
        window, [&] { result.emplace(work()); }, noteAfter, note);
    return std::move(*result);
}

}  // namespace app
