// Photos kept on disk between runs: a second start over the same cache
// folder decodes nothing and shows every photo; an entry damaged, cut
// short, or replaced by another photo's or another size's is ignored, the
// photo decoded and its entry written anew; the folder keeps only one class
// at two sizes, and only for its user.

#include "photos/photocache.h"
#include "photos/photodecoder.h"
#include "photos/photodiskcache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using picker::PhotoCache;

namespace {

const QSize kReelBox(48, 48);   // pixels, small for speed; any size is kept alike
const QSize kOtherBox(24, 96);  // as many pixels as kReelBox, of another shape

QColor colourOf(int person) { return QColor::fromHsv(person * 8 % 360, 200, 100 + person % 3 * 60); }

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

bool writePhoto(const QString& file, QColor colour)
{
    QImage image(QSize(64, 48), QImage::Format_RGB32);
    image.fill(colour);
    return image.save(file);
}

QStringList entriesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.photo")}, QDir::Files, QDir::Name);
}

QByteArray contentOf(const QString& file)
{
    QFile handle(file);
    return handle.open(QIODevice::ReadOnly) ? handle.readAll() : QByteArray();
}

bool replaceContent(const QString& file, const QByteArray& bytes)
{
    QFile handle(file);
    return handle.open(QIODevice::WriteOnly | QIODevice::Truncate) && handle.write(bytes) == bytes.size();
}

// How an entry is spoilt, given its own bytes, the same photo's at another
// size and another photo's at the same size.
enum class Spoilt { Truncated, PixelFlipped, HeaderFlipped, Empty, LongerByAByte, OtherSize, OtherPhoto, Pipe, Link };

}  // namespace

class TestPhotoDiskCache : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_class.isValid());
        // Each test its own cache folder.
        m_cache.emplace();
        QVERIFY(m_cache->isValid());
        m_photos.clear();
        for (int person = 0; person < picker::kMaxParticipants; ++person) {
            const QString file = m_class.filePath(QStringLiteral("%1.png").arg(person));
            QVERIFY(writePhoto(file, colourOf(person)));
            m_photos << file;
        }
    }

    // A restart: a new cache over the folder the last run kept its photos in.
    void secondStartDecodesNothing_data()
    {
        QTest::addColumn<bool>("waits");  // asked through photo(), else preloaded in the background
        QTest::newRow("preloaded") << false;
        QTest::newRow("asked and waited for") << true;
    }
    void secondStartDecodesNothing()
    {
        QFETCH(bool, waits);
        const QString folder = m_cache->filePath(QStringLiteral("erabota"));
        preloadedRun(folder, m_photos, kReelBox);
        QCOMPARE(entriesIn(folder).size(), m_photos.size());
        QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        const int decodes = m_decoder.decodesStarted();
        PhotoCache cache(m_decoder);
        cache.keepOnDisk(folder);
        if (waits) {
            for (int person = 0; person < m_photos.size(); ++person)
                QVERIFY(near(centre(cache.photo(m_photos[person], {}, kReelBox)), colourOf(person)));
        } else {
            QSignalSpy preloaded(&cache, &PhotoCache::preloaded);
            cache.preload(m_photos, kReelBox);
            QVERIFY(preloaded.wait(10000));
            for (int person = 0; person < m_photos.size(); ++person) {
                const std::optional<QImage> shown = cache.photoIfReady(m_photos[person], {}, kReelBox);
                QVERIFY(shown);
                QCOMPARE(shown->size(), kReelBox);
                QVERIFY(near(centre(*shown), colourOf(person)));
            }
        }
        QCOMPARE(m_decoder.decodesStarted(), decodes);
    }

    void spoiltEntryIsDecodedAnew_data()
    {
        QTest::addColumn<Spoilt>("spoilt");
        QTest::newRow("truncated") << Spoilt::Truncated;
        QTest::newRow("a pixel changed") << Spoilt::PixelFlipped;
        QTest::newRow("its header changed") << Spoilt::HeaderFlipped;
        QTest::newRow("empty") << Spoilt::Empty;
        QTest::newRow("a byte longer") << Spoilt::LongerByAByte;
        // As many bytes as the right one, saying another size.
        QTest::newRow("the same photo at another size") << Spoilt::OtherSize;
        QTest::newRow("another photo's") << Spoilt::OtherPhoto;
        // Read, it would wait for a writer for ever.
        QTest::newRow("a named pipe") << Spoilt::Pipe;
        // To a file of the user's: read, then written through, it would be lost.
        QTest::newRow("a link to another file") << Spoilt::Link;
    }
    void spoiltEntryIsDecodedAnew()
    {
        QFETCH(Spoilt, spoilt);
        const QString photo = m_photos[0];
        const QString other = m_photos[1];
        const QString spare = m_cache->filePath(QStringLiteral("spare"));
        const QString folder = m_cache->filePath(QStringLiteral("erabota"));
        preloadedRun(spare, {photo}, kOtherBox);
        const QByteArray otherSize = contentOf(QDir(spare).filePath(entriesIn(spare).value(0)));
        QVERIFY(QDir(spare).removeRecursively());
        preloadedRun(spare, {other}, kReelBox);
        const QByteArray otherPhoto = contentOf(QDir(spare).filePath(entriesIn(spare).value(0)));
        preloadedRun(folder, {photo}, kReelBox);
        QCOMPARE(entriesIn(folder).size(), 1);
        const QString entry = QDir(folder).filePath(entriesIn(folder).first());
        const QByteArray sound = contentOf(entry);
        QCOMPARE(otherSize.size(), sound.size());
        QCOMPARE(otherPhoto.size(), sound.size());

        QByteArray bytes = sound;
        switch (spoilt) {
        case Spoilt::Truncated: bytes.truncate(bytes.size() / 2); break;
        case Spoilt::PixelFlipped: bytes[bytes.size() - 5] = char(bytes[bytes.size() - 5] ^ 0x10); break;
        case Spoilt::HeaderFlipped: bytes[3] = char(bytes[3] ^ 0x01); break;
        case Spoilt::Empty: bytes.clear(); break;
        case Spoilt::LongerByAByte: bytes.append('\0'); break;
        case Spoilt::OtherSize: bytes = otherSize; break;
        case Spoilt::OtherPhoto: bytes = otherPhoto; break;
        case Spoilt::Pipe:
        case Spoilt::Link: break;
        }
        const QString usersFile = m_cache->filePath(QStringLiteral("notes.txt"));
        if (spoilt == Spoilt::Pipe) {
            QVERIFY(QFile::remove(entry));
            QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        } else if (spoilt == Spoilt::Link) {
            // The other photo's entry, as it would pass every check through the link.
            QVERIFY(replaceContent(usersFile, otherPhoto));
            QVERIFY(QFile::remove(entry));
            QVERIFY(QFile::link(usersFile, entry));
        } else {
            QVERIFY(replaceContent(entry, bytes));
        }

        const int decodes = m_decoder.decodesStarted();
        {
            PhotoCache cache(m_decoder);
            cache.keepOnDisk(folder);
            const QImage shown = cache.photo(photo, {}, kReelBox);
            QCOMPARE(shown.size(), kReelBox);
            QVERIFY(near(centre(shown), colourOf(0)));
            QCOMPARE(m_decoder.decodesStarted(), decodes + 1);
        }
        // Written anew: the next start decodes nothing.
        QVERIFY(!QFileInfo(entry).isSymLink());
        QCOMPARE(contentOf(entry), sound);
        if (spoilt == Spoilt::Link)
            QCOMPARE(contentOf(usersFile), otherPhoto);
        preloadedRun(folder, {photo}, kReelBox);
        QCOMPARE(m_decoder.decodesStarted(), decodes + 1);
    }

    // A photo changed since its entry was written (the same bytes, a newer time).
    void changedPhotoIsDecodedAnew()
    {
        const QString folder = m_cache->filePath(QStringLiteral("erabota"));
        const QString photo = m_photos[2];
        preloadedRun(folder, {photo}, kReelBox);
        QVERIFY(writePhoto(photo, Qt::yellow));
        QFile handle(photo);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
        handle.close();

        const int decodes = m_decoder.decodesStarted();
        PhotoCache cache(m_decoder);
        cache.keepOnDisk(folder);
        QVERIFY(near(centre(cache.photo(photo, {}, kReelBox)), Qt::yellow));
        QCOMPARE(m_decoder.decodesStarted(), decodes + 1);
    }

    // Two classes of photos at two sizes: the folder keeps one class's
    // worth at two sizes, the ones used last.
    void keepsOneClassAtTwoSizes()
    {
        const QString folder = m_cache->filePath(QStringLiteral("erabota"));
        QStringList otherClass;
        for (int person = 0; person < picker::kMaxParticipants; ++person) {
            const QString file = m_cache->filePath(QStringLiteral("other%1.png").arg(person));
            QVERIFY(writePhoto(file, colourOf(person)));
            otherClass << file;
        }
        preloadedRun(folder, otherClass, kReelBox);
        preloadedRun(folder, otherClass, kOtherBox);
        QCOMPARE(entriesIn(folder).size(), picker::kMaxKeptPhotos);
        // Shown again at the first size, written longer ago than the second.
        preloadedRun(folder, otherClass, kReelBox);
        preloadedRun(folder, m_photos, kReelBox);
        QCOMPARE(entriesIn(folder).size(), picker::kMaxKeptPhotos);

        const int decodes = m_decoder.decodesStarted();
        preloadedRun(folder, m_photos, kReelBox);
        preloadedRun(folder, otherClass, kReelBox);
        QCOMPARE(m_decoder.decodesStarted(), decodes);
    }

    void userFolder_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");  // XDG_CACHE_HOME, empty: unset
        QTest::addColumn<QString>("folder");        // under $HOME
        QTest::newRow("XDG_CACHE_HOME") << QByteArray("/tmp/somewhere") << "/tmp/somewhere/erabota";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.cache/erabota";
    }
    void userFolder()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QString, folder);
        const std::optional<QByteArray> before
            = qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? std::optional(qgetenv("XDG_CACHE_HOME")) : std::nullopt;
        const auto restore = qScopeGuard([&before] {
            if (before)
                qputenv("XDG_CACHE_HOME", *before);
            else
                qunsetenv("XDG_CACHE_HOME");
        });
        if (cacheHome.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
        const QString found = picker::PhotoDiskCache::userFolder();
        QCOMPARE(found, folder);
    }

private:
    // A run that showed `photos` at `size`, keeping them in `folder`.
    void preloadedRun(const QString& folder, const QStringList& photos, QSize size)
    {
        PhotoCache cache(m_decoder);
        cache.keepOnDisk(folder);
        QSignalSpy preloaded(&cache, &PhotoCache::preloaded);
        cache.preload(photos, size);
        QVERIFY(preloaded.wait(10000));
        for (const QString& photo : photos)
            QVERIFY(cache.photoIfReady(photo, {}, size));
    }

    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_class;                 // the class's photos
    std::optional<QTemporaryDir> m_cache;  // holds the cache folders
    QStringList m_photos;
};

QTEST_MAIN(TestPhotoDiskCache)
#include "test_photodiskcache.moc"
