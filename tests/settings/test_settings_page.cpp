// The settings page and its switches: one row is one control (a click on its text toggles it,
// one Tab stop, a ring round it when focused), and the page's list leads to each section.

#include "support/clipped_text.h"
#include "support/event_flush.h"
#include "ui/settings/desktop_settings_section.h"
#include "ui/settings/setting_switch.h"
#include "ui/settings/settings_page.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace tarvo;

namespace {

// Drives the settings page and its switch rows in real windows with synthetic clicks and keys,
// then reads back state, focus, pixels and scroll position. The page tests hand SettingsPage a
// list of sections, each an id, a title and a function that builds the body under the parent it is
// given, and the heights of those bodies decide how far the page can scroll. Each test owns its
// window and waits until it is exposed or active before measuring, because geometry, focus and
// scroll range are not settled earlier. No state passes from one test to the next.
SettingsPage::Section tall(const QString& id, const QString& title) {
    // The id is captured by copy because the builder runs after tall() has returned, when a
    // reference to the argument could dangle.
    return {id, title, [id](QWidget* parent) -> QWidget* {
                auto* body = new QWidget(parent);
                body->setObjectName(id);
                // Three such bodies make at least 1500 px against a page 600 px high, so there are
                // 900 px or more to scroll and the second section can be brought right to the top.
                body->setMinimumHeight(500);
                return body;
            }};
}

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickOnTheTextToggles_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("title") << QStringLiteral("title");
        QTest::newRow("help") << QStringLiteral("help");
        QTest::newRow("switch") << QStringLiteral("switch");
    }
    // Runs once per row of the data function, with the click aimed at the title, the help text or
    // the switch itself; all three have to behave alike.
    void clickOnTheTextToggles() {
        QFETCH(QString, where);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* row = new SettingSwitch(QStringLiteral("Open at login"),
                                      QStringLiteral("Start TARVO when you sign in."), &window);
        layout->addWidget(row);
        window.resize(500, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // findChildren() returns the labels in child order, so the title is taken as the first and
        // the help as the second. The count is checked before either is indexed.
        const QList<QLabel*> labels = row->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        // The point is in the row's coordinates. A label's geometry() is relative to its parent,
        // so its centre fits as long as the labels are direct children of the row. The switch is
        // taken to lie 20 px in from the right edge at half height: a row of 480 by 60 is clicked
        // at (460, 30).
        QPoint at;
        if (where == QStringLiteral("title"))
            at = labels[0]->geometry().center();
        else if (where == QStringLiteral("help"))
            at = labels[1]->geometry().center();
        else
            at = QPoint(row->width() - 20, row->height() / 2);
        QTest::mouseClick(row, Qt::LeftButton, {}, at);
        QVERIFY(row->isChecked());
        QTest::mouseClick(row, Qt::LeftButton, {}, at);
        QVERIFY(!row->isChecked());
    }

    // One row, one Tab stop: from one switch Tab goes to the next, Space toggles; the row reads
    // as a named, described check box; the focus ring is drawn in the accent.
    void oneStopNamedAndRinged() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new SettingSwitch(QStringLiteral("Keep in tray"), QStringLiteral("Help"));
        auto* second = new SettingSwitch(QStringLiteral("Open at login"), QString());
        auto* after = new QPushButton(QStringLiteral("After"));
        // The widgets were made without a parent; adding them to the window's layout makes them
        // its children, so the window deletes them.
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(after);
        window.resize(500, 240);
        window.show();
        // Exposure is not enough here: QApplication::focusWidget() is null unless one of the
        // application's windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::TabFocusReason);
        // If a label or an inner control of the second row took focus, Tab would land on that
        // child and the comparison with the row would fail.
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Space);
        QVERIFY(second->isChecked());
        QTest::keyClick(second, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(first);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Keep in tray"));
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Help"));

        const QColor accent = first->palette().color(QPalette::Highlight);
        // Looks for the ring in the four leftmost pixel columns at half height of a picture of the
        // row. The colour must match exactly, so a pixel blended with the background does not
        // count. The height is taken from the image, which keeps the line in the middle on scaled
        // screens too.
        const auto ringAtLeftEdge = [first, accent] {
            const QImage shot = first->grab().toImage();
            const int y = shot.height() / 2;
            for (int x = 0; x < 4; ++x) {
                if (shot.pixelColor(x, y) == accent)
                    return true;
            }
            return false;
        };
        // The same pixels are read without focus and then with it, so an accent that is painted
        // there all the time fails the first check.
        second->setFocus();
        QVERIFY(!ringAtLeftEdge());
        first->setFocus();
        QVERIFY(ringAtLeftEdge());
    }

    void listLeadsToEachSection() {
        QList<SettingsPage::Section> sections{
            tall(QStringLiteral("one"), QStringLiteral("One")),
            tall(QStringLiteral("two"), QStringLiteral("Two")),
            tall(QStringLiteral("three"), QStringLiteral("Three"))};
        SettingsPage page(sections, nullptr, {});
        page.resize(880, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<QListWidget*>(QStringLiteral("tarvo.settings.sections"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Two"));
        QCOMPARE(page.currentSection(), QStringLiteral("one"));

        QVERIFY(page.showSection(QStringLiteral("two")));
        QCOMPARE(page.currentSection(), QStringLiteral("two"));
        QWidget* two = page.section(QStringLiteral("two"));
        auto* scroll = page.findChild<QScrollArea*>();
        // The scroll value equals the section's own y, which means its top edge sits exactly at
        // the top of the view.
        QCOMPARE(scroll->verticalScrollBar()->value(), two->y());
        // An unknown id is answered with false and leaves the current section as it was.
        QVERIFY(!page.showSection(QStringLiteral("nowhere")));
        QCOMPARE(page.currentSection(), QStringLiteral("two"));

        // Scrolling by hand moves the mark in the list.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Three"));
    }

    // Sections near the end that the view cannot bring to its top stay the ones chosen, and are
    // in view.
    void chosenSectionNearTheEndStaysMarked() {
        // The bodies add up to 500 + 3 × 60 = 680 px, so apart from titles and spacing only about
        // 80 px can be scrolled, while the third section starts below 560. It can never reach the
        // top of the view.
        const auto low = [](const QString& id) {
            return SettingsPage::Section{id, id, [id](QWidget* parent) -> QWidget* {
                                             auto* body = new QWidget(parent);
                                             body->setObjectName(id);
                                             body->setMinimumHeight(60);
                                             return body;
                                         }};
        };
        SettingsPage page({tall(QStringLiteral("one"), QStringLiteral("One")), low(u"two"_qs),
                           low(u"three"_qs), low(u"four"_qs)},
                          nullptr, {});
        page.resize(880, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<QListWidget*>(QStringLiteral("tarvo.settings.sections"));
        auto* scroll = page.findChild<QScrollArea*>();
        // Choosing the row in the list, without calling showSection(), takes the path of a user's
        // click. The scroll it causes stops at the maximum, and that scroll must not move the mark
        // to another section.
        list->setCurrentRow(2);
        QCOMPARE(page.currentSection(), QStringLiteral("three"));
        QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        QVERIFY(page.section(u"three"_qs)->visibleRegion().boundingRect().height() > 0);
        // The bar is already at its end, so this may not move it at all; the current section has
        // to come from the choice and not from a change of scroll position.
        QVERIFY(page.showSection(u"two"_qs));
        QCOMPARE(page.currentSection(), QStringLiteral("two"));

        // Narrow, the sections get the list's room.
        page.resize(600, 600);
        QVERIFY(test::flushPostedEvents());
        QVERIFY(!list->isVisible());
    }

    void desktopSectionFitsAt880x600() {
        DesktopSettings desktop;
        desktop.trayAvailable = false;
        // The two callbacks report whether the change was kept: the tray one accepts, the login
        // one refuses, which sets up the refusal checked at the end.
        desktop.setKeepInTray = [](bool) { return true; };
        desktop.setOpenAtLogin = [](bool) { return false; };
        QList<SettingsPage::Section> sections{{QStringLiteral("desktop"), QStringLiteral("Desktop"),
                                               [desktop](QWidget* parent) -> QWidget* {
                                                   return new DesktopSettingsSection(desktop,
                                                                                     parent);
                                               }}};
        SettingsPage page(sections, nullptr, {});
        page.resize(880, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Comparing with an empty string, and not just testing for one, makes a failure print the
        // text that was returned.
        QCOMPARE(test::firstClippedText(&page), QString());
        // A refused change is undone and said.
        auto* login = page.findChild<SettingSwitch*>(QStringLiteral("open_at_login"));
        // No events are processed between the click and the check, so the row must be back to off
        // by the time click() returns.
        login->click();
        QVERIFY(!login->isChecked());
        QVERIFY(
            page.findChild<QLabel*>(QStringLiteral("tarvo.settings.desktop.problem"))->isVisible());
    }
};

QTEST_MAIN(SettingsPageTest)
#include "test_settings_page.moc"
