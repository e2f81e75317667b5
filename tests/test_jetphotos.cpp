// A photo path from a Windows roster is found by its end under the folder of
// the .mdb and the teacher's photo folder: split at "\" and "/", without a
// drive letter or a UNC server and share, the longest end first; names
// compared whatever their case and after NFC. One file is found; several
// that fit an end equally are ambiguous; none is missing.

#include "jet/oldphoto.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using jet::PhotoMatch;

// Builds one tree of small files, then looks up each stored path in it and compares both the
// verdict and the files named. Each row gives a stored path, the folders to search, the expected
// match and the expected files, written relative to the temporary root. Qt Test runs initTestCase
// first and then schedules finds once per row of finds_data, so all rows share the same tree and a
// file added for one row can change the result of another.
class JetPhotosTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void finds_data();
    void finds();

private:
    QTemporaryDir m_root;
};

void JetPhotosTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // "class" holds the .mdb; "extra" is the teacher's photo folder.
    const QStringList files{"class/roster.mdb",   "class/写真/tanaka.jpg", "class/写真/kato.jpg",
                            "class/写真/d.jpg",   "class/写真/e.jpg",      "class/photos/emma.jpg",
                            "class/photos/b.jpg", "class/suzuki.jpg",      "class/sato.jpg",
                            "class/SATO.JPG",     "class/both.jpg",        "class/a.jpg",
                            "class/1組/a.jpg",    "class/2組/a.jpg",       "class/Photos2/Tanaka2.JPG",
                            "class/か\u3099.jpg",  // が written decomposed, as a Mac writes it
                            "class/ぎ.jpg",       "extra/only-extra.jpg",  "extra/both.jpg"};
    // The tree needs a file system that tells case apart: otherwise SATO.JPG and sato.jpg would be
    // one file and the ambiguous row for them could not hold.
    for (const QString& file : files)
        QVERIFY(writeFile(m_root.filePath(file), file.toUtf8()));
    QVERIFY(QFile::link(m_root.filePath("class"), m_root.filePath("link")));
}

void JetPhotosTest::finds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<PhotoMatch>("match");
    QTest::addColumn<QStringList>("files");  // the one found, or the candidates

    const QStringList both{"class", "extra"};
    const auto found = PhotoMatch::Found;
    QTest::newRow("drive path, folder and name") << "C:\\Documents and Settings\\sensei\\My Documents\\写真\\tanaka.jpg"
                                                 << both << found << QStringList{"class/写真/tanaka.jpg"};
    QTest::newRow("drive path, name only here")
        << "D:\\old pc\\suzuki.jpg" << both << found << QStringList{"class/suzuki.jpg"};
    // The leading ".." does not climb out of the search folder: the file is expected under class
    // itself.
    QTest::newRow("relative to the parent")
        << "..\\photos\\emma.jpg" << both << found << QStringList{"class/photos/emma.jpg"};
    QTest::newRow("UNC server and share")
        << "\\\\server\\share\\写真\\kato.jpg" << both << found << QStringList{"class/写真/kato.jpg"};
    // class/photos/b.jpg exists, so taking the server name for a folder would wrongly find it.
    // Without server and share only b.jpg is left, and neither folder holds that directly.
    QTest::newRow("a server is no folder")
        << "\\\\photos\\share\\b.jpg" << both << PhotoMatch::Missing << QStringList{};
    QTest::newRow("other case") << "C:\\PHOTOS2\\TANAKA2.jpg" << both << found
                                << QStringList{"class/Photos2/Tanaka2.JPG"};
    QTest::newRow("composed, file decomposed")
        << "C:\\写真\\が.jpg" << both << found << QStringList{"class/か\u3099.jpg"};
    QTest::newRow("decomposed, file composed")
        << "C:\\写真\\き\u3099.jpg" << both << found << QStringList{"class/ぎ.jpg"};
    QTest::newRow("forward slashes") << "C:/写真/d.jpg" << both << found << QStringList{"class/写真/d.jpg"};
    QTest::newRow("drive-relative") << "C:写真\\e.jpg" << both << found << QStringList{"class/写真/e.jpg"};
    // "x" and the ".." after it must cancel out: tanaka.jpg lies only in 写真, so the shorter end
    // tanaka.jpg alone would find nothing.
    QTest::newRow("dots") << ".\\写真\\.\\x\\..\\tanaka.jpg" << both << found << QStringList{"class/写真/tanaka.jpg"};
    // The copies in 1組 and 2組 do not make this ambiguous, since subfolders are not searched for a
    // bare name.
    QTest::newRow("bare name") << "a.jpg" << both << found << QStringList{"class/a.jpg"};
    // 写真/1組/a.jpg does not exist, 1組/a.jpg does, and the search stops there, before a.jpg could
    // match class/a.jpg.
    QTest::newRow("longest end first") << "C:\\写真\\1組\\a.jpg" << both << found << QStringList{"class/1組/a.jpg"};
    QTest::newRow("in the photo folder") << "C:\\pics\\only-extra.jpg" << both << found
                                         << QStringList{"extra/only-extra.jpg"};
    QTest::newRow("one file through two folders")
        << "C:\\x\\suzuki.jpg" << QStringList{"class", "link"} << found << QStringList{"class/suzuki.jpg"};
    // An exact match in case gets no preference over the other spelling.
    QTest::newRow("names differing in case")
        << "C:\\x\\sato.jpg" << both << PhotoMatch::Ambiguous << QStringList{"class/SATO.JPG", "class/sato.jpg"};
    QTest::newRow("in both folders") << "C:\\x\\both.jpg" << both << PhotoMatch::Ambiguous
                                     << QStringList{"class/both.jpg", "extra/both.jpg"};
    QTest::newRow("nowhere") << "C:\\写真\\nobody.jpg" << both << PhotoMatch::Missing << QStringList{};
    QTest::newRow("a folder is no photo") << "C:\\写真" << both << PhotoMatch::Missing << QStringList{};
    QTest::newRow("drive only") << "C:\\" << both << PhotoMatch::Missing << QStringList{};
    QTest::newRow("empty") << "" << both << PhotoMatch::Missing << QStringList{};
}

void JetPhotosTest::finds()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, folders);
    QFETCH(PhotoMatch, match);
    QFETCH(QStringList, files);

    QStringList paths;
    for (const QString& folder : folders)
        paths << m_root.filePath(folder);
    const jet::PhotoLookup lookup = jet::findOldPhoto(stored, paths);
    QCOMPARE(lookup.match, match);
    // For a missing photo this takes the candidates too, so the row's empty list checks that none
    // are offered.
    const QStringList got = match == PhotoMatch::Found ? QStringList{lookup.path} : lookup.candidates;
    QStringList relative;
    // relativeFilePath works on the text alone and does not resolve links, so a result through
    // "link" would differ from the expected "class" path.
    for (const QString& path : got)
        relative << QDir(m_root.path()).relativeFilePath(path);
    // Compares order and exact spelling, so a found path must carry the name as it is on disk, in
    // its own case and composition.
    QCOMPARE(relative, files);
}

QTEST_GUILESS_MAIN(JetPhotosTest)
#include "test_jetphotos.moc"
