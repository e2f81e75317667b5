// The roster window in a class of the user folder: the caption names the
// class and the "クラス" control sits in the free slot below the right column.
// Choosing another class saves this one as "おわり" does and opens the other
// in its own folder; a new class is made from the name asked, a bad name is
// refused; a class whose store cannot be read leaves the current one open.
// Started in a plain folder, the window is as it always was.

#include "rosterfixture.h"

#include "app/classfolders.h"
#include "app/twips.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using roster::RosterWindow;

namespace {

QLineEdit* nameBox(const QWidget& w, int row) { return control<QLineEdit>(w, QStringLiteral("Text1_%1").arg(row)); }
QLineEdit* photoBox(const QWidget& w, int row) { return control<QLineEdit>(w, QStringLiteral("Text2_%1").arg(row)); }
QCheckBox* includeBox(const QWidget& w, int row) { return control<QCheckBox>(w, QStringLiteral("Check1_%1").arg(row)); }
QComboBox* classBox(const QWidget& w) { return control<QComboBox>(w, QStringLiteral("classBox")); }

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Chooses `name` in the "クラス" box as a user does.
void choose(const QWidget& window, const QString& name)
{
    QComboBox* box = classBox(window);
    const int index = box->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Two classes, "1組" and "2組", in a fresh user folder, the game in "1組".
struct Classes {
    RosterFixture fixture{false};  // the user folder; no store of its own
    QTemporaryDir installed;
    app::ClassFolders folders{fixture.path(), installed.path()};
    bool made = false;

    Classes()
    {
        QString error;
        made = data::writeEmptyStore(installed.filePath(QString::fromUtf8(store::kStoreFileName)))
            && QDir(installed.path()).mkpath(QStringLiteral("hito")) && folders.create(QStringLiteral("1組"), &error)
            && folders.create(QStringLiteral("2組"), &error);
        app::ClassFolders::setLastUsed(QStringLiteral("1組"));
    }
    QString folder(const char* name) const { return folders.folderOf(QString::fromUtf8(name)); }
};

}  // namespace

class ClassSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void captionAndControl();
    void plainFolderKeepsTheWindow();
    void switchingSavesAndOpensTheOther();
    void newClass_data();
    void newClass();
    void unreadableClassLeavesTheCurrentOpen();
};

void ClassSwitchTest::captionAndControl()
{
    Classes classes;
    QVERIFY(classes.made);
    RosterWindow window(classes.folder("1組"), {}, [](auto&&...) {});
    window.useClasses(&classes.folders, QStringLiteral("1組"));
    window.show();

    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録（1組）"));
    QCOMPARE(items(classBox(window)), (QStringList{"1組", "2組"}));
    QCOMPARE(classBox(window)->currentText(), QStringLiteral("1組"));
    QCOMPARE(control<QLabel>(window, QStringLiteral("classLabel"))->text(), QStringLiteral("クラス"));
    QCOMPARE(control<QPushButton>(window, QStringLiteral("newClass"))->text(), QStringLiteral("新しいクラス"));

    // Every part inside the free slot (7320..14400, 8520..8820 twips), clear
    // of the last right row and of the bottom buttons.
    const QRect slot = app::Scale().rect(7320, 8520, 14400 - 7320, 300);
    for (const char* name : {"classLabel", "classBox", "newClass"}) {
        const QWidget* part = control<QWidget>(window, QString::fromUtf8(name));
        QVERIFY2(part && part->isVisible() && slot.contains(part->geometry()), name);
        QVERIFY(!part->geometry().intersects(photoBox(window, 40)->geometry()));
        QVERIFY(!part->geometry().intersects(control<QWidget>(window, QStringLiteral("Command6"))->geometry()));
    }
    // The caption is read whole, not cut to "クラ".
    const auto* caption = control<QLabel>(window, QStringLiteral("classLabel"));
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width());
}

void ClassSwitchTest::plainFolderKeepsTheWindow()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録"));
    QVERIFY(!classBox(window));
    QVERIFY(!control<QWidget>(window, QStringLiteral("newClass")));
}

void ClassSwitchTest::switchingSavesAndOpensTheOther()
{
    Classes classes;
    QVERIFY(classes.made);
    RosterWindow window(classes.folder("1組"), {}, [](auto&&...) {});
    window.useClasses(&classes.folders, QStringLiteral("1組"));
    nameBox(window, 0)->setText(QStringLiteral("田中"));
    photoBox(window, 0)->setText(QStringLiteral("photos/tanaka.jpg"));
    includeBox(window, 0)->setChecked(true);

    choose(window, QStringLiteral("2組"));

    const auto first = storedRows(classes.folder("1組"));
    QVERIFY(first);
    QCOMPARE(first->names[0], QStringLiteral("田中"));
    QCOMPARE(first->pictures[0], QStringLiteral("photos/tanaka.jpg"));
    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録（2組）"));
    QCOMPARE(classBox(window)->currentText(), QStringLiteral("2組"));
    QVERIFY(nameBox(window, 0)->text().isEmpty());
    QVERIFY(photoBox(window, 0)->text().isEmpty());
    QVERIFY(!includeBox(window, 0)->isChecked());
    // Data files, the store and relative photo paths are found in the class's folder.
    QCOMPARE(window.folder(), classes.folder("2組"));
    QCOMPARE(app::ClassFolders::lastUsed(), QStringLiteral("2組"));

    nameBox(window, 5)->setText(QStringLiteral("佐藤"));
    choose(window, QStringLiteral("1組"));
    QCOMPARE(nameBox(window, 0)->text(), QStringLiteral("田中"));
    QCOMPARE(photoBox(window, 0)->text(), QStringLiteral("photos/tanaka.jpg"));
    QVERIFY(nameBox(window, 5)->text().isEmpty());
    const auto second = storedRows(classes.folder("2組"));
    QVERIFY(second);
    QCOMPARE(second->names[5], QStringLiteral("佐藤"));
    QVERIFY(classes.fixture.messages.isEmpty());
    QCOMPARE(app::exitStatus(), 0);
}

void ClassSwitchTest::newClass_data()
{
    QTest::addColumn<QString>("typed");    // what the name dialog returns; "" is cancelled
    QTest::addColumn<QString>("refusal");  // message shown, "" when the class is made

    QTest::newRow("made") << "3組"
                          << "";
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("climbs out") << "3組/../../外"
                                << "クラスの名前に /\\:*?\"<>| は使えません。";
    QTest::newRow("taken") << "1組"
                           << "「1組」というクラスはもうあります。";
}

void ClassSwitchTest::newClass()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    Classes classes;
    QVERIFY(classes.made);
    RosterWindow window(classes.folder("1組"), {}, [](auto&&...) {});
    window.useClasses(&classes.folders, QStringLiteral("1組"));
    window.setClassNamer([&](QWidget*) { return typed; });
    nameBox(window, 0)->setText(QStringLiteral("田中"));

    control<QPushButton>(window, QStringLiteral("newClass"))->click();

    const bool made = !typed.isEmpty() && refusal.isEmpty();
    QCOMPARE(classes.fixture.messages, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (!refusal.isEmpty())
        QCOMPARE(classes.fixture.titles, QStringList{QStringLiteral("入力エラー")});
    QCOMPARE(classes.folders.names(), made ? (QStringList{"1組", "2組", "3組"}) : (QStringList{"1組", "2組"}));
    QCOMPARE(items(classBox(window)), classes.folders.names());
    const QString current = made ? typed : QStringLiteral("1組");
    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録（%1）").arg(current));
    QCOMPARE(classBox(window)->currentText(), current);
    QCOMPARE(window.folder(), classes.folders.folderOf(current));
    QCOMPARE(nameBox(window, 0)->text(), made ? QString() : QStringLiteral("田中"));
    if (made) {
        QVERIFY(QFileInfo(classes.folders.folderOf(typed) + QStringLiteral("/hito")).isDir());
        QCOMPARE(storedRows(classes.folder("1組"))->names[0], QStringLiteral("田中"));
    }
    // Nothing was made beside the classes.
    QCOMPARE(QDir(classes.fixture.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("classes")});
}

void ClassSwitchTest::unreadableClassLeavesTheCurrentOpen()
{
    Classes classes;
    QVERIFY(classes.made);
    const QString brokenStore = classes.folder("2組") + QStringLiteral("/erabota2006.mdb");
    QFile broken(brokenStore);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a roster");
    broken.close();

    RosterWindow window(classes.folder("1組"), {}, [](auto&&...) {});
    window.useClasses(&classes.folders, QStringLiteral("1組"));
    nameBox(window, 0)->setText(QStringLiteral("田中"));
    choose(window, QStringLiteral("2組"));

    QCOMPARE(classes.fixture.messages.size(), 1);
    QVERIFY(classes.fixture.messages[0].contains(brokenStore));
    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録（1組）"));
    QCOMPARE(classBox(window)->currentText(), QStringLiteral("1組"));
    QCOMPARE(nameBox(window, 0)->text(), QStringLiteral("田中"));
    QCOMPARE(window.folder(), classes.folder("1組"));
    QCOMPARE(fileBytes(brokenStore), QByteArray("not a roster"));
    // This class is still open: "おわり" saves it.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(window, QStringLiteral("Command6"))->click());
    QCOMPARE(app::exitStatus(), 0);
    QCOMPARE(storedRows(classes.folder("1組"))->names[0], QStringLiteral("田中"));
}

ERABOTA_TEST_MAIN_OWN_SETTINGS(QApplication, ClassSwitchTest)

#include "test_classswitch.moc"
