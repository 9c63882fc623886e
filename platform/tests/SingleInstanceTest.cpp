// One running copy: a second guard of the same name is refused while the first lives, and
// a lock left behind by a process whose id now belongs to another program does not count.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUuid>
#include <QtTest>

using mk::gui::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT

    static QString UniqueName() { return "mk-single-" + QUuid::createUuid().toString(QUuid::Id128); }

private slots:
    void secondCopyIsRefusedUntilTheFirstEnds() {
        const QString name = UniqueName();
        {
            SingleInstance first(name);
            QVERIFY(first.Acquired());
            SingleInstance second(name);
            QVERIFY(!second.Acquired());
        }
        SingleInstance again(name);
        QVERIFY(again.Acquired());
    }

    // A lock file naming a live process of another program (process 1, or this test itself
    // on Windows, whose ids a later start may be given) as its owner.
    void lockOfAReusedProcessIdIsTakenOver() {
        const QString name = UniqueName();
        const QString path = QDir::temp().filePath(name + ".lock");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const qint64 pid = QSysInfo::productType() == "windows" ? QCoreApplication::applicationPid() : 1;
        f.write(QByteArray::number(pid) + "\nmkconfig\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        {
            SingleInstance guard(name);
            QVERIFY(guard.Acquired());
        }
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
