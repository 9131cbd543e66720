// The downloads panel's Open and Retry: which rows offer them, what they are called for a screen
// reader, that a file which can run programs is only opened once the user says so, and the save
// dialog the "ask where to save" choice brings.

#include "support/recording_launcher.h"
#include "ui/downloads/download_list.h"
#include "ui/downloads/download_place.h"
#include "ui/downloads/downloads_panel.h"
#include "ui/downloads/runnable_file.h"
#include "ui/workspace/shell_downloads.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvo;

namespace {

// Finished and failed entries without a web engine, keeping what the panel asked of them.
class KeptDownloads : public DownloadList {
public:
    QList<int> retried;

    int add(const QString& path, State state) {
        Entry& e = addAt(QUrl(QStringLiteral("https://example.localhost/f")), path, 4);
        e.state = state;
        e.received = state == State::done ? 4 : 1;
        e.error = QStringLiteral("Network error");
        const int id = e.id;
        Q_EMIT started(id);
        return id;
    }
    void cancel(int) override {}
    void retry(int id) override { retried << id; }
};

QString writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

} // namespace

class DownloadsPanelTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    struct Shell {
        KeptDownloads list;
        test::RecordingLauncher launcher;
        QWidget pageArea;
        ShellDownloads downloads{&list, [] {}, &launcher, nullptr, &pageArea};

        Shell() {
            pageArea.resize(900, 600);
            pageArea.show();
        }
        // The button of that name on the row of the file.
        QPushButton* button(const char* name, const QString& file) const {
            for (auto* row :
                 downloads.panel()->findChildren<QWidget*>(QStringLiteral("tarvo.downloads.row"))) {
                auto* label = row->findChild<QLabel*>(QStringLiteral("tarvo.downloads.name"));
                if (label && label->text() == file)
                    return row->findChild<QPushButton*>(QLatin1String(name));
            }
            return nullptr;
        }
    };

private Q_SLOTS:
    // A finished file offers Open and its folder, a failed one Retry; every button says which
    // file it is for and is a Tab stop.
    void rowsOfferWhatTheirStateAllows() {
        Shell shell;
        const int failed = shell.list.add(dir_.filePath(QStringLiteral("broken.bin")),
                                          DownloadList::State::failed);
        shell.list.add(dir_.filePath(QStringLiteral("report.pdf")), DownloadList::State::done);
        const QString report = QStringLiteral("report.pdf");
        const QString broken = QStringLiteral("broken.bin");
        QPushButton* open = shell.button("tarvo.downloads.open", report);
        // New rows show once the layout gets to them.
        QTRY_VERIFY(open->isVisible());
        QVERIFY(shell.button("tarvo.downloads.showInFolder", report)->isVisible());
        QVERIFY(!shell.button("tarvo.downloads.retry", report)->isVisible());
        QCOMPARE(open->accessibleName(), QStringLiteral("Open report.pdf"));
        QVERIFY(open->focusPolicy() & Qt::TabFocus);

        QPushButton* retry = shell.button("tarvo.downloads.retry", broken);
        QVERIFY(retry->isVisible());
        QVERIFY(!shell.button("tarvo.downloads.open", broken)->isVisible());
        QCOMPARE(retry->accessibleName(), QStringLiteral("Retry broken.bin"));
        QVERIFY(retry->focusPolicy() & Qt::TabFocus);
        retry->click();
        QCOMPARE(shell.list.retried, QList<int>{failed});
    }

    void runnableFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("runs");
        QTest::newRow("document") << "report.pdf" << QByteArray("%PDF-1.7") << false << false;
        QTest::newRow("text") << "notes.txt" << QByteArray("hello") << false << false;
        QTest::newRow("launcher entry")
            << "tool.desktop" << QByteArray("[Desktop Entry]") << false << true;
        QTest::newRow("shell script") << "setup.sh" << QByteArray("echo") << false << true;
        QTest::newRow("AppImage, any case") << "App.APPIMAGE" << QByteArray("x") << false << true;
        QTest::newRow("installer") << "install.run" << QByteArray("x") << false << true;
        QTest::newRow("executable bit") << "notes2.txt" << QByteArray("x") << true << true;
        QTest::newRow("script by its start")
            << "readme" << QByteArray("#!/bin/sh\nrm -rf ~") << false << true;
        QTest::newRow("program by its start") << "image.png"
                                              << QByteArray("\x7f"
                                                            "ELF\x02\x01")
                                              << false << true;
    }
    // A file that could run a program opens only after the question, whose default is Cancel;
    // any other opens at once.
    void runnableFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, runs);
        const QString path = writeFile(dir_.filePath(name), content, executable);
        QVERIFY(!path.isEmpty());
        QCOMPARE(downloads::canRunPrograms(path), runs);

        Shell shell;
        shell.list.add(path, DownloadList::State::done);
        shell.button("tarvo.downloads.open", name)->click();
        const auto question = [&] {
            return shell.downloads.panel()->findChild<QMessageBox*>(
                QStringLiteral("tarvo.downloads.runQuestion"));
        };
        if (!runs) {
            QCOMPARE(shell.launcher.openedFiles, QStringList{path});
            QVERIFY(!question());
            return;
        }
        QTRY_VERIFY(question() && question()->isVisible());
        QVERIFY(shell.launcher.openedFiles.isEmpty());
        QVERIFY(question()->text().contains(name));
        QVERIFY(question()->text().contains(QLatin1String("can run programs")));
        QCOMPARE(question()->standardButton(question()->defaultButton()), QMessageBox::Cancel);
        // Return takes the default: nothing opens.
        QTest::keyClick(question(), Qt::Key_Return);
        QTRY_VERIFY(!question() || !question()->isVisible());
        QVERIFY(shell.launcher.openedFiles.isEmpty());

        QTRY_VERIFY(!question());
        shell.button("tarvo.downloads.open", name)->click();
        QTRY_VERIFY(question() && question()->isVisible());
        question()
            ->findChild<QPushButton*>(QStringLiteral("tarvo.downloads.runQuestion.open"))
            ->click();
        QCOMPARE(shell.launcher.openedFiles, QStringList{QFileInfo(path).absoluteFilePath()});
    }

    // Off, a download goes where it would; on, the save dialog decides, and cancelling it drops
    // the download.
    void askWhereToSave() {
        bool ask = false;
        const DownloadList::PlaceChooser choose =
            downloads::askingPlaceChooser([&ask] { return ask; }, [] { return nullptr; });
        const QString proposed = dir_.filePath(QStringLiteral("report.pdf"));
        QCOMPARE(choose(proposed), std::optional(proposed));

        ask = true;
        const QString chosen = dir_.filePath(QStringLiteral("kept.pdf"));
        QString shown;
        QString trouble;
        // Answers the dialog on every tick until it closes: a dialog still reading its folder or
        // getting focus may ignore a single selectFile() or accept().
        const auto answer = [&](bool accept) {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [&shown, &trouble, accept, chosen] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (modal && !dialog) {
                    trouble = QStringLiteral("unexpected dialog: ") + modal->windowTitle();
                    if (auto* other = qobject_cast<QDialog*>(modal))
                        other->reject();
                    else
                        modal->close();
                    return;
                }
                if (!dialog || !dialog->isVisible())
                    return;
                if (shown.isEmpty())
                    shown = dialog->selectedFiles().value(0);
                if (!accept) {
                    dialog->reject();
                    return;
                }
                if (dialog->selectedFiles().value(0) != chosen) {
                    // selectFile() leaves the name field alone while it has focus.
                    dialog->selectFile(chosen);
                    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        name->setText(QFileInfo(chosen).fileName());
                    return;
                }
                QMetaObject::invokeMethod(dialog, "accept");
            });
            poll->start(20);
            return poll;
        };
        QTimer* poll = answer(true);
        QCOMPARE(choose(proposed), std::optional(chosen));
        delete poll;
        QCOMPARE(trouble, QString());
        QCOMPARE(shown, proposed);
        poll = answer(false);
        QCOMPARE(choose(proposed), std::optional<QString>());
        delete poll;
        QCOMPARE(trouble, QString());
    }
};

QTEST_MAIN(DownloadsPanelTest)
#include "test_downloads_panel.moc"
